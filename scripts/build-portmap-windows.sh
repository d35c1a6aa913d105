#!/usr/bin/env bash
# Builds the two port-mapping libraries for 64-bit Windows (MinGW-w64, static)
# once, into a cache folder outside the repository, and prints that folder. A
# second run with the folder present does nothing.
#   miniupnpc (UPnP IGD): Debian's own source package, at the version of the
#     host's libminiupnpc-dev, with Debian's patches;
#   libnatpmp (NAT-PMP): the upstream release that Debian 13 packages, Debian
#     12's source (20150609) being no longer to be had from the archive (its
#     tarballs are gone, only its .dsc is left). The tarball is fetched by
#     apt's own downloader and checked against the SHA-256 that Debian's
#     signed source index gives for it, pinned below. Its calls are those of
#     20150609, which the game links on Linux.
# Only the libraries: their few C files compiled straight with the cross
# compiler (through a small Ninja file) and put in archives with ar. Neither
# upstream build fits a cross-build as it is: miniupnpc's MinGW makefile runs
# a Windows program to write a header, its CMake leaves the version out of
# that header, and libnatpmp's CMake always builds its programs and installs
# nothing.
#
# The cache is ${POYONPA_CACHE:-${XDG_CACHE_HOME:-~/.cache}/poyonpa}; its
# folder's name carries both versions, the compiler's version and a hash of
# this script (the flags and the pinned tarball are in it), so a change to any
# of them builds anew. A folder left half-made is made again. Remove the
# folder to clear it.
#
# Progress goes to standard error; the folder alone to standard output.
set -euo pipefail
script=$(realpath "$0")
cd "$(dirname "$0")/.."
started=$SECONDS
say() { printf 'portmap-windows: %s\n' "$*" >&2; }
# shellcheck source=debian-source.sh
source scripts/debian-source.sh

mingw=x86_64-w64-mingw32
cc=$mingw-gcc-posix
ar=$mingw-ar
miniupnpc_version=$(dpkg-query -W -f='${source:Version}' libminiupnpc-dev 2>/dev/null || true)
[[ -n $miniupnpc_version ]] || { say "libminiupnpc-dev is not installed (scripts/install-deps.sh play)"; exit 1; }
command -v "$cc" >/dev/null || { say "$cc is missing (scripts/install-deps.sh test)"; exit 1; }
command -v "$ar" >/dev/null || { say "$ar is missing (scripts/install-deps.sh test)"; exit 1; }
gcc_version=$("$cc" -dumpfullversion)

natpmp_version=20230423
natpmp_tarball=libnatpmp_$natpmp_version.orig.tar.gz
natpmp_pool=pool/main/libn/libnatpmp
natpmp_sha256=0684ed2c8406437e7519a1bd20ea83780db871b3a3a5d752311ba3e889dbfc70

# Windows 10 and later, as for the game's Qt.
common_flags=(-Os -Wall -DNDEBUG -D_WIN32_WINNT=0x0A00)
miniupnpc_flags=(-DMINIUPNP_STATICLIB)
miniupnpc_sources=(
    addr_is_reserved.c connecthostport.c igd_desc_parse.c minisoap.c minissdpc.c
    miniupnpc.c miniwget.c minixml.c portlistingparse.c receivedata.c
    upnpcommands.c upnpdev.c upnperrors.c upnpreplyparse.c
)
miniupnpc_headers=(
    igd_desc_parse.h miniupnpc.h miniupnpc_declspec.h miniupnpctypes.h miniwget.h
    portlistingparse.h upnpcommands.h upnpdev.h upnperrors.h upnpreplyparse.h
)
natpmp_flags=(-DWIN32 -DNATPMP_STATICLIB -DENABLE_STRNATPMPERR)
natpmp_sources=(natpmp.c getgateway.c wingettimeofday.c)

key=$(sha256sum "$script" | cut -c1-12)
cache_root=${POYONPA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/poyonpa}
prefix=$cache_root/portmap-miniupnpc$miniupnpc_version-natpmp$natpmp_version-mingw-gcc$gcc_version-$key
cached() { [[ -f $prefix/.complete ]] && say "cached: $prefix" && echo "$prefix"; }
cached && exit 0
# One build at a time: a second run waits, then finds the first one's folder.
mkdir -p "$cache_root"
exec 9>"$cache_root/portmap-$key.lock"
flock 9
cached && exit 0

