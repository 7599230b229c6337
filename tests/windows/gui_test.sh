#!/usr/bin/env bash
# The program as a player meets it: unpacked from its package, on the real platform in an X
# server of its own (Xvfb, no window manager), driven by clicks and keys. It must copy its sample
# into its data folder, load it, scan the first combination and save lista001.txt there; then its
# window is photographed.
#   gui_test.sh PROGRAM_FOLDER SCREENSHOT [wine|native] [DATA_FOLDER]
# With "wine", PROGRAM_FOLDER holds keno-eletut.exe and runs under Wine. DATA_FOLDER is where the
# program keeps its files: PROGRAM_FOLDER for a portable folder (the default), the user's
# documents folder's "Keno életút" for an installed program.
set -euo pipefail
folder=$1 shot=$2 runner=${3:-}
data=${4:-$1}
program=./keno-eletut
[ "$runner" = wine ] && program=keno-eletut.exe

display=":$((100 + $$ % 400))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=""
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
# The real platform: xcb for the Linux build, qwindows under Wine.
unset QT_QPA_PLATFORM
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

if [ "$runner" = wine ]; then
    (cd "$folder" && exec "$KENO_WINE" "$program") >/dev/null 2>&1 &
else
    (cd "$folder" && exec "$program") >/dev/null 2>&1 &
fi
app=$!

# find_window PATTERN TRIES: the first visible window whose title matches, waiting a quarter of
# a second between tries; nothing when none came.
find_window() {
    local found=""
    for _ in $(seq 1 "$2"); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
        [ -n "$found" ] && break
        sleep 0.25
    done
    echo "$found"
}

# The main window's title ends in the program's tag; the boxes carry the tag alone.
window=$(find_window " Korvanex/2012$" 240)
[ -n "$window" ] || { echo "gui: the window did not appear"; exit 1; }
sleep 2

# Positions inside the window, from the form's twips.
click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep 0.7
}
click 476 105 # Betölt
click 40 17   # the first combination in List1
click 476 141 # Életút
click 300 17  # into List4
xdotool key l
box=$(find_window "^Korvanex/2012$" 40)
[ -n "$box" ] || { echo "gui: no box after L"; exit 1; }
xdotool windowfocus "$box" 2>/dev/null || true
xdotool key Return
# The box is gone once no window of its title is left, and the window has drawn where it stood.
for _ in $(seq 1 40); do
    xdotool search --onlyvisible --name "^Korvanex/2012$" >/dev/null 2>&1 || break
    sleep 0.25
done
sleep 2
[ -f "$data/lista001.txt" ] || { echo "gui: no lista001.txt in $data"; exit 1; }
mkdir -p "$(dirname "$shot")"
import -window "$window" "$shot"
echo "gui: loaded, scanned and saved lista001.txt ($(wc -l <"$data/lista001.txt") rows); window in $shot"
