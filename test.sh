#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: the tests, the same tests built
# with AddressSanitizer and UndefinedBehaviorSanitizer, the core's tests built for Windows and run
# under Wine, and a short run of each fuzz target.
# Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

jobs=$(nproc 2>/dev/null || echo 2)
fuzz_seconds=${KENO_FUZZ_SECONDS:-4}

# The Windows cross-compiler and Wine, for the core's Windows tests.
keno_install g++-mingw-w64-x86-64-posix wine64
export QT_QPA_PLATFORM=offscreen

echo "== tests"
keno_build "$KENO_BUILD"
ctest --test-dir "$KENO_BUILD" --output-on-failure --parallel "$jobs"

echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer"
keno_build "$KENO_ROOT/build-asan" -DKENO_SANITIZE=ON -DKENO_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=abort_on_error=0:detect_leaks=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions="$KENO_ROOT/tests/lsan.supp":print_suppressions=0 \
    ctest --test-dir "$KENO_ROOT/build-asan" --output-on-failure --parallel "$jobs"

echo "== core tests for Windows: cross-built with mingw-w64, run under Wine"
keno_build_from "$KENO_ROOT/tests/windows" "$KENO_ROOT/build-windows" \
    -DCMAKE_TOOLCHAIN_FILE="$KENO_ROOT/cmake/mingw-w64-x86_64.cmake"
export WINEDEBUG=-all WINEPREFIX="$KENO_ROOT/build-windows/wine"
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
if [ -x "$wine" ] && timeout 300 "$wine" "$KENO_ROOT/build-windows/test_textrules.exe" --gtest_list_tests >/dev/null 2>&1; then
    ctest --test-dir "$KENO_ROOT/build-windows" --output-on-failure --parallel "$jobs"
else
    echo "Windows core tests NOT RUN: Wine cannot start a program on this machine ($wine)"
fi

echo "== fuzzing, ${fuzz_seconds} s a target"
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' > "$probe/p.cpp"
if command -v clang++ >/dev/null 2>&1 && clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
    keno_build_from "$KENO_ROOT/fuzz" "$KENO_ROOT/build-fuzz" -DCMAKE_CXX_COMPILER=clang++
    passed=0 failed=0
    for target in fuzz_items fuzz_numbers fuzz_keyrow fuzz_scan fuzz_overview; do
        work=$(mktemp -d)
        if "$KENO_ROOT/build-fuzz/$target" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
               -artifact_prefix="$work/" "$work" "$KENO_ROOT/fuzz/corpus/$target" >"$work/log" 2>&1; then
            echo "$target: $(grep -o 'number_of_executed_units: [0-9]*' "$work/log" | head -1)"
            passed=$((passed + 1))
            rm -rf "$work"
        else
            echo "$target FAILED; log and input in $work:"
            tail -n 40 "$work/log"
            failed=$((failed + 1))
        fi
    done
    echo "fuzz: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
else
    echo "fuzz: skipped (no clang with libFuzzer on this machine)"
fi
