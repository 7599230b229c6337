#!/usr/bin/env bash
# The Windows setup and the zip as a player meets them, under Wine in Xvfb, in a Wine of its own
# whose user's documents folder is a scratch folder:
# - "setup.exe /S" installs for the user, into AppData\Local\Programs\Keno életút, with a
#   Start-menu shortcut and an entry in "Programs and Features" with the version;
# - the installed program, driven as gui_test.sh drives the zip's, keeps its data in the user's
#   documents folder (the sample copied there, lista001.txt saved there), none beside itself;
# - the setup run again over the installed program replaces the program and keeps the data;
# - the silent uninstaller removes the program's folder, its shortcut and its entry, and leaves the
#   data folder as it was (md5 before and after);
# - the zip unpacked over an old portable folder replaces none of the player's files.
# With BUILD_DIR (the Windows build the setup came from), an older setup (0.9.0, with a library
# the newer one lacks) is made and installed first: the newer one installs over it, and no file of
# the older one stays.
#   setup_test.sh SETUP_EXE ZIP SCREENSHOT [BUILD_DIR]
set -euo pipefail
setup=$(realpath "$1") zip=$(realpath "$2") shot=$3 build=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
wineserver=$(command -v wineserver || echo "$(dirname "$KENO_WINE")/wineserver")
export HOME="$tmp/home" WINEPREFIX="$tmp/wine" WINEDEBUG=-all
# No menu entries for the host's desktop from the Start-menu shortcut.
export WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$tmp"' EXIT
fail() { echo "setup: $*"; exit 1; }
# Waits for every process of this Wine to end, then ends the server: the next program, on another
# X display, starts a desktop process of its own on that display.
settle() { "$wineserver" -w; "$wineserver" -k 2>/dev/null || true; }
# With a Documents folder in HOME, Wine's user's documents folder is that one.
mkdir -p "$HOME/Documents"
"$KENO_WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS Shell Dlg' /d 'Liberation Sans' /f >/dev/null 2>&1
"$KENO_WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS Sans Serif' /d 'Liberation Sans' /f >/dev/null 2>&1
settle

user=$(basename "$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData | head -1 | xargs dirname)")
profile="$WINEPREFIX/drive_c/users/$user"
program="$profile/AppData/Local/Programs/Keno életút"
shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Keno életút.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\keno-eletut'
[ "$(readlink -f "$profile/Documents")" = "$(readlink -f "$HOME/Documents")" ] \
    || fail "Wine's documents folder is not the scratch one: $(readlink -f "$profile/Documents")"
data="$HOME/Documents/Keno életút"

installed_version() {
    "$KENO_WINE" reg query "$key" /v DisplayVersion 2>/dev/null | tr -d '\r' | awk '/DisplayVersion/ {print $3}'
}
if [ -n "$build" ]; then
    mkdir -p "$tmp/older"
    printf 'only in 0.9.0' >"$tmp/older/old-only.dll"
    cpack --config "$build/CPackConfig.cmake" -G NSIS -B "$tmp/olderpkg" -D CPACK_PACKAGE_VERSION=0.9.0 \
        -D CPACK_PACKAGE_FILE_NAME=keno-eletut-0.9.0-win64 -D CPACK_NSIS_COMPRESSOR=zlib \
        -D "CPACK_INSTALLED_DIRECTORIES=$tmp/older;." >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "no older setup"; }
    timeout 120 "$KENO_WINE" "$(echo "$tmp"/olderpkg/*-setup.exe)" /S || fail "the older setup failed"
    settle
    [ -e "$program/old-only.dll" ] && [ "$(installed_version)" = 0.9.0 ] || fail "the older setup did not install 0.9.0"
    settle
fi

timeout 120 "$KENO_WINE" "$setup" /S || fail "the setup failed (exit $?)"
settle
[ ! -e "$program/old-only.dll" ] || fail "a file of the older version stayed"
for f in keno-eletut.exe uninstall.exe Qt6Widgets.dll Qt6Network.dll platforms/qwindows.dll tls/qschannelbackend.dll translations/qtbase_hu.qm \
         minta/KENO.OLD minta/dkulcs10.txt OLVASSEL.txt; do
    [ -e "$program/$f" ] || fail "not installed: $f"
