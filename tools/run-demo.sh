#!/usr/bin/env bash
# Sets up, builds and starts a tool against the built-in simulated sensor on 127.0.0.1.
#   tools/run-demo.sh [VarodyneV16|VarodyneV10|QvHuex3V63|QuillmoteV30]
# The tool runs from its own demo program directory (build/demo/<tool>), whose connection settings
# point at the simulator, so your real settings are never touched. VarodyneV16, VarodyneV10 and
# QvHuex3V63 reach the simulator over TCP; QuillmoteV30, which speaks serial only, through a
# pseudo-terminal linked as COM1. For QvHuex3V63 the simulator plays a colour sensor with four taught
# colours and a colour that moves through them; it sends data frames by itself once a second while
# the triggered recorder has switched that on.
# The demo directory also gets sample files made by build/tools/demo-samples, so the main job can be
# tried at once: a temperature run DemoRun.dat for VarodyneV16 (LOAD DATA FILE, then SEND), an
# update INI file IniFile.ini with its S-record files P_DEMO.S19 and DEMO.S19 for QuillmoteV30
# (READ FIRMWARE, then ARM QUILLMOTE); for VarodyneV10 an equation file DemoEquation.equ (LOAD
# EQUATION, then SEND). The tool starts in the demo directory, so its file dialogues open there.
set -euo pipefail
tool="${1:-VarodyneV16}"
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/tools/packages.sh"
"$top/tools/build.sh"
build="${BUILD_DIR:-$top/build}"
case "$tool" in
  VarodyneV16) srcdir="$build/compensation-scope-16" ;;
  VarodyneV10) srcdir="$build/compensation-scope-10" ;;
  QvHuex3V63) srcdir="$build/colour-scope" ;;
  QuillmoteV30) srcdir="$build/loader" ;;
  *) echo "unknown tool: $tool (VarodyneV16, VarodyneV10, QvHuex3V63 or QuillmoteV30)" >&2; exit 2 ;;
esac
demo="$build/demo/$tool"
mkdir -p "$demo"
cp -f "$srcdir/$tool" "$srcdir/$tool.uir" "$demo/"
case "$tool" in
  VarodyneV16|QuillmoteV30) "$build/tools/demo-samples" "$tool" "$demo" ;;
esac
if [ "$tool" = QuillmoteV30 ]; then
  cp -f "$srcdir/quillmote-password" "$demo/"
  "$build/sim/sensor-sim" --pty "$demo" --com 1 &
elif [ "$tool" = VarodyneV10 ]; then
  cp -f "$srcdir/Qv.bmp" "$demo/"
  # red, green, blue: x^4, x^3, x^2, x, constant of gently drifting channels
  printf '%s\n' 0 2.1e-05 -0.012 2.5 1800  0 2.1e-05 -0.008 1.7 1950  0 2.1e-05 -0.004 0.9 2100 \
    > "$demo/DemoEquation.equ"
  port=$(( 20000 + RANDOM % 20000 ))
  "$build/sim/sensor-sim" --tcp "$port" --version "QV-HUEX3 V6.3 TEMP-COMP" &
  # protocol TCP/IP, COM port 1, server, port
  printf '1\n1\n127.0.0.1\n%s\n' "$port" > "$demo/ComSettings.cfg"
elif [ "$tool" = QvHuex3V63 ]; then
  # the logo picture and a start-up table file, when the build puts them beside the program
  for extra in Qv.bmp StartupFile.cfg; do
    if [ -f "$srcdir/$extra" ]; then cp -f "$srcdir/$extra" "$demo/"; fi
  done
  port=$(( 20000 + RANDOM % 20000 ))
  "$build/sim/sensor-sim" --tcp "$port" --colour --auto-interval 1 &
  # protocol TCP/IP, COM port 1, server, port
  printf '1\n1\n127.0.0.1\n%s\n' "$port" > "$demo/ComSettings.cfg"
else
  port=$(( 20000 + RANDOM % 20000 ))
  "$build/sim/sensor-sim" --tcp "$port" &
  # protocol TCP/IP, COM port 1, baud index 1 (19200), server, port
  printf '1\n1\n1\n127.0.0.1\n%s\n' "$port" > "$demo/ComSettings.cfg"
fi
sim_pid=$!
trap 'kill $sim_pid 2>/dev/null || true' EXIT
sleep 0.5
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting $tool offscreen (set DISPLAY to see its window)." >&2
  export QT_QPA_PLATFORM=offscreen
fi
cd "$demo"
"$demo/$tool"
