#!/usr/bin/env bash
# The whole suite again, built by clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, plus the script fuzzer replaying its corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake --preset asan >/dev/null
cmake --build --preset asan
# The small internet's games through a port forwarded by hand, a blackout
# and a new port play the runner's code that the network tests here play
# already; only the routers' cases are new to the sanitizers.
SMALL_INTERNET_CASES=${SMALL_INTERNET_CASES:-upnp natpmp cgnat-miniupnpd cgnat quit} ctest --preset asan --parallel "$(nproc)" "$@"
