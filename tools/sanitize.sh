#!/usr/bin/env bash
# Sets up, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into its own folder,
# build-sanitize/ (or $SAN_BUILD_DIR), and runs the whole test suite there (offscreen panels, simulated
# sensor over a pseudo-terminal and TCP). The first finding of either sanitizer ends its process, so
# the test fails. Leaks are reported too; tools/lsan.supp only lists leaks inside system libraries.
#   SAN_BUILD_JOBS  parallel compile jobs (default: number of cores)
#   SAN_TEST_JOBS   parallel tests (default: 4; each sanitized test process needs more memory and time)
#   any further arguments go to ctest, e.g. tools/sanitize.sh -R PanelFile
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${SAN_BUILD_DIR:-$top/build-sanitize}"
"$top/tools/packages.sh"

# The test programs are run once while building, to list their tests, so the options apply from here.
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:strict_string_checks=1:halt_on_error=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$top/tools/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$top" -B "$build" -G Ninja "${launcher[@]}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
  -DBUILD_BENCHMARKS=OFF
cmake --build "$build" -j "${SAN_BUILD_JOBS:-$(nproc)}"

# Sanitized tests run a few times slower: tests without a limit of their own get a generous one.
ctest --test-dir "$build" --output-on-failure -j "${SAN_TEST_JOBS:-4}" --timeout 900 "$@"
