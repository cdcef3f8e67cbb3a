#!/usr/bin/env bash
# The whole test run, as CI has it: the program, package and source tests on the plain build,
# every unit test under AddressSanitizer with UndefinedBehaviorSanitizer, and the cross-thread
# tests under ThreadSanitizer.
# Set VESPERA_SANITIZERS=0 to build and run every CTest test on the plain build alone.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

if [ "${VESPERA_SANITIZERS:-1}" = 0 ]; then
    cmake --build "$build" -j "$jobs"
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
    exit 0
fi

cd "$root"

# The unit tests run once, under the sanitizers (which check everything the plain run does and
# more); the plain build is the shipped program for the tests that take it whole. Those mostly
# wait on X servers, buses and the program, so they run while the sanitizer build compiles,
# which yields the processors to them.
cmake --build "$build" -j "$jobs" --target vespera_products
plain_log=$(mktemp)
trap 'rm -f "$plain_log"' EXIT
echo "== The program, the package and the sources (plain build, alongside the next build)"
ctest --test-dir "$build" --output-on-failure -j "$jobs" -L '^(program|source)$' >"$plain_log" 2>&1 &
plain=$!

# The test presets make every sanitizer report fatal, so a finding fails its test and with
# it this script.
echo "== AddressSanitizer + UndefinedBehaviorSanitizer: the build"
cmake --preset asan >/dev/null
asan_built=0
nice -n 19 cmake --build --preset asan -j "$jobs" || asan_built=$?
plain_status=0
wait "$plain" || plain_status=$?
cat "$plain_log"
[ "$plain_status" = 0 ] || { echo "the program, package or source tests failed" >&2; exit 1; }
[ "$asan_built" = 0 ] || exit "$asan_built"

# Qt itself is not built for ThreadSanitizer, so only the tests whose threads meet in our own
# code are meaningful here: those with "Thread" in their name, built alone as thread_tests.
# The login-item worker's tests use a service of their own on std::mutex: the simulated login
# item waits on a QWaitCondition, which unlocks its QMutex inside Qt where the sanitizer
# cannot see it. Its build takes what the sanitizer run leaves of the processors.
tsan_log=$(mktemp)
trap 'rm -f "$plain_log" "$tsan_log"' EXIT
cmake --preset tsan >/dev/null
nice -n 19 cmake --build --preset tsan -j "$jobs" >"$tsan_log" 2>&1 &
tsan=$!
echo "== AddressSanitizer + UndefinedBehaviorSanitizer: the unit tests"
asan_status=0
ctest --preset asan -j "$jobs" || asan_status=$?
tsan_built=0
wait "$tsan" || tsan_built=$?
[ "$asan_status" = 0 ] || exit "$asan_status"

echo "== ThreadSanitizer"
cat "$tsan_log"
[ "$tsan_built" = 0 ] || exit "$tsan_built"
# ThreadSanitizer cannot map its shadow memory under the widest address randomisation.
run=()
if ! "$root/build-tsan/tests/thread_tests" --gtest_list_tests >/dev/null 2>&1; then
    run=(setarch "$(uname -m)" -R)
fi
"${run[@]}" ctest --preset tsan -j "$jobs"
