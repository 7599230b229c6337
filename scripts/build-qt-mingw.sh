#!/usr/bin/env bash
# Builds Qt 6 (Core, Gui, Widgets, Network with its Schannel TLS plugin, Concurrent; shared) for 64-bit Windows, once, from Debian's own qt6-base
# source package with mingw-w64 and Debian's host Qt as its tools, into a cache outside every build
# tree. Later runs find the cache and print its folder at once. Prints the folder on standard
# output; progress goes to standard error.
#   scripts/build-qt-mingw.sh            the Qt folder (building it first when needed)
# KENO_QT_CACHE sets where the caches lie (default ~/.cache/keno-eletut).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
say() { echo "qt-mingw: $*" >&2; }

version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
if [ -z "$version" ]; then
    say "qt6-base-dev is not installed; it gives the version and the host tools"
    exit 1
fi
hash=$(cat "$0" "$toolchain" | sha256sum | cut -c1-12)
base=${KENO_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/keno-eletut}
cache="$base/qt-${version//[^A-Za-z0-9.+]/_}-mingw-$hash"
if [ -f "$cache/.built" ]; then
    echo "$cache"
    exit 0
fi

say "no Qt for Windows in $cache yet: building it from Debian's qt6-base $version source (about 15 minutes, once)"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
# apt-get source needs a deb-src entry for the archive the packages come from.
if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then
    say "adding a deb-src entry for the Debian archive already in use (/etc/apt/sources.list.d/keno-deb-src.sources)"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            | $sudo tee /etc/apt/sources.list.d/keno-deb-src.sources >/dev/null
    else
        grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $sudo tee /etc/apt/sources.list.d/keno-deb-src.list >/dev/null
    fi
    $sudo apt-get update -qq
fi
if ! command -v dpkg-source >/dev/null 2>&1; then
    say "installing dpkg-dev (apt-get source unpacks with it)"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends dpkg-dev >/dev/null
fi

work=$(mktemp -d)
# A build that did not finish leaves no half cache behind.
trap 'rm -rf "$work"; [ -f "$cache/.built" ] || rm -rf "$cache"' EXIT
say "fetching the source package"
(cd "$work" && apt-get source -qq qt6-base >/dev/null 2>&1) || { say "apt-get source qt6-base failed"; exit 1; }
src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -1)
mkdir -p "$cache"
# Qt keeps the path of the toolchain file it was built with: it lives in the cache with it.
cp "$toolchain" "$cache/toolchain.cmake"
say "configuring"
cmake -S "$src" -B "$work/build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$cache/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$cache" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_vulkan=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_network=ON -DFEATURE_schannel=ON -DFEATURE_openssl=OFF -DFEATURE_concurrent=ON \
    -DFEATURE_xml=OFF >"$work/configure.log" 2>&1 || { tail -n 40 "$work/configure.log" >&2; exit 1; }
say "building (ninja, $(nproc) jobs)"
if ! cmake --build "$work/build" --parallel "$(nproc)" >"$work/build.log" 2>&1; then
    mkdir -p "$base" && cp "$work/build.log" "$base/qt-build-failed.log"
    grep -E "error|FAILED" "$work/build.log" | head -n 30 >&2
    say "the build failed; its log is $base/qt-build-failed.log"
    exit 1
fi
say "installing into $cache"
cmake --install "$work/build" >"$work/install.log" 2>&1 || { tail -n 40 "$work/install.log" >&2; exit 1; }
# Its licence texts and where it came from, for the package.
mkdir -p "$cache/licenses"
cp "$src"/LICENSES/*.txt "$cache/licenses/" 2>/dev/null || true
cp "$src"/debian/copyright "$cache/licenses/debian-copyright" 2>/dev/null || true
echo "Qt $version for Windows, built with mingw-w64 from Debian's qt6-base source package $version" > "$cache/licenses/SOURCE.txt"
touch "$cache/.built"
say "done"
echo "$cache"
