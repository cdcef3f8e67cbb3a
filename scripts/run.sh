#!/usr/bin/env bash
# Starts the program from a build tree.
set -euo pipefail
build=${1:-build}
if [ -x "$build/src/main/vespera" ]; then
    exec "$build/src/main/vespera"
fi
exec "$build/tools/demo/vespera_demo"
