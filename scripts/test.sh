#!/usr/bin/env bash
# The whole test run: every CTest test (the tray smoke test among them), then the test suites
# again under AddressSanitizer with UndefinedBehaviorSanitizer, and the cross-thread tests
# under ThreadSanitizer.
# Set VESPERA_SANITIZERS=0 to run the unit tests alone.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

ctest --test-dir "$build" --output-on-failure -j "$jobs"

[ "${VESPERA_SANITIZERS:-1}" = 0 ] && exit 0

cd "$root"

# The test presets make every sanitizer report fatal, so a finding fails its test and with
# it this script.
echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

# Qt itself is not built for ThreadSanitizer, so only the tests whose threads meet in our own
# code are meaningful here: those with "Thread" in their name, built alone as thread_tests.
# The login-item worker's tests use a service of their own on std::mutex: the simulated login
# item waits on a QWaitCondition, which unlocks its QMutex inside Qt where the sanitizer
# cannot see it.
echo "== ThreadSanitizer"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
# ThreadSanitizer cannot map its shadow memory under the widest address randomisation.
run=()
if ! "$root/build-tsan/tests/thread_tests" --gtest_list_tests >/dev/null 2>&1; then
    run=(setarch "$(uname -m)" -R)
fi
"${run[@]}" ctest --preset tsan -j "$jobs"
