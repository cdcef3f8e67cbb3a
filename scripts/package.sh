#!/usr/bin/env bash
# Makes the Debian package from a build tree and prints its path.
set -euo pipefail
build=${1:-build}
cd "$build"
cpack -G DEB >/dev/null
ls -t "$PWD"/vespera_*.deb | head -n 1
