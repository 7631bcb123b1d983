#!/usr/bin/env bash
# Regenerates the demo content pack: builds tools/assetgen in build-assetgen/, draws every picture,
# armature export and particle file into Resources/ (plus docs/contact_sheet.png), then makes the
# sounds with sounds/make_sounds.sh. Two runs give the same bytes.
#
#   tools/assetgen/make_assets.sh          (what `make assets` runs)
#
# Missing Debian packages are installed with apt-get when run as root.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="$repo/build-assetgen"
fonts=/usr/share/fonts/truetype/dejavu

# --- tools ---------------------------------------------------------------------------------------
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v c++ >/dev/null || need+=(g++)
command -v pkg-config >/dev/null || need+=(pkg-config)
if command -v pkg-config >/dev/null; then
    pkg-config --exists cairo cairo-ft || need+=(libcairo2-dev)
    pkg-config --exists libpng || need+=(libpng-dev)
    pkg-config --exists freetype2 || need+=(libfreetype-dev)
else
    need+=(libcairo2-dev libpng-dev libfreetype-dev)
fi
[ -f "$fonts/DejaVuSans-Bold.ttf" ] || need+=(fonts-dejavu-core)
if [ "${#need[@]}" -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
        echo "make_assets: installing ${need[*]}"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
    else
        echo "make_assets: missing ${need[*]}; install them with apt-get (as root)" >&2
        exit 1
    fi
fi

# --- pictures, armatures, particles ----------------------------------------------------------
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j4 >/dev/null
"$build/assetgen" --root "$repo/Resources" --fonts "$fonts" \
    --sheet "$repo/docs/contact_sheet.png" --movements "$repo/docs/patient_movements.png" \
    --demo "$repo/demo/moregames" \
    --list "$repo/tests/game/content/asset_paths.txt" \
    --list "$here/config_assets.txt"

# --- sounds ------------------------------------------------------------------------------------
if [ -f "$here/sounds/make_sounds.sh" ]; then
    bash "$here/sounds/make_sounds.sh" "$repo/Resources"
fi
