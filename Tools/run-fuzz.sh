#!/usr/bin/env bash
# Replays the kept regression inputs of every fuzz target, then fuzzes each target for a bounded
# time from the seeds written by the engine's own writers. Any crash, hang, sanitizer report or
# allocation beyond the limit fails the run; the input that caused it is left in
# <build>/fuzz-findings for keeping under Tests/Fuzz/Regressions/<target>/.
# Usage: Tools/run-fuzz.sh <build folder> [seconds per target] [parallel runs] [total seconds]
# With a total, the targets share it evenly (at least 5 seconds each) in place of the seconds per
# target.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
seconds=${2:-25}
parallel=${3:-2}
total=${4:-}
source_root=$(pwd)
work="$build/fuzz-work"
findings="$build/fuzz-findings"
rm -rf "$work"
mkdir -p "$work/seeds" "$findings"
"$build/Tests/Fuzz/fuzz_seeds" "$work/seeds"

export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1:handle_abort=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
targets=(ObjectText ObjectBinary BitStream ZipArchive Compress LocalText Settings TextLines RandomState
         Polygon DrawingReplay BitmapFont FileNames
         CompiledFrame CompiledSequence ImageFiles SoundReader UserFiles)
limits=(-timeout=10 -rss_limit_mb=2560 -malloc_limit_mb=1024)
if [ -n "$total" ]; then
  seconds=$((total / ${#targets[@]}))
  [ "$seconds" -ge 5 ] || seconds=5
fi
echo "Fuzzing ${#targets[@]} targets for $seconds s each, $parallel at once"

run_target() {
  local target=$1
  local binary="$build/Tests/Fuzz/fuzz_$target"
  local kept="$source_root/Tests/Fuzz/Regressions/$target"
  local log="$work/$target.log"
  mkdir -p "$work/corpus/$target" "$work/seeds/$target"
  # Every kept input once, then the bounded run.
  if [ -d "$kept" ] && [ -n "$(ls -A "$kept")" ]; then
    if ! "$binary" "${limits[@]}" -runs=0 "$kept" > "$log.replay" 2>&1; then
      echo "fuzz_$target: a kept regression input fails again"; tail -40 "$log.replay"; return 1
    fi
  fi
  local inputs=("$work/corpus/$target" "$work/seeds/$target")
  [ -d "$kept" ] && inputs+=("$kept")
  if ! "$binary" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 \
       -artifact_prefix="$findings/$target-" "${inputs[@]}" > "$log" 2>&1; then
    echo "fuzz_$target: finding, see $log"; grep -E "ERROR|SUMMARY|#[0-9]+ 0x" "$log" | head -30; return 1
  fi
  echo "fuzz_$target: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs, no findings"
}

status=0
pids=()
names=()
for target in "${targets[@]}"; do
  run_target "$target" &
  pids+=($!)
  names+=("$target")
  if [ ${#pids[@]} -ge "$parallel" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
exit $status
