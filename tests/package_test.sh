#!/usr/bin/env bash
# Builds the package, unpacks it into a scratch folder and runs the program from there, from
# another working directory, through a symbolic link and after the folder was moved: each time it
# must find its sample files beside itself (copied there from minta/ at its first start), load
# them and scan a combination.
#   package_test.sh BUILD_DIR PROBE_LIBRARY
set -euo pipefail
build=$1
probe=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cpack --config "$build/CPackConfig.cmake" -G TGZ -B "$tmp/pkg" >/dev/null
mkdir "$tmp/unpacked" "$tmp/elsewhere"
tar xzf "$tmp"/pkg/keno-eletut-*.tar.gz -C "$tmp/unpacked"
folder=$(echo "$tmp"/unpacked/keno-eletut-*)

files="keno-eletut hordozhato.txt minta/KENO.OLD minta/dkulcs10.txt minta/dkulcs9.txt minta/dkulcs8.txt minta/keno.csv keno-eletut.desktop keno-eletut.xpm README.txt OLVASSEL.txt add-to-menu.sh"
for f in $files; do
    [ -e "$folder/$f" ] || { echo "missing in the package: $f"; exit 1; }
done
# No data file at the top: unpacked over a player's folder, the package replaces none of theirs.
for f in KENO.OLD dkulcs10.txt dkulcs9.txt dkulcs8.txt keno.csv; do
    [ ! -e "$folder/$f" ] || { echo "data file at the top of the package: $f"; exit 1; }
done
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$folder/keno-eletut.desktop"
    echo "desktop-file-validate: ok"
fi

# run NAME EXPECTED_FOLDER COMMAND...: the program, driven by the probe, from / as working directory
run() {
    local name=$1 expected=$2
    shift 2
    local out="$tmp/$name.out"
    (cd / && env QT_QPA_PLATFORM=offscreen LD_PRELOAD="$probe" KENO_PROBE_OUT="$out" timeout 60 "$@") \
        || { echo "$name: the program failed (exit $?)"; exit 1; }
    cat "$out" | sed "s|^|$name: |" | head -n 9
    grep -qxF "folder: $(realpath "$expected")" "$out" || { echo "$name: wrong folder"; exit 1; }
    grep -qxF "window tip: Az adatok mappája: $(realpath "$expected")" "$out" || { echo "$name: the window does not name its data folder"; exit 1; }
    grep -qxF "tooltip:  200" "$out" || { echo "$name: key file not loaded"; exit 1; }
    # The copied sample, and the window says so.
    grep -qxF "label: 3000 (minta)" "$out" || { echo "$name: history not read, or not marked as the sample"; exit 1; }
    grep -q "^result: \* " "$out" || { echo "$name: no summary row"; exit 1; }
    [ "$(grep -c '^result: ' "$out")" -ge 2 ] || { echo "$name: no hit"; exit 1; }
    if grep -q '^box: ' "$out"; then echo "$name: unexpected message"; exit 1; fi
}

run direct "$folder" "$folder/keno-eletut"
ln -s "$folder/keno-eletut" "$tmp/elsewhere/keno"
run symlink "$folder" "$tmp/elsewhere/keno"
mv "$folder" "$tmp/moved"
run moved "$tmp/moved" "$tmp/moved/keno-eletut"
# A staged install: DESTDIR goes in front of the prefix once.
DESTDIR="$tmp/stage" cmake --install "$build" --prefix /opt/keno >/dev/null
for f in $files; do
    [ -e "$tmp/stage/opt/keno/$f" ] || { echo "missing in the DESTDIR install: $f"; exit 1; }
done
[ "$(find "$tmp/stage" -name keno-eletut -type f | wc -l)" -eq 1 ] || { echo "DESTDIR install laid out twice"; exit 1; }
echo "DESTDIR install: ok"

# The user's folder survives a new install and a new package unpacked over it: data files and
# saved lists stay as they are, the program is replaced, and no sample data joins a user's own
# file of another case, not even when the program starts.
app="$tmp/user"
cmake --install "$build" --prefix "$app" >/dev/null
printf '   1 01 02\r\n' > "$app/Keno.old"
printf 'own rows\r\n' > "$app/dkulcs10.txt"
printf 'saved\r\n' > "$app/lista001.txt"
printf 'old program' > "$app/keno-eletut"
before=$(cd "$app" && cat Keno.old dkulcs10.txt lista001.txt | md5sum)
cmake --install "$build" --prefix "$app" >/dev/null
tar xzf "$tmp"/pkg/keno-eletut-*.tar.gz -C "$tmp" && cp -a "$tmp"/keno-eletut-*/. "$app"/
(cd / && env QT_QPA_PLATFORM=offscreen LD_PRELOAD="$probe" KENO_PROBE_OUT="$tmp/user.out" timeout 60 "$app/keno-eletut") || true
after=$(cd "$app" && cat Keno.old dkulcs10.txt lista001.txt | md5sum)
[ "$before" = "$after" ] || { echo "a new install changed the user's files"; exit 1; }
[ ! -e "$app/KENO.OLD" ] && [ ! -e "$app/dkulcs9.txt" ] || { echo "sample data added beside the user's files"; exit 1; }
cmp -s "$app/keno-eletut" "$build/keno-eletut" || { echo "the program was not replaced"; exit 1; }
echo "reinstall keeps the user's files: ok"
echo "package test: passed"
