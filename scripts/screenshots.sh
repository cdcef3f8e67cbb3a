#!/usr/bin/env bash
# Renders every registered scene to ./screenshots/ as PNG files, offscreen.
# Usage: scripts/screenshots.sh [build-dir] [name-filter...]
set -euo pipefail
build=${1:-build}
shift || true
export QT_QPA_PLATFORM=offscreen
out=./screenshots
mkdir -p "$out"
"$build/tools/screenshots/vespera_screenshots" "$out" "$@"
