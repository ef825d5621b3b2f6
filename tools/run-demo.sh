#!/usr/bin/env bash
# Sets up, builds and starts a tool against the built-in simulated sensor on 127.0.0.1.
#   tools/run-demo.sh [VarodyneV16]
# The tool runs from its own demo program directory (build/demo/<tool>), whose connection settings
# point at the simulator, so your real settings are never touched.
set -euo pipefail
tool="${1:-VarodyneV16}"
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/tools/packages.sh"
"$top/tools/build.sh"
build="${BUILD_DIR:-$top/build}"
case "$tool" in
  VarodyneV16) srcdir="$build/compensation-scope-16" ;;
  *) echo "unknown tool: $tool" >&2; exit 2 ;;
esac
demo="$build/demo/$tool"
mkdir -p "$demo"
cp -f "$srcdir/$tool" "$srcdir/$tool.uir" "$demo/"
port=$(( 20000 + RANDOM % 20000 ))
"$build/sim/sensor-sim" --tcp "$port" &
sim_pid=$!
trap 'kill $sim_pid 2>/dev/null || true' EXIT
sleep 0.5
# protocol TCP/IP, COM port 1, baud index 1 (19200), server, port
printf '1\n1\n1\n127.0.0.1\n%s\n' "$port" > "$demo/ComSettings.cfg"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting $tool offscreen (set DISPLAY to see its window)." >&2
  export QT_QPA_PLATFORM=offscreen
fi
"$demo/$tool"
