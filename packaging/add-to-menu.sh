#!/bin/sh
# Adds the program of this folder to the desktop's application menu (for the current user).
# Run it again after moving the folder: the menu entry names the folder it was made in.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$apps"

# Exec takes a quoted argument in which ", `, $ and \ are escaped with a backslash, and a literal %
# is written %%; in the desktop file itself each backslash is then doubled once more.
exec_quoted=$(printf '%s/keno-eletut' "$here" | sed -e 's/[\\"`$]/\\&/g' -e 's/%/%%/g' -e 's/\\/\\\\/g')
# Other keys take the path as it is, with a backslash written \\.
plain=$(printf '%s' "$here" | sed -e 's/\\/\\\\/g')
# Every character that means something to sed on the right of s|...|...|.
for_sed() { printf '%s' "$1" | sed -e 's/[\\|&]/\\&/g'; }

sed -e "s|^Exec=.*|Exec=\"$(for_sed "$exec_quoted")\"|" \
    -e "s|^TryExec=.*|TryExec=$(for_sed "$plain/keno-eletut")|" \
    -e "s|^Icon=.*|Icon=$(for_sed "$plain/keno-eletut.xpm")|" \
    "$here/keno-eletut.desktop" > "$apps/keno-eletut.desktop"
echo "Added: $apps/keno-eletut.desktop"
