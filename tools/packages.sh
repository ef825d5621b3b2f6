#!/usr/bin/env bash
# Installs the Debian 12 packages the suite builds and tests with (skipped when all are present),
# and makes the German locale (decimal comma) that the tests run the programs under.
set -euo pipefail
PACKAGES=(build-essential cmake ninja-build pkg-config
          qt6-base-dev qt6-serialport-dev libqcustomplot-dev libeigen3-dev libsodium-dev
          libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core locales)
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi
if ! locale -a 2>/dev/null | grep -qixE 'de_DE\.utf-?8'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
