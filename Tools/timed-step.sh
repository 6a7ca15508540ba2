#!/usr/bin/env bash
# Runs one step of `make test` and notes its wall time and processor time (user and system time
# of every process it waited for) as a row of the table file; Tools/step-times.sh prints the table.
# A failing step prints the table so far, so a failed run still shows where its time went.
# Usage: Tools/timed-step.sh <table file> <step name> <command> [argument...]
set -uo pipefail
table=$1
name=$2
shift 2
mkdir -p "$(dirname "$table")"
start=$(date +%s%N)
"$@"
status=$?
end=$(date +%s%N)
# The second line of `times`: the user and system time of this shell's waited-for children.
# (Into a file: `times` in a subshell would report the subshell's own children only.)
times_file=$(mktemp)
times > "$times_file"
read -r _ _ user system < <(tr '\n' ' ' < "$times_file")
rm -f "$times_file"
seconds() {
  # "1m2.345s" -> 62.345
  local text=${1%s}
  awk -v m="${text%%m*}" -v s="${text#*m}" 'BEGIN { printf "%.1f", m * 60 + s }'
}
cpu=$(awk -v u="$(seconds "$user")" -v s="$(seconds "$system")" 'BEGIN { printf "%.1f", u + s }')
wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", (b - a) / 1e9 }')
result=ok
[ "$status" -eq 0 ] || result="failed ($status)"
printf '%s\t%s\t%s\t%s\n' "$name" "$wall" "$cpu" "$result" >> "$table"
if [ "$status" -ne 0 ]; then
  "$(dirname "$0")/step-times.sh" "$table"
fi
exit "$status"
