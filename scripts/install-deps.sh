#!/usr/bin/env bash
# Installs the Debian 12 packages the game, its tools and its tests need; only the missing ones.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config git tzdata
      libsdl2-dev libopenal-dev libcurl4-openssl-dev libsqlite3-dev nlohmann-json3-dev
      libssl-dev libstb-dev libutf8proc-dev libvorbis-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      xvfb xauth xdotool)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
