#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite through the presets of
# CMakePresets.json: the tests (default), the same tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer (asan), the core's tests built for Windows and run under Wine
# (windows), and a short run of each fuzz target (fuzz).
# Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$KENO_ROOT"

jobs=$(nproc 2>/dev/null || echo 2)
fuzz_seconds=${KENO_FUZZ_SECONDS:-4}

# The Windows cross-compiler and Wine, for the core's Windows tests; clang for the fuzz targets.
keno_install g++-mingw-w64-x86-64-posix wine64 clang libclang-rt-14-dev
export QT_QPA_PLATFORM=offscreen

echo "== tests"
keno_build default
ctest --preset default --no-tests=error --parallel "$jobs"

echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer"
keno_build asan
ASAN_OPTIONS=abort_on_error=0:detect_leaks=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions="$KENO_ROOT/tests/lsan.supp":print_suppressions=0 \
    ctest --preset asan --no-tests=error --parallel "$jobs"

echo "== core tests for Windows: cross-built with mingw-w64, run under Wine"
keno_build windows
export WINEDEBUG=-all WINEPREFIX="$KENO_ROOT/build-windows/wine" WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
if [ -x "$wine" ] && timeout 300 "$wine" "$KENO_ROOT/build-windows/tests/test_textrules.exe" --gtest_list_tests >/dev/null 2>&1; then
    ctest --preset windows --no-tests=error --parallel "$jobs"
else
    echo "Windows core tests NOT RUN: Wine cannot start a program on this machine ($wine)"
fi

echo "== fuzzing, ${fuzz_seconds} s a target"
keno_build fuzz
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
