#!/usr/bin/env bash
# One entry point that needs nothing but bash: installs the Debian packages that are missing,
# configures, builds, then does what was asked.
#   ./vespera.sh run          start Vespera
#   ./vespera.sh test         every test, the tray smoke test and the sanitizer builds
#   ./vespera.sh bench        the benchmark, then the running program measured under Xvfb
#   ./vespera.sh screenshots  PNGs of every window and state into screenshots/
#   ./vespera.sh package      the Debian package, checked, into build/
#   ./vespera.sh build        only install, configure and build
set -euo pipefail
cd "$(dirname "$0")"
build=${BUILD:-build}
what=${1:-run}
case "$what" in
run | test | bench | screenshots | package | build) ;;
*)
    echo "usage: $0 run|test|bench|screenshots|package|build" >&2
    exit 2
    ;;
esac

scripts/ensure-packages.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The test run builds the unit tests itself, where it runs them.
target=()
[ "$what" = test ] && target=(--target vespera_products)
cmake --build "$build" -j "$(nproc)" "${target[@]}"

case "$what" in
run) exec scripts/run.sh "$build" ;;
test) exec scripts/test.sh "$build" ;;
bench)
    "$build/bench/vespera_bench"
    exec bench/running-program.sh "$build/src/main/vespera" "$build/bench/vespera_bench_tray_floor"
    ;;
screenshots) exec scripts/screenshots.sh "$build" ;;
package) exec scripts/check-package.sh "$build" ;;
build) ;;
esac
