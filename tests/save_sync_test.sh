#!/usr/bin/env bash
# A save reaches the disk before it is reported: the file is flushed before it gets its name, and
# the folder after. Forty saves of test_save's writer, traced by strace.
#   save_sync_test.sh TEST_SAVE
set -uo pipefail
writer=$1
if ! command -v strace >/dev/null 2>&1; then
    echo "strace is missing"
    exit 1
fi
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
trace="$folder/../keno-sync-trace.$$"
KENO_SAVE_RACE="$folder" strace -f -qq -o "$trace" -e trace=fsync,linkat "$writer" || { echo "the writer failed"; exit 1; }
sequence=$(grep -oE '(fsync|linkat)\(' "$trace" | tr -d '(' | tr '\n' ' ')
rm -f "$trace"
links=$(grep -o linkat <<<"$sequence" | wc -l)
[ "$links" -eq 40 ] || { echo "expected 40 links, saw $links: $sequence"; exit 1; }
expected=$(for _ in $(seq 1 40); do printf 'fsync linkat fsync '; done)
[ "$sequence" = "$expected" ] || { echo "the file or the folder is not flushed around each link: $sequence"; exit 1; }
[ "$(ls "$folder" | wc -l)" -eq 40 ] || { echo "not 40 lists"; exit 1; }
echo "save sync: 1 passed, 0 failed"
