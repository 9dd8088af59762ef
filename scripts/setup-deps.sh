#!/usr/bin/env bash
# Installs every Debian package Tolvex needs to build, run and test.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6
  # The window tests queue keys the way the window system does.
  qt6-base-private-dev
  libgl-dev
  libicu-dev zlib1g-dev libzip-dev libpugixml-dev
  qtkeychain-qt6-dev
  gnome-keyring libsecret-1-0 dbus-daemon
  libpoppler-qt6-dev poppler-utils libqpdf-dev
  fonts-courier-prime fontconfig
  # Scripts Courier Prime lacks are printed in these: DejaVu for Latin, Greek and Cyrillic,
  # WenQuanYi Micro Hei for Chinese, Japanese kana and Korean Hangul in one small package.
  fonts-dejavu-core fonts-wqy-microhei
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
  libespeak-ng-dev espeak-ng python3 qt6-multimedia-dev
  desktop-file-utils libxml2-utils shared-mime-info
  python3-onnx
  libhunspell-dev hunspell-en-us
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's Courier Prime files do not tell their faces apart; teach fontconfig which is which
# (see the file's comment), then rescan once.
font_rules="$(dirname "$0")/fontconfig/60-tolvex-courier-prime.conf"
installed_rules=/etc/fonts/conf.d/60-tolvex-courier-prime.conf
if ! cmp -s "$font_rules" "$installed_rules"; then
  $SUDO install -m 644 "$font_rules" "$installed_rules"
  $SUDO fc-cache -f >/dev/null
fi

# ONNX Runtime for the neural voices comes from the npm registry, not from Debian.
bash "$(dirname "$0")/setup-onnxruntime.sh"
