#!/usr/bin/env bash
# Installs what is missing, builds, puts the sample data beside the program and starts it.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

keno_install
keno_build "$KENO_BUILD"

# The program reads its files from its own folder. Sample data goes there only when none of the
# data files is there yet, so a user's own files are never replaced.
data=(KENO.OLD dkulcs10.txt dkulcs9.txt dkulcs8.txt)
have=0
for f in "${data[@]}"; do [ -e "$KENO_BUILD/$f" ] && have=1; done
if [ "$have" -eq 0 ]; then
    for f in "${data[@]}"; do cp -n "$KENO_ROOT/examples/$f" "$KENO_BUILD/$f"; done
    echo "Sample data copied to $KENO_BUILD"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): start $KENO_BUILD/keno-eletut from a desktop session." >&2
    exit 1
fi
exec "$KENO_BUILD/keno-eletut"
