#!/bin/sh
# One command for a fresh Debian 12 machine: install what Marlin needs, build
# it three ways and pass every test:
#   1. clang with AddressSanitizer + UndefinedBehaviorSanitizer, fuzz targets
#      included (each fuzzes for a short fixed time);
#   2. ThreadSanitizer, the tests labelled "threads";
#   3. the release build, every test (its summary ends the output).
# Window tests need a display: the suites run under xvfb-run.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/install-deps.sh"

echo "== sanitizer build (ASan + UBSan, fuzzers) =="
cmake -S "$root" -B "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DMARLIN_SANITIZE=ON -DMARLIN_FUZZ=ON
cmake --build "$root/build/asan" -j"$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  xvfb-run -a ctest --test-dir "$root/build/asan" --output-on-failure -j"$jobs"

echo "== ThreadSanitizer build (threaded tests) =="
cmake -S "$root" -B "$root/build/tsan" -DCMAKE_BUILD_TYPE=Debug -DMARLIN_TSAN=ON
cmake --build "$root/build/tsan" -j"$jobs" --target marlin_threads_tests
xvfb-run -a ctest --test-dir "$root/build/tsan" --output-on-failure -L threads

echo "== release build (all tests) =="
"$root/scripts/build.sh"
xvfb-run -a ctest --test-dir "$root/build/release" --output-on-failure -j"$jobs"
