#!/usr/bin/env bash
# Installs the Debian and npm packages the build and the tests need, only those that are missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache git
    juce-modules-source
    libfreetype-dev libfontconfig1-dev libpng-dev libjpeg-dev zlib1g-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxtst-dev libasound2-dev libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth
    fonts-inter fonts-roboto-unhinted woff2
    clang-format
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The lettering font comes from the npm registry, into a folder of the source tree that CMake looks in
# (resources/CMakeLists.txt); ZELL_DEPS_DIR moves it for both.
deps_dir=${ZELL_DEPS_DIR:-$(cd "$(dirname "$0")/.." && pwd)/.deps}
sedgwick_package=@fontsource/sedgwick-ave-display
sedgwick_version=5.3.0
if [ ! -f "$deps_dir/node_modules/$sedgwick_package/files/sedgwick-ave-display-latin-400-normal.woff2" ]; then
    if ! command -v npm >/dev/null 2>&1; then
        echo "Installing: npm"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends npm
    fi
    echo "Installing: $sedgwick_package@$sedgwick_version into $deps_dir"
    mkdir -p "$deps_dir"
    npm install --prefix "$deps_dir" --no-save --no-audit --no-fund --no-package-lock \
        "$sedgwick_package@$sedgwick_version"
fi
