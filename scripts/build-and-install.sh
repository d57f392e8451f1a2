#!/usr/bin/env bash
# Command 1: packages, a Release build, and the plug-in bundle installed into ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build_dir=${ZELL_BUILD_DIR:-build/release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELL_BUILD_TESTS=OFF -DZELL_BUILD_BENCH=OFF
cmake --build "$build_dir"
cmake --install "$build_dir"
