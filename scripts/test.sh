#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release "$@"
scripts/test-sanitizers.sh "$@"
scripts/test-package.sh
scripts/test-windows.sh
