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
echo "scripts: 2 passed, 0 failed"
