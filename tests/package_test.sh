#!/usr/bin/env bash
# Builds the package, unpacks it into a scratch folder and runs the program from there, from
# another working directory, through a symbolic link and after the folder was moved: each time it
# must find its sample files beside itself, load them and scan a combination.
#   package_test.sh BUILD_DIR PROBE_LIBRARY
set -euo pipefail
build=$1
probe=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >/dev/null
mkdir "$tmp/unpacked" "$tmp/elsewhere"
tar xzf "$tmp"/pkg/keno-eletut-*.tar.gz -C "$tmp/unpacked"
folder=$(echo "$tmp"/unpacked/keno-eletut-*)

for f in keno-eletut KENO.OLD dkulcs10.txt dkulcs9.txt dkulcs8.txt keno-eletut.desktop keno-eletut.xpm README.txt; do
    [ -e "$folder/$f" ] || { echo "missing in the package: $f"; exit 1; }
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
    cat "$out" | sed "s|^|$name: |" | head -n 8
    grep -qxF "folder: $(realpath "$expected")" "$out" || { echo "$name: wrong folder"; exit 1; }
    grep -qxF "tooltip:  200" "$out" || { echo "$name: key file not loaded"; exit 1; }
    grep -qxF "label: 3000" "$out" || { echo "$name: history not read"; exit 1; }
    grep -q "^result: \* " "$out" || { echo "$name: no summary row"; exit 1; }
    [ "$(grep -c '^result: ' "$out")" -ge 2 ] || { echo "$name: no hit"; exit 1; }
    if grep -q '^box: ' "$out"; then echo "$name: unexpected message"; exit 1; fi
}

run direct "$folder" "$folder/keno-eletut"
ln -s "$folder/keno-eletut" "$tmp/elsewhere/keno"
run symlink "$folder" "$tmp/elsewhere/keno"
mv "$folder" "$tmp/moved"
run moved "$tmp/moved" "$tmp/moved/keno-eletut"
echo "package test: passed"