done
[ ! -e "$program/hordozhato.txt" ] || fail "the portable marker was installed"
[ -e "$shortcut" ] || fail "no Start-menu shortcut"
version=$(installed_version)
[[ "$(basename "$setup")" == "keno-eletut-$version-win64-setup.exe" ]] || fail "Programs and Features: version '$version'"
"$KENO_WINE" reg query "$key" /v UninstallString 2>/dev/null | grep -q 'uninstall.exe' || fail "Programs and Features: no uninstaller"
echo "setup: installed $version for the user${build:+ over 0.9.0}, with its shortcut and its entry in Programs and Features"

settle
before=$(cd "$program" && find . -type f | LC_ALL=C sort | xargs -d '\n' md5sum)
"$here/gui_test.sh" "$program" "$shot" wine "$data"
settle
for f in KENO.OLD dkulcs10.txt dkulcs9.txt dkulcs8.txt keno.csv; do
    cmp -s "$data/$f" "$program/minta/$f" || fail "the sample's $f is not in $data"
done
[ "$(cd "$program" && find . -type f | LC_ALL=C sort | xargs -d '\n' md5sum)" = "$before" ] \
    || fail "the program wrote beside itself"
datasum() { (cd "$data" && find . -type f | LC_ALL=C sort | xargs -d '\n' md5sum); }
kept=$(datasum)

# Over an installed program (its program file spoilt here), the setup lays out its own again.
printf 'old program' >"$program/keno-eletut.exe"
timeout 120 "$KENO_WINE" "$setup" /S || fail "the setup over the installed one failed"
settle
[ "$(head -c 2 "$program/keno-eletut.exe")" = MZ ] || fail "the setup over the installed one left the old program"
[ "$(datasum)" = "$kept" ] || fail "the setup over the installed one changed the data folder"
echo "setup: installed over itself; the data folder as it was"

timeout 120 "$KENO_WINE" "$program/uninstall.exe" /S || fail "the uninstaller failed"
settle
[ ! -e "$program" ] || fail "the program's folder is still there: $(cd "$program" && find . | head)"
[ ! -e "$shortcut" ] || fail "the shortcut is still there"
! "$KENO_WINE" reg query "$key" >/dev/null 2>&1 || fail "the entry in Programs and Features is still there"
[ -f "$data/lista001.txt" ] && [ "$(datasum)" = "$kept" ] || fail "the uninstaller touched the data folder"
echo "setup: uninstalled silently; the data folder and lista001.txt as they were ($(echo "$kept" | wc -l) files)"

# The zip over an old portable folder: the program and the marker replaced, no player's file.
unzip -q "$zip" -d "$tmp/over"
old=$(echo "$tmp"/over/keno-eletut-*)
printf '   1 01 02\r\n' >"$old/Keno.old"
printf 'own rows\r\n' >"$old/DKULCS10.TXT"
printf 'saved\r\n' >"$old/lista001.txt"
printf 'old program' >"$old/keno-eletut.exe"
rm "$old/hordozhato.txt"
own=$(cd "$old" && md5sum Keno.old DKULCS10.TXT lista001.txt)
unzip -qo "$zip" -d "$tmp/over"
[ "$(cd "$old" && md5sum Keno.old DKULCS10.TXT lista001.txt)" = "$own" ] || fail "the zip replaced a player's file"
[ ! -e "$old/KENO.OLD" ] && [ ! -e "$old/dkulcs10.txt" ] || fail "the zip brought data files beside the program"
[ -f "$old/hordozhato.txt" ] && [ "$(head -c 2 "$old/keno-eletut.exe")" = MZ ] || fail "the zip did not lay out its program and marker"
echo "setup: the zip unpacked over an old portable folder replaced no data file"
echo "setup test: passed"