say "[1/3] sources: miniupnpc $miniupnpc_version, libnatpmp $natpmp_version"
work=$cache_root/portmap-build-$key
rm -rf "$work"
mkdir -p "$work"
mkdir "$work/miniupnpc"
debian_source "miniupnpc=$miniupnpc_version" "$work/miniupnpc" portmap-windows || exit 1
# apt's own downloader, from the Debian archive the system already uses, and
# only with the pinned hash.
archive=$(apt-get indextargets --format '$(REPO_URI)' 'Label: Debian' 'Created-By: Packages' | sort -u | head -n 1)
[[ -n $archive ]] || { say "no Debian archive among apt's sources"; exit 1; }
/usr/lib/apt/apt-helper download-file "$archive$natpmp_pool/$natpmp_tarball" "$work/$natpmp_tarball" \
    "SHA256:$natpmp_sha256" >"$work/natpmp-source.log" 2>&1 || { cat "$work/natpmp-source.log" >&2; exit 1; }
mkdir "$work/libnatpmp"
tar -xzf "$work/$natpmp_tarball" -C "$work/libnatpmp" --strip-components=1

say "[2/3] build"
miniupnpc=$work/miniupnpc/src
natpmp=$work/libnatpmp
# What upstream's script writes into it on the machine that builds; here the
# machine it runs on.
mkdir "$work/generated"
sed -e 's|OS_STRING ".*"|OS_STRING "MSWindows"|' \
    -e "s|MINIUPNPC_VERSION_STRING \".*\"|MINIUPNPC_VERSION_STRING \"$(cat "$miniupnpc/VERSION")\"|" \
    "$miniupnpc/miniupnpcstrings.h.in" >"$work/generated/miniupnpcstrings.h"
# A small Ninja file: two compilers at a time, its output to the log.
{
    printf 'rule cc\n  command = %s $flags -c $in -o $out\n' "$cc ${common_flags[*]}"
    printf 'rule ar\n  command = rm -f $out && %s rcs $out $in\n' "$ar"
    library() { # name, source folder, flags, sources...
        local name=$1 folder=$2 flags=$3 objects=()
        shift 3
        for source in "$@"; do
            printf 'build %s: cc %s\n  flags = %s\n' "objects/$name/${source%.c}.o" "$folder/$source" "$flags"
            objects+=("objects/$name/${source%.c}.o")
        done
        printf 'build lib%s.a: ar %s\n' "$name" "${objects[*]}"
    }
    library miniupnpc "$miniupnpc/src" "${miniupnpc_flags[*]} -I$miniupnpc/include -I$work/generated" "${miniupnpc_sources[@]}"
    library natpmp "$natpmp" "${natpmp_flags[*]}" "${natpmp_sources[@]}"
} >"$work/build.ninja"
ninja -C "$work" -j 2 >"$work/build.log" 2>&1 || { grep -A12 -m 3 'error' "$work/build.log" >&2 || tail -n 40 "$work/build.log" >&2; exit 1; }

say "[3/3] install"
rm -rf "$prefix"
mkdir -p "$prefix/include/miniupnpc" "$prefix/lib"
for header in "${miniupnpc_headers[@]}"; do cp "$miniupnpc/include/$header" "$prefix/include/miniupnpc/"; done
cp "$natpmp/natpmp.h" "$natpmp/natpmp_declspec.h" "$prefix/include/"
cp "$work/libminiupnpc.a" "$work/libnatpmp.a" "$prefix/lib/"
# Both are BSD-licensed: the game ships their notices.
cp "$miniupnpc/LICENSE" "$prefix/miniupnpc-LICENSE.txt"
cp "$miniupnpc/debian/copyright" "$prefix/miniupnpc-copyright.txt"
cp "$natpmp/LICENSE" "$prefix/libnatpmp-LICENSE.txt"
printf '%s\n' "miniupnpc $miniupnpc_version" "libnatpmp $natpmp_version ($natpmp_sha256)" "$cc $gcc_version" \
    "${common_flags[@]}" "miniupnpc: ${miniupnpc_flags[*]}" "libnatpmp: ${natpmp_flags[*]}" >"$prefix/build-options.txt"
touch "$prefix/.complete"
rm -rf "$work"
say "done in $((SECONDS - started)) s: $prefix"
echo "$prefix"
