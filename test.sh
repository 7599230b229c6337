#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite through the presets of
# CMakePresets.json: the tests (default), the same tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer (asan), the program and its tests built for Windows and run under
# Wine (windows; Qt for Windows is built once into a cache by scripts/build-qt-mingw.sh), and a
# short run of each fuzz target (fuzz). KENO_SKIP_WINDOWS=1 leaves the Windows suites out, and
# says so.
# Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$KENO_ROOT"

jobs=$(nproc 2>/dev/null || echo 2)
fuzz_seconds=${KENO_FUZZ_SECONDS:-4}
# The fuzzers' mutations start from a fixed seed, so that a run that passed here passes again on
# another machine unless the code changed; KENO_FUZZ_SEED=0 lets libFuzzer pick one.
fuzz_seed=${KENO_FUZZ_SEED:-1}

# The Windows cross-compiler, Wine, an X server and its tools for the program under Wine, and a
# font Wine can use for "MS Shell Dlg"; clang for the fuzz targets; dpkg-shlibdeps and lintian for
# the Debian package, makensis for the Windows setup; python3 and openssl for the download tests'
# web server on 127.0.0.1 and its test CA, curl for the benchmark's download figure.
keno_install g++-mingw-w64-x86-64-posix wine64 xvfb xdotool x11-utils imagemagick unzip fonts-liberation \
    clang libclang-rt-14-dev dpkg-dev lintian nsis python3 openssl curl
export QT_QPA_PLATFORM=offscreen

echo "== tests"
keno_build default
ctest --preset default --no-tests=error --parallel "$jobs"

echo "== the Debian package: lintian, and the program from it in Xvfb, its data in a scratch user's documents"
"$KENO_ROOT/tests/deb_test.sh" "$KENO_BUILD" "$KENO_BUILD/screenshots/hatos-deb.png"

echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer"
keno_build asan
ASAN_OPTIONS=abort_on_error=0:detect_leaks=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions="$KENO_ROOT/tests/lsan.supp":print_suppressions=0 \
    ctest --preset asan --no-tests=error --parallel "$jobs"

echo "== the program for Windows: cross-built with mingw-w64 and Qt from Debian's source, tested under Wine"
if [ "${KENO_SKIP_WINDOWS:-0}" = 1 ]; then
    echo "Windows suites NOT RUN: KENO_SKIP_WINDOWS=1 is set"
else
    # Built once (about 15 minutes on a fresh machine), then taken from the cache.
    KENO_QT_MINGW=$("$KENO_ROOT/scripts/build-qt-mingw.sh")
    export KENO_QT_MINGW
    keno_build windows
    export WINEDEBUG=-all WINEPREFIX="$KENO_ROOT/build-windows/wine" WINEDLLOVERRIDES="mscoree,mshtml="
    KENO_WINE=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
    export KENO_WINE
    if ! [ -x "$KENO_WINE" ] || ! timeout 300 "$KENO_WINE" "$KENO_ROOT/build-windows/tests/test_textrules.exe" --gtest_list_tests >/dev/null 2>&1; then
        echo "Windows suites cannot run: Wine cannot start a program on this machine ($KENO_WINE)." >&2
        echo "Set KENO_SKIP_WINDOWS=1 to run the other suites without them." >&2
        exit 1
    fi
    # Wine has no "MS Shell Dlg"; without a replacement it falls back to a serif font.
    "$KENO_WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS Shell Dlg' /d 'Liberation Sans' /f >/dev/null 2>&1
    "$KENO_WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS Sans Serif' /d 'Liberation Sans' /f >/dev/null 2>&1
    ctest --preset windows --no-tests=error --parallel "$jobs"

    echo "== the Windows zip, unzipped and run under Wine on its real platform, beside the Linux build"
    (cd "$KENO_ROOT/build-windows" && cpack >/dev/null)
    gui=$(mktemp -d)
    unzip -q "$KENO_ROOT"/build-windows/package/keno-eletut-*-win64.zip -d "$gui/windows"
    cmake --install "$KENO_BUILD" --prefix "$gui/linux/keno-eletut" >/dev/null
    "$KENO_ROOT/tests/windows/gui_test.sh" "$gui/linux/keno-eletut" "$KENO_BUILD/screenshots/hatos-xcb.png"
    "$KENO_ROOT/tests/windows/gui_test.sh" "$(echo "$gui"/windows/keno-eletut-*)" "$KENO_ROOT/build-windows/screenshots/hatos-windows.png" wine
    if cmp -s "$gui/linux/keno-eletut/lista001.txt" "$(echo "$gui"/windows/keno-eletut-*)/lista001.txt"; then
        echo "lista001.txt: the same bytes from both builds"
        rm -rf "$gui"
    else
        echo "lista001.txt differs between the Linux and the Windows build (both in $gui)"
        exit 1
    fi

    echo "== the Windows setup under Wine: install, the installed program, install over it, uninstall; the zip over an old folder"
    "$KENO_ROOT/tests/windows/setup_test.sh" "$(echo "$KENO_ROOT"/build-windows/package/keno-eletut-*-win64-setup.exe)" \
        "$(echo "$KENO_ROOT"/build-windows/package/keno-eletut-*-win64.zip)" "$KENO_ROOT/build-windows/screenshots/hatos-windows-setup.png" "$KENO_ROOT/build-windows"
fi

echo "== fuzzing, ${fuzz_seconds} s a target, seed ${fuzz_seed}"
keno_build fuzz
passed=0 failed=0
for target in fuzz_items fuzz_numbers fuzz_keyrow fuzz_scan fuzz_overview fuzz_update fuzz_paytable; do
    work=$(mktemp -d)
    if "$KENO_ROOT/build-fuzz/$target" -max_total_time="$fuzz_seconds" -seed="$fuzz_seed" -print_final_stats=1 \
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
