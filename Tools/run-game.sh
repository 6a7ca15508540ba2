#!/usr/bin/env bash
# Starts the game from a build folder. Until the game executable exists the
# engine is all there is, so its test suite runs in its place.
set -euo pipefail
build=${1:-build}
if [ -x "$build/Source/marlowind" ]; then
  exec "$build/Source/marlowind"
fi
echo "The game itself is not built yet: running the engine's tests instead."
cd "$build" && exec ctest --output-on-failure -j"$(nproc)"
