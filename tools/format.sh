#!/usr/bin/env bash
# Formats the tree's C++ sources with the repository's .clang-format (all of them, or the files given).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$#" -gt 0 ]; then
  clang-format -i "$@"
else
  git ls-files -co --exclude-standard | grep -E '\.(cpp|h)$' | xargs -r clang-format -i
fi
