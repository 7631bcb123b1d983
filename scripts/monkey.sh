#!/usr/bin/env bash
# The long monkey run: monkey.sh PROGRAM EVENTS_PER_RUN RUNS JOBS [FIRST_SEED]
# Plays RUNS runs of EVENTS_PER_RUN events (seeds FIRST_SEED..., the three screen shapes
# in turn), JOBS at once, and reports events run, crashes, hangs and leaks. A run that
# exits with a signal or a non-zero status, or whose output has a sanitizer report, is a
# crash; one the monkey's watchdog stopped is a hang; LeakSanitizer reports are leaks.
set -u
prog=$1 events=$2 runs=$3 jobs=$4 first=${5:-1}
out=$(mktemp -d /tmp/mb-monkey-XXXXXX)
shapes=(768x1024 1080x2340 2048x1536)
export prog events out
one() {
  local seed=$1 shape=$2 dir=$out/$1
  mkdir -p "$dir"
  SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    "$prog" --monkey "$seed" --events "$events" --frame "$shape" --writable "$dir/w" > "$dir/out" 2> "$dir/err"
  echo $? > "$dir/rc"
}
export -f one
start=$(date +%s)
for ((i = 0; i < runs; i++)); do echo "$((first + i)) ${shapes[$((i % 3))]}"; done | xargs -P "$jobs" -L 1 bash -c 'one $0 $1'
secs=$(( $(date +%s) - start ))
ev=0 crashes=0 hangs=0 leaks=0 frames=0
for d in "$out"/*/; do
  n=$(grep -oE '^monkey: seed [0-9]+, frame [0-9x]+: [0-9]+ events, [0-9]+ frames' "$d/out" | grep -oE '[0-9]+ events, [0-9]+' )
  e=${n%% events*}; f=${n##* }
  ev=$((ev + ${e:-0})); frames=$((frames + ${f:-0}))
  rc=$(cat "$d/rc")
  if grep -q 'monkey: HANG' "$d/err"; then hangs=$((hangs + 1))
  elif grep -q 'LeakSanitizer: detected memory leaks' "$d/err"; then leaks=$((leaks + 1))
  elif [ "$rc" != 0 ] || grep -qE 'ERROR: AddressSanitizer|runtime error:' "$d/err"; then crashes=$((crashes + 1))
  fi
  if [ "$rc" != 0 ]; then echo "monkey: run $(basename "$d") exited $rc; see $d/err"; fi
done
echo "monkey: $runs runs, $ev events, $frames frames in $secs s: $crashes crashes, $hangs hangs, $leaks leaks (logs in $out)"
[ $crashes -eq 0 ] && [ $hangs -eq 0 ] && [ $leaks -eq 0 ]
