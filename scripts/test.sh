#!/usr/bin/env bash
# Builds everything and runs the whole test suite. Each stage's time is said
# as it ends, and all of them again at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

times=()
# Runs a stage (a name, then the command) and notes its time, failed or not.
stage() {
    local name=$1 start=$SECONDS status=0
    shift
    "$@" || status=$?
    times+=("$(printf 'stage %-14s %5d s%s' "$name" $((SECONDS - start)) "$([ $status -eq 0 ] || echo ", failed ($status)")")")
    echo "test.sh: ${times[-1]}"
    if [ $status -ne 0 ]; then
        printf 'test.sh: %s\n' "${times[@]}"
        exit $status
    fi
}
# A compiler cache outside the repository (ccache's own folder): a run after
# the first compiles only what changed, in whatever folder the clone is.
export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
# Inside a stage a failed command does not stop the script by itself.
nativeBuild() { cmake --preset release >/dev/null && cmake --build --preset release; }
stage set-up scripts/install-deps.sh test
stage native-build nativeBuild
# The suites two at a time (a core each): the ones on the clock leave room
# for a loaded machine.
stage ctest ctest --preset release --parallel "$(nproc)" "$@"
stage sanitizers scripts/test-sanitizers.sh "$@"
stage package scripts/test-package.sh
stage windows scripts/test-windows.sh
printf 'test.sh: %s\n' "${times[@]}"
