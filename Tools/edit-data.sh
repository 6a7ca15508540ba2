#!/usr/bin/env bash
# Edits the shipped data with the game's own editors: `make edit-data`, or
#   Tools/edit-data.sh [<build folder> [<source folder>]]
# The game runs on the staging tree of the data set (<build>/Data, where the data tool writes the
# sources' canonical form) with no archive mounted, so the editors are offered and every save
# lands in that tree. After the game ends, the files it wrote there are listed, and the object
# texts among them are copied to the same path under the source folder (Data/); pictures,
# compiled caches and other files stay in the staging tree.
set -euo pipefail
build=${1:-build}
sources=${2:-Data}
game=$build/Source/marlowind
tree=$build/Data
[ -x "$game" ] || { echo "No game in $build: build it first (make build)." >&2; exit 1; }
[ -d "$tree" ] || { echo "No staging tree $tree: build the data first (make data)." >&2; exit 1; }
[ -d "$sources" ] || { echo "No source folder $sources." >&2; exit 1; }

marker=$(mktemp)
trap 'rm -f "$marker"' EXIT
status=0
"$game" --data "$tree" || status=$?

# An object text starts with its class name alone on the first line and "{" on the second.
is_object_text() {
  awk 'NR == 1 { if ($0 !~ /^C[A-Za-z0-9_]*\r?$/) exit 1 }
       NR == 2 { exit ($0 ~ /^\{\r?$/) ? 0 : 1 }
       END { if (NR < 2) exit 1 }' "$1" 2>/dev/null
}

written=0
while IFS= read -r -d '' file; do
  relative=${file#"$tree"/}
  echo "written: $relative"
  written=$((written + 1))
  if is_object_text "$file"; then
    mkdir -p "$sources/$(dirname "$relative")"
    cp "$file" "$sources/$relative"
    echo "  copied to $sources/$relative"
  fi
done < <(find "$tree" -type f -newer "$marker" -print0 | sort -z)
echo "$written file(s) written in $tree"
exit "$status"
