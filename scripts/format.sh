#!/usr/bin/env bash
# Formats the C++ sources of the repository with .clang-format.
# Usage: scripts/format.sh          rewrites the files
#        scripts/format.sh --check  only reports files that differ (exit 1)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
if [ "${1:-}" = --check ]; then
  clang-format --dry-run --Werror "${files[@]}"
  echo "format: ${#files[@]} files follow .clang-format"
else
  clang-format -i "${files[@]}"
fi
