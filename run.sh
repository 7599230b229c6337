#!/usr/bin/env bash
# Installs what is missing, builds, lays the program out in keno-eletut/ beside this script and
# starts it from there. That folder is the user's: the history, the key files and the saved lists
# live in it, and a rebuild only replaces the program files.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

keno_install
# Only the program: the tests and the benchmark are built by ./test.sh.
keno_build default --target keno-eletut
keno_lay_out "$KENO_BUILD" "$KENO_APP"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): start $KENO_APP/keno-eletut from a desktop session." >&2
    exit 1
fi
exec "$KENO_APP/keno-eletut"
