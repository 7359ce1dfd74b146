#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and any named on the command line
# (what only one preset or script needs), when any is missing: scripts/dependencies.sh [package...]
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev iproute2 nftables
          qt6-base-dev libgl-dev fonts-dejavu-core librsvg2-bin libcli11-dev dpkg-dev zsh
          ansible-core python3-venv openssh-server xvfb dbus at-spi2-core python3-pyatspi "$@")

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
