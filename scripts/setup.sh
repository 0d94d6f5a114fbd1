#!/usr/bin/env bash
# Installs what the build and the tests need (Debian 12 packages), then configures and builds.
# Usage: scripts/setup.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    fonts-liberation fonts-dejavu-core
    xvfb xauth xdotool x11-utils imagemagick libx11-dev openbox
    libbenchmark-dev googletest
    librsvg2-bin desktop-file-utils appstream dpkg-dev
    dbus-daemon dbus-bin at-spi2-core python3-dbus
    clang-14 libclang-rt-14-dev llvm
)

missing=()
for p in "${packages[@]}"; do
    if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# ---- locales the tests run under ----
# The window, chart, action, session and end-to-end tests run under ru_RU.UTF-8, and the
# `locale` label reruns them under the others: each must be generated, or those tests fail.
test_locales=(ru_RU.UTF-8 de_DE.UTF-8 fr_FR.UTF-8 de_CH.UTF-8 en_US.UTF-8)
missing_locales=()
for l in "${test_locales[@]}"; do
    # locale -a spells them in lower case without the dash: ru_RU.utf8
    locale -a 2>/dev/null | grep -qix "${l%%.*}.utf8" || missing_locales+=("$l")
done
if [ ${#missing_locales[@]} -gt 0 ]; then
    echo "Generating locales: ${missing_locales[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    if [ "$(dpkg-query -W -f='${Status}' locales 2>/dev/null)" != "install ok installed" ]; then
        "${sudo_cmd[@]}" apt-get update -qq
        DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends locales
    fi
    for l in "${missing_locales[@]}"; do
        # the line as Debian ships it, commented out: "# ru_RU.UTF-8 UTF-8"
        if grep -q "^# *${l//./\.} UTF-8" /etc/locale.gen; then
            "${sudo_cmd[@]}" sed -i "s/^# *\(${l//./\.} UTF-8\)/\1/" /etc/locale.gen
        elif ! grep -q "^${l//./\.} UTF-8" /etc/locale.gen; then
            echo "$l UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
        fi
    done
    "${sudo_cmd[@]}" locale-gen
fi
# ---- end of the locales ----

build_dir=${1:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" --parallel "$(nproc)"
