#!/usr/bin/env bash
# Runs independent commands, up to <jobs> at once, each with its output kept apart and printed
# whole when it ends, so that the outputs do not interleave. Fails when any command fails.
# Usage: Tools/run-parallel.sh <jobs> <command> [command...]    (each command one argument, run by bash)
set -uo pipefail
jobs=$1
shift
[ "$jobs" -ge 1 ] 2>/dev/null || jobs=1
outputs=$(mktemp -d)
trap 'rm -rf "$outputs"' EXIT
declare -A commandOf=()
status=0
running=0
index=0

finish_one() {
  local pid
  wait -n -p pid
  local result=$?
  local n=${commandOf[$pid]}
  echo "== ${commands[$n]}"
  cat "$outputs/$n"
  if [ "$result" -ne 0 ]; then
    echo "== failed (status $result): ${commands[$n]}"
    status=1
  fi
  unset "commandOf[$pid]"
  running=$((running - 1))
}

commands=("$@")
for command in "${commands[@]}"; do
  bash -c "$command" > "$outputs/$index" 2>&1 &
  commandOf[$!]=$index
  index=$((index + 1))
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    finish_one
  fi
done
while [ "$running" -gt 0 ]; do
  finish_one
done
exit $status
