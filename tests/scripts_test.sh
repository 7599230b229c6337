#!/usr/bin/env bash
# The shared script steps: a failed install stops with its message instead of passing as done.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
source "$root/scripts/common.sh"
set +e

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/file"
# A prefix below a plain file cannot be made.
if keno_lay_out "$build" "$work/file/keno-eletut" >"$work/out" 2>"$work/err"; then
    echo "FAIL: a failed install was reported as done"
    exit 1
fi
if ! grep -q "failed" "$work/err"; then
    echo "FAIL: the failed install said nothing:"
    cat "$work/out" "$work/err"
    exit 1
fi
# And a good one still passes, quietly.
if ! keno_lay_out "$build" "$work/ok" >"$work/out" 2>"$work/err" || [ ! -x "$work/ok/keno-eletut" ]; then
    echo "FAIL: an install into a fresh folder failed:"
    cat "$work/out" "$work/err"
    exit 1
fi

# keno_build: the options go to the configure step, the targets named to the build step, and
# without a target everything is built. cmake is stood in for by a function that notes its calls.
# A root of its own, so that no build folder of the repository is looked at.
cmake() { printf '%s\n' "$*" >>"$work/calls"; }
real_root=$KENO_ROOT
KENO_ROOT="$work/root"
mkdir -p "$KENO_ROOT"
check_calls() {
    if ! diff -u <(printf '%s\n' "$@") "$work/calls" >"$work/diff"; then
        echo "FAIL: keno_build ran other cmake steps:"
        cat "$work/diff"
        exit 1
    fi
    rm -f "$work/calls"
}
jobs=$(nproc 2>/dev/null || echo 2)
keno_build default --target keno-eletut -DKENO_X=1 || { echo "FAIL: keno_build with a target failed"; exit 1; }
check_calls "--preset default -DKENO_X=1" "--build --preset default --parallel $jobs --target keno-eletut"
keno_build asan || { echo "FAIL: keno_build failed"; exit 1; }
check_calls "--preset asan" "--build --preset asan --parallel $jobs"
unset -f cmake
KENO_ROOT=$real_root
# run.sh builds the program alone; the tests and the benchmark are test.sh's.
if ! grep -qx 'keno_build default --target keno-eletut' "$root/run.sh" || grep -q -- '--target' "$root/test.sh"; then
    echo "FAIL: run.sh does not build the program alone, or test.sh leaves targets out"
    exit 1
fi
echo "scripts: 5 passed, 0 failed"
