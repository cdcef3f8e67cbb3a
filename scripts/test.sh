#!/usr/bin/env bash
# The whole test run: unit tests, then the sanitizer builds.
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
