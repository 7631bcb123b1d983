#!/usr/bin/env bash
# `make run`: the game in a window when there is a display, otherwise a short
# headless tour whose screenshots land in out/tour/.
set -eu
build=${1:-build}
prog="$build/mommybaby"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$prog"
fi
mkdir -p out/tour
echo "run: no display; playing the headless tour (scripts/tour.txt)"
SDL_AUDIODRIVER=dummy "$prog" --headless --script scripts/tour.txt --log out/tour/log.txt --writable out/tour/writable
echo "run: screenshots and the log are in out/tour/"
