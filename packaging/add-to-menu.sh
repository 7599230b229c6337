#!/bin/sh
# Adds the program of this folder to the desktop's application menu (for the current user).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$apps"
sed -e "s|^Exec=.*|Exec=\"$here/keno-eletut\"|" \
    -e "s|^TryExec=.*|TryExec=$here/keno-eletut|" \
    -e "s|^Icon=.*|Icon=$here/keno-eletut.xpm|" \
    "$here/keno-eletut.desktop" > "$apps/keno-eletut.desktop"
echo "Added: $apps/keno-eletut.desktop"
