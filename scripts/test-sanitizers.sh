#!/usr/bin/env bash
# The whole suite again, built by clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, plus the script fuzzer replaying its corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan "$@"
