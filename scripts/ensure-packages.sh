#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# As root it runs apt-get itself; otherwise it prints the exact command and stops.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libxcb1-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-material-design-icons-iconfont fonts-dejavu-core fonttools
    xvfb xauth trayer xcompmgr x11-utils xdotool imagemagick
    desktop-file-utils appstream lintian clang-format python3
    clang-14 lld-14 llvm-14 libobjc-12-dev
    libx11-dev libxi-dev libxss-dev
    dbus dbus-daemon libglib2.0-bin python3-dbusmock umockdev libumockdev-dev upower
    gsettings-desktop-schemas
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    bash -c "$cmd"
else
    echo "Missing Debian packages. Run as root:"
    echo "  sudo sh -c '$cmd'"
    exit 1
fi
