#!/bin/sh
# Runs a test program (under Wine) against the download tests' web server, started here on
# 127.0.0.1 and stopped when the program ends: tests/tlsserver.py SERVER, then the command.
# The program finds the server's plain port in KENO_TEST_SERVER.
set -eu
server=$1
shift
folder=$(mktemp -d)
mkfifo "$folder/in"
python3 "$server" "$folder/server" <"$folder/in" >"$folder/port" &
pid=$!
exec 3>"$folder/in" # the server's standard input: it stops when this closes
stop() {
    exec 3>&-
    wait "$pid" 2>/dev/null || true
    rm -rf "$folder"
}
trap stop EXIT
for _ in $(seq 300); do
    [ -s "$folder/port" ] && break
    sleep 0.1
done
KENO_TEST_SERVER=$(head -n 1 "$folder/port")
[ -n "$KENO_TEST_SERVER" ] || { echo "the test's web server did not start" >&2; exit 1; }
export KENO_TEST_SERVER
status=0
"$@" || status=$?
exit "$status"
