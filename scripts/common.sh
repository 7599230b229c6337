# Shared by run.sh and test.sh: install what the build needs, configure and build.
# Sourced, not run.

KENO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KENO_BUILD="$KENO_ROOT/build"
# The program's own folder, where the user's files live; no build step deletes it.
KENO_APP="$KENO_ROOT/keno-eletut"

# Debian packages the build and the tests need; the commands are how to tell they are there.
# qt6-translations-l10n holds Qt's own texts in Hungarian (qtbase_hu.qm), which the program loads.
keno_packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev libgtest-dev fonts-dejavu-core desktop-file-utils strace
    qt6-translations-l10n)

keno_missing_packages() {
    local missing=() p
    for p in "${keno_packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    printf '%s\n' "${missing[@]}"
}

keno_install() {
    local missing
    mapfile -t missing < <(keno_missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    [ -z "${missing[0]}" ] && return 0
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "Missing packages: ${missing[*]} (install them; this machine has no apt-get)" >&2
        return 1
    fi
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
            echo "Missing packages: ${missing[*]}; run as root or install sudo" >&2
            return 1
        fi
    fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq || return 1
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || return 1
}

# keno_build PRESET [--target NAME]... [cmake options...]: configure with the preset
# (CMakePresets.json) and the options given, then build what changed: the targets named, or
# everything. Configuring again every time is quick, and options given later are never ignored; a
# build folder made from another source tree is made anew.
keno_build() {
    local preset=$1 dir
    shift
    local targets=() options=()
    while [ $# -gt 0 ]; do
        if [ "$1" = --target ] && [ $# -ge 2 ]; then
            targets+=(--target "$2")
            shift 2
        else
            options+=("$1")
            shift
        fi
    done
    case $preset in
        default) dir="$KENO_ROOT/build" ;;
        *) dir="$KENO_ROOT/build-$preset" ;;
    esac
    if [ -f "$dir/CMakeCache.txt" ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$KENO_ROOT" "$dir/CMakeCache.txt"; then
        echo "Configuring $dir anew: it was made from another source tree"
        rm -rf "$dir"
    fi
    (cd "$KENO_ROOT" && cmake --preset "$preset" ${options[@]+"${options[@]}"} >/dev/null) || return 1
    (cd "$KENO_ROOT" && cmake --build --preset "$preset" --parallel "$(nproc 2>/dev/null || echo 2)" ${targets[@]+"${targets[@]}"}) || return 1
}

# keno_lay_out BUILD_DIR FOLDER: the program files into FOLDER, replacing older ones; the sample
# data only when none of the data files is there yet (the install step decides that). A failed
# install stops with its message.
keno_lay_out() {
    local log
    if ! log=$(cmake --install "$1" --prefix "$2" 2>&1); then
        printf '%s\n' "$log" >&2
        echo "Installing the program into $2 failed." >&2
        return 1
    fi
    printf '%s\n' "$log" | grep -v -e '^-- Up-to-date' -e '^-- Installing' -e '^-- Install configuration' || true
}
