#!/usr/bin/env bash
# Every C++ file in git laid out as clang-format 14 lays it out with the
# repository's .clang-format: the differences are printed, and the test
# fails. Exit 77 (skipped) without clang-format 14 (another version lays
# out otherwise) or outside a git checkout (a source package).
#   check_format.sh path/to/source
set -euo pipefail
cd "$1"
format=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$format" ] || { echo "skipped: clang-format 14 is not installed"; exit 77; }
"$format" --version | grep -q ' version 14\.' || { echo "skipped: $("$format" --version) is not clang-format 14"; exit 77; }
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "skipped: not a git checkout"; exit 77; }
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 "$format" --dry-run -Werror; then
    echo "format them: git ls-files '*.cpp' '*.h' | xargs clang-format -i" >&2
    exit 1
fi
echo "check_format: $(git ls-files '*.cpp' '*.h' | wc -l) files as clang-format 14 lays them out"
