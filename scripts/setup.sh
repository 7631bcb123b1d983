#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# Runs apt-get only as root and only for packages that are not installed yet.
# `setup.sh fuzz` also checks what the fuzzing build needs (clang and its libFuzzer);
# `setup.sh window` what the window figures of the benchmark need (Xvfb and Mesa's OpenGL).
set -eu
PKGS="g++ cmake make pkg-config
 libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
 libplist-dev rapidjson-dev libcurl4-openssl-dev
 libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
 fonts-dejavu-core fonts-liberation
 openjdk-17-jdk-headless"
if [ "${1:-}" = fuzz ]; then
  PKGS="$PKGS clang libclang-rt-14-dev"
fi
if [ "${1:-}" = window ]; then
  PKGS="$PKGS xvfb libgl1-mesa-dri"
fi
missing=""
for p in $PKGS; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $p"
  fi
done
if [ -z "$missing" ]; then
  echo "setup: all build packages are installed"
  exit 0
fi
echo "setup: installing missing Debian packages:$missing"
if [ "$(id -u)" != 0 ]; then
  echo "setup: not root; install them with: sudo apt-get install$missing" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends $missing
