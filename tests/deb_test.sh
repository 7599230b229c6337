#!/usr/bin/env bash
# The Debian package as a player meets it: built by CPack's DEB generator, checked by lintian,
# unpacked with dpkg-deb -x into a scratch root. The program from it, started in Xvfb for a user
# whose home is a scratch folder, must make "Keno életút" in his documents folder with the sample,
# load, scan and save there, and write nothing beside itself.
#   deb_test.sh BUILD_DIR SCREENSHOT
set -euo pipefail
build=$1 shot=$2
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; exit 1; }
debs=("$tmp"/pkg/keno-eletut_*_amd64.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "deb: no keno-eletut_VERSION_amd64.deb"; exit 1; }
deb=${debs[0]}
echo "deb: $(basename "$deb")"

# lintian: no error; its warnings and notes are shown.
lintian --fail-on error "$deb" 2>"$tmp/lintian.err" | tee "$tmp/lintian" \
    || { echo "deb: lintian found errors"; cat "$tmp/lintian.err"; exit 1; }
echo "deb: lintian: $(grep -c '^E:' "$tmp/lintian" || true) errors, $(grep -c '^W:' "$tmp/lintian" || true) warnings"

dpkg-deb -c "$deb" | awk '{print $NF}' >"$tmp/contents"
for f in ./usr/bin/keno-eletut ./usr/share/applications/keno-eletut.desktop \
         ./usr/share/icons/hicolor/32x32/apps/keno-eletut.png ./usr/share/doc/keno-eletut/copyright \
         ./usr/share/keno-eletut/minta/KENO.OLD ./usr/share/keno-eletut/minta/dkulcs10.txt \
         ./usr/share/keno-eletut/minta/dkulcs9.txt ./usr/share/keno-eletut/minta/dkulcs8.txt \
         ./usr/share/keno-eletut/minta/keno.csv ./usr/share/man/man1/keno-eletut.1.gz \
         ./usr/share/man/hu/man1/keno-eletut.1.gz; do
    grep -qxF "$f" "$tmp/contents" || { echo "deb: missing $f"; exit 1; }
done
# Hungarian outside the window too: the menu entry's texts and the manual page.
for key in 'Name\[hu\]' 'GenericName\[hu\]' 'Comment\[hu\]'; do
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/keno-eletut.desktop | grep -q "^$key=" \
        || { echo "deb: the desktop entry has no $key"; exit 1; }
done
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/hu/man1/keno-eletut.1.gz | gunzip | grep -q '^\.SH LEÍRÁS' \
    || { echo "deb: the Hungarian manual page is not Hungarian"; exit 1; }
echo "deb: the desktop entry and the manual page in Hungarian"
! grep -q 'hordozhato.txt' "$tmp/contents" || { echo "deb: the portable marker is in the package"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libc6 qt6-translations-l10n qt6-qpa-plugins; do
    [[ ",$depends" == *[,\ ]$d[\ ,]* || ",$depends" == *[,\ ]$d ]] || { echo "deb: Depends lacks $d: $depends"; exit 1; }
done
echo "deb: Depends: $depends"

root="$tmp/root"
dpkg-deb -x "$deb" "$root"
listing() { (cd "$root" && find . -printf '%p %s %m\n' | LC_ALL=C sort); }
listing >"$tmp/before"
mkdir "$tmp/home"
data="$tmp/home/Documents/Keno életút"
# A new user with no desktop settings: his documents folder is HOME/Documents.
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_DOCUMENTS_DIR HOME="$tmp/home" \
    "$here/windows/gui_test.sh" "$root/usr/bin" "$shot" native "$data"
for f in KENO.OLD dkulcs10.txt dkulcs9.txt dkulcs8.txt keno.csv; do
    cmp -s "$data/$f" "$root/usr/share/keno-eletut/minta/$f" || { echo "deb: the sample's $f is not in $data"; exit 1; }
done
# The window names the folder in use (its tooltip), read by the probe of the package test.
probe="$build/tests/libkeno-probe.so"
if [ -f "$probe" ]; then
    (cd / && env -u XDG_CONFIG_HOME -u XDG_DOCUMENTS_DIR HOME="$tmp/home" QT_QPA_PLATFORM=offscreen \
        LD_PRELOAD="$(realpath "$probe")" KENO_PROBE_OUT="$tmp/probe.out" timeout 60 "$root/usr/bin/keno-eletut") \
        || { echo "deb: the program failed under the probe"; exit 1; }
    grep -qxF "window tip: Az adatok mappája: $data" "$tmp/probe.out" \
        || { echo "deb: the window does not name its data folder:"; cat "$tmp/probe.out"; exit 1; }
    echo "deb: the window names its data folder"
fi
listing >"$tmp/after"
diff "$tmp/before" "$tmp/after" || { echo "deb: the program wrote into its own folders"; exit 1; }
echo "deb: the data folder was made in the documents folder; nothing written beside the program"
echo "deb test: passed"
