#!/usr/bin/env bash
# Under a file-size limit the program lives on: its first start copies the sample beside itself,
# and the copy, larger than the limit, fails (the write gets EFBIG) instead of the signal for it
# ending the program.
#   file_size_limit_test.sh PROGRAM
set -uo pipefail
program=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$program" "$folder/keno-eletut"
mkdir "$folder/minta"
for i in $(seq 1 2000); do
    printf '%4d 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20\r\n' "$i"
done >"$folder/minta/KENO.OLD"
# 16 KiB at most; the sample's history is some 130 KiB. The program still runs after 4 s unless
# the limit has killed it.
(ulimit -f 16 && cd "$folder" && QT_QPA_PLATFORM=offscreen timeout 4 ./keno-eletut >/dev/null 2>&1)
status=$?
if [ "$status" -ne 124 ]; then
    echo "the program ended with status $status under the file-size limit (153: killed by SIGXFSZ)"
    exit 1
fi
[ ! -e "$folder/KENO.OLD" ] || [ "$(wc -c <"$folder/KENO.OLD")" -eq "$(wc -c <"$folder/minta/KENO.OLD")" ] || {
    echo "a partial KENO.OLD was left"
    exit 1
}
if ls -A "$folder" | grep -q '^\.keno-eletut-'; then
    echo "a temporary was left: $(ls -A "$folder")"
    exit 1
fi
echo "the program lived on under the file-size limit"
