#!/usr/bin/env bash
# Runs the libFuzzer programs of a fuzzing build: fuzz.sh BUILD_DIR SECONDS RUNS JOBS TARGET...
# Each target's corpus (BUILD_DIR/corpus/NAME) is seeded from the content pack and from
# the regression inputs kept in tests/fuzz/regressions/NAME; crashes go to
# BUILD_DIR/crashes/NAME/. RUNS > 0 stops a target after that many inputs, else after
# SECONDS. Prints one line per target: executions, seconds, crashes.
set -eu
cd "$(dirname "$0")/.."
dir=$1 seconds=$2 runs=$3 jobs=$4
shift 4
res=Resources

seed() {   # seed NAME: fills the corpus of NAME from the pack
  local name=$1 corpus=$dir/corpus/$1
  mkdir -p "$corpus" "$dir/crashes/$name"
  case $name in
    plist|particles|sprite_sheet) find "$res" -name '*.plist' -size -200k | while read -r f; do cp "$f" "$corpus/"; done ;;
    settings) find "$res/Character" "$res/Particle" -name '*.plist' -size -20k | head -20 | while read -r f; do cp "$f" "$corpus/"; done
              printf '<?xml version="1.0"?><plist version="1.0"><dict><key>audio</key><true/><key>isLaunched</key><true/><key>DoctorState</key><integer>2</integer></dict></plist>' > "$corpus/settings.plist" ;;
    armature) find "$res" -name '*.ExportJson' -size -300k | while read -r f; do cp "$f" "$corpus/"; done ;;
    geometry_text) grep -rhoE '\{[^<]*\}' "$res/Character" "$res/Image" --include='*.plist' 2>/dev/null | sort -u | head -400 |
                     awk -v d="$corpus" '{ f = d "/text" NR; printf "%s", $0 > f; close(f) }' ;;
    feed) printf '{"apps":[{"name":"Baby Care","url":"https://example.invalid/a","click_callback":"https://example.invalid/c?a=1","icon":"https://example.invalid/i/a.png"},{"name":"Zoo","url":"u","click_callback":"c","icon":"x\\\\y\\\\z.png"}]}' > "$corpus/two_apps.json"
          printf '{"apps":[]}' > "$corpus/empty.json" ;;
    script) cp scripts/*.txt "$corpus/" ;;
  esac
  if [ -d "tests/fuzz/regressions/$name" ]; then cp "tests/fuzz/regressions/$name/"* "$corpus/" 2>/dev/null || true; fi
}

run() {   # run NAME: one target, its summary line on stdout
  local name=$1 log=$dir/fuzz_$1.log limit
  if [ "$runs" -gt 0 ]; then limit="-runs=$runs"; else limit="-max_total_time=$seconds"; fi
  local maxlen=65536
  [ "$name" = script ] && maxlen=2048   # every line steps frames: short scripts, many of them
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    "$dir/tests/fuzz/fuzz_$name" "$limit" -timeout=20 -rss_limit_mb=2560 -max_len=$maxlen -print_final_stats=1 \
    -artifact_prefix="$dir/crashes/$name/" "$dir/corpus/$name" > "$log" 2>&1 || true
  local execs secs crashes
  execs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo 0)
  secs=$(grep -oE 'Done [0-9]+ runs in [0-9]+ second' "$log" | grep -oE 'in [0-9]+' | grep -oE '[0-9]+' || echo "?")
  crashes=$(find "$dir/crashes/$name" -type f | wc -l)
  printf '%-14s %10s executions %6s s %3s crashes\n' "$name" "${execs:-0}" "${secs:-?}" "$crashes"
}

for t in "$@"; do seed "$t"; done
export -f run
export dir seconds runs
printf '%s\n' "$@" | xargs -P "$jobs" -I{} bash -c 'run {}'
total=$(find "$dir/crashes" -type f | wc -l)
echo "fuzz: $total crash input(s) in $dir/crashes"
[ "$total" -eq 0 ]
