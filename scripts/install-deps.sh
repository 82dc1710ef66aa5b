#!/usr/bin/env bash
# Installs the Debian 12 packages the game, its tools and its tests need; only the missing ones.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config git tzdata
      libsdl2-dev libopenal-dev libcurl4-openssl-dev libsqlite3-dev nlohmann-json3-dev
      libssl-dev libstb-dev libutf8proc-dev libvorbis-dev libcpp-httplib-dev zlib1g-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      xvfb xauth xdotool locales clang-14 libclang-rt-14-dev clang-format-14)
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The number tests read under a locale with a decimal comma.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the de_DE.UTF-8 locale"
  "${sudo_cmd[@]}" localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi
