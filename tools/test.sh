#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite (offscreen panels, simulated sensor).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/tools/packages.sh"
"$top/tools/build.sh"
build="${BUILD_DIR:-$top/build}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j 4 --timeout 300
