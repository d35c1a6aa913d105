#!/usr/bin/env bash
# Builds the game's Debian package and prints its path:
#   build/package/poyonpa_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
rm -f build/package/poyonpa_*.deb
cmake --workflow --preset package >&2
ls build/package/poyonpa_*.deb
