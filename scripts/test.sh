#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
# A compiler cache outside the repository (ccache's own folder): a run after
# the first compiles only what changed, in whatever folder the clone is.
export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release "$@"
scripts/test-sanitizers.sh "$@"
scripts/test-package.sh
scripts/test-windows.sh
