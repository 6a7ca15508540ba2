#!/usr/bin/env bash
# Starts the game from a build folder (`make run` builds it first). Further arguments go to the
# game: level-set files to install, "--yes" to install them without asking.
set -euo pipefail
build=${1:-build}
shift || true
if [ ! -x "$build/Source/marlowind" ]; then
  echo "No game in $build: build it first (make build)." >&2
  exit 1
fi
exec "$build/Source/marlowind" "$@"
