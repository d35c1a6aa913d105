#!/usr/bin/env bash
# Builds SDL 2 for 64-bit Windows (MinGW-w64, one DLL) from Debian's own
# libsdl2 source package, at the version of the host's libsdl2-dev, once,
# into a cache folder outside the repository, and prints that folder. A
# second run with the folder present does nothing.
#
# Only what the game's pads need: events, joysticks and game controllers
# (with HIDAPI, XInput and DirectInput, SDL's ways to pads on Windows),
# threads and timers. No audio, rendering, haptics or the like.
#
# The cache is ${POYONPA_CACHE:-${XDG_CACHE_HOME:-~/.cache}/poyonpa}; its
# folder's name carries the source version, the compiler's version and a hash
# of the build options and the toolchain file, so a change to any of them
# builds anew. Remove the folder to clear it.
#
# Progress goes to standard error; the folder alone to standard output.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
say() { printf 'sdl-windows: %s\n' "$*" >&2; }
# shellcheck source=debian-source.sh
source scripts/debian-source.sh

mingw=x86_64-w64-mingw32
cc=$mingw-gcc-posix
host_sdl_version=$(dpkg-query -W -f='${source:Version}' libsdl2-dev 2>/dev/null || true)
[[ -n $host_sdl_version ]] || { say "libsdl2-dev is not installed (scripts/install-deps.sh test)"; exit 1; }
command -v "$cc" >/dev/null || { say "$cc is missing (scripts/install-deps.sh test)"; exit 1; }
gcc_version=$("$cc" -dumpfullversion)

options=(
    -DCMAKE_BUILD_TYPE=Release
    -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
    -DSDL_EVENTS=ON -DSDL_JOYSTICK=ON -DSDL_HIDAPI=ON -DSDL_XINPUT=ON -DSDL_THREADS=ON -DSDL_TIMERS=ON
    -DSDL_LOADSO=ON -DSDL_ATOMIC=ON -DSDL_CPUINFO=ON -DSDL_FILE=ON -DSDL_SENSOR=ON
    # DirectX's headers bring DirectInput, SDL's way to older pads.
    -DSDL_DIRECTX=ON
    # SDL's table of its own calls names the Windows video driver's, so the
    # driver is built; the game never starts it.
    -DSDL_VIDEO=ON -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF
    -DSDL_AUDIO=OFF -DSDL_RENDER=OFF -DSDL_HAPTIC=OFF -DSDL_POWER=OFF
    -DSDL_FILESYSTEM=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF
)

key=$( { printf '%s\n' "${options[@]}"; cat cmake/mingw-w64-x86_64.cmake; } | sha256sum | cut -c1-12)
cache_root=${POYONPA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/poyonpa}
prefix=$cache_root/sdl-$host_sdl_version-mingw-gcc$gcc_version-$key
if [[ -f $prefix/.complete ]]; then
    say "cached: $prefix"
    echo "$prefix"
    exit 0
fi

say "[1/4] source: libsdl2 $host_sdl_version"
work=$cache_root/sdl-build-$key
rm -rf "$work"
mkdir -p "$work"
debian_source "libsdl2=$host_sdl_version" "$work" sdl-windows || exit 1
src=$work/src

say "[2/4] configure"
cmake -S "$src" -B "$work/build" -G Ninja \
    --toolchain "$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    "${options[@]}" >"$work/configure.log" 2>&1 || { tail -n 60 "$work/configure.log" >&2; exit 1; }

say "[3/4] build"
cmake --build "$work/build" --parallel "$(nproc)" >"$work/build.log" 2>&1 ||
    { grep -B2 -A12 -m 3 'error' "$work/build.log" >&2 || tail -n 40 "$work/build.log" >&2; exit 1; }

say "[4/4] install"
rm -rf "$prefix"
cmake --install "$work/build" --strip >"$work/install.log" 2>&1 || { tail -n 30 "$work/install.log" >&2; exit 1; }
# SDL's own licence, and Debian's list of every licence in its source.
cp "$src/LICENSE.txt" "$prefix/SDL2-LICENSE.txt"
cp "$src/debian/copyright" "$prefix/SDL2-copyright.txt"
printf '%s\n' "libsdl2 $host_sdl_version" "$cc $gcc_version" "${options[@]}" >"$prefix/build-options.txt"
touch "$prefix/.complete"
rm -rf "$work"
say "done in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s: $prefix"
echo "$prefix"
