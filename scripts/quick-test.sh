#!/usr/bin/env bash
# A quick way in for developers: build, then the engine, golden and window
# suites two at a time. The full test command is scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release -L 'engine|golden|window' -j 2 "$@"
