#!/usr/bin/env bash
# Prints the table of timed steps that Tools/timed-step.sh wrote: wall and processor time of each
# step and of the whole run, in minutes and seconds.
# Usage: Tools/step-times.sh <table file>
set -euo pipefail
table=$1
[ -f "$table" ] || exit 0
awk -F'\t' '
  function clock(t) { return sprintf("%d:%04.1f", int(t / 60), t - 60 * int(t / 60)) }
  BEGIN { printf "\n%-34s %10s %12s  %s\n", "step", "wall", "processor", "result" }
  { printf "%-34s %10s %12s  %s\n", $1, clock($2), clock($3), $4; wall += $2; cpu += $3 }
  END { printf "%-34s %10s %12s\n", "total", clock(wall), clock(cpu) }' "$table"
