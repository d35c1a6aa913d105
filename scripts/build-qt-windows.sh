#!/usr/bin/env bash
# Builds a small Qt for 64-bit Windows (MinGW-w64, as DLLs) from Debian's own
# qt6-base source package, once, into a cache folder outside the repository,
# and prints that folder. A second run with the folder present does nothing.
#
# The cache is ${POYONPA_CACHE:-${XDG_CACHE_HOME:-~/.cache}/poyonpa}; its
# folder's name carries the source version, the compiler's version and a hash
# of the build options and patches, so a change to any of them builds anew.
# Remove the folder to clear it.
#
# Progress goes to standard error; the folder alone to standard output.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
say() { printf 'qt-windows: %s\n' "$*" >&2; }
# shellcheck source=debian-source.sh
source scripts/debian-source.sh

mingw=x86_64-w64-mingw32
cxx=$mingw-g++-posix
host_qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null || true)
[[ -n $host_qt_version ]] || { say "qt6-base-dev is not installed (scripts/install-deps.sh test)"; exit 1; }
command -v "$cxx" >/dev/null || { say "$cxx is missing (scripts/install-deps.sh test)"; exit 1; }
gcc_version=$("$cxx" -dumpfullversion)

# Only what the game uses: Core, Gui, Widgets, Network (plain UDP, no TLS), the
# Windows platform plugin and the Windows styles. Qt's moc, rcc and uic come from the host's Qt of the same
# version. Tablet events are off because Debian's source drops the Wintab
# header. Without Direct2D, Qt 6.4's Windows plugin would still reach for the
# DirectWrite 3 font database, which is built only with Direct2D: fonts go
# through GDI.
options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DQT_GENERATE_SBOM=OFF
    -DFEATURE_testlib=OFF
    -DFEATURE_network=ON -DINPUT_openssl=no -DFEATURE_schannel=OFF -DFEATURE_gssapi=OFF -DFEATURE_libproxy=OFF
    -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_dbus=OFF
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF
    -DFEATURE_icu=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF
    -DFEATURE_mimetype_database=OFF -DFEATURE_tabletevent=OFF
    -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF -DFEATURE_sql_sqlite=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
    -DFEATURE_freetype=OFF -DFEATURE_fontconfig=OFF
    -DFEATURE_zstd=OFF -DFEATURE_brotli=OFF -DFEATURE_glib=OFF
    -DFEATURE_sharedmemory=ON
)
patches=(packaging/windows/qt-patches/*.patch)
[[ -e ${patches[0]} ]] || patches=()

key=$( { printf '%s\n' "${options[@]}"; cat "${patches[@]}" /dev/null cmake/mingw-w64-x86_64.cmake; } | sha256sum | cut -c1-12)
cache_root=${POYONPA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/poyonpa}
prefix=$cache_root/qt-$host_qt_version-mingw-gcc$gcc_version-$key
if [[ -f $prefix/.complete ]]; then
    say "cached: $prefix"
    echo "$prefix"
    exit 0
fi

say "[1/5] source: qt6-base $host_qt_version"
work=$cache_root/qt-build-$key
rm -rf "$work"
mkdir -p "$work"
debian_source "qt6-base=$host_qt_version" "$work" qt-windows || exit 1
src=$work/src

say "[2/5] patches: ${#patches[@]}"
for p in "${patches[@]}"; do
    say "  $(basename "$p")"
    patch -d "$src" -p1 --forward --batch <"$p" >&2
done

say "[3/5] configure"
cmake -S "$src" -B "$work/build" -G Ninja \
    --toolchain "$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake \
    "${options[@]}" >"$work/configure.log" 2>&1 || { tail -n 60 "$work/configure.log" >&2; exit 1; }

say "[4/5] build (the longest part; its whole output in $work/build.log)"
# Qt's own warnings would drown the log: a line every 50 steps instead.
if ! cmake --build "$work/build" --parallel "$(nproc)" 2>&1 | tee "$work/build.log" |
    awk -F'[][/]' '/^\[[0-9]+\/[0-9]+\]/ { if ($2 % 50 == 0 || $2 == $3) { print "qt-windows:   " $2 "/" $3; fflush() } }' >&2; then
    grep -B2 -A12 -m 3 'error' "$work/build.log" >&2 || tail -n 40 "$work/build.log" >&2
    exit 1
fi

say "[5/5] install"
rm -rf "$prefix"
cmake --install "$work/build" >"$work/install.log" 2>&1 || { tail -n 30 "$work/install.log" >&2; exit 1; }
cp "$src/LICENSES/LGPL-3.0-only.txt" "$src/LICENSES/GPL-3.0-only.txt" "$prefix/" 2>/dev/null || true
printf '%s\n' "qt6-base $host_qt_version" "$cxx $gcc_version" "${options[@]}" >"$prefix/build-options.txt"
touch "$prefix/.complete"
rm -rf "$work"
say "done in $(( (SECONDS - started) / 60 )) min $(( (SECONDS - started) % 60 )) s: $prefix"
echo "$prefix"
