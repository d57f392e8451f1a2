#!/usr/bin/env bash
# Command 2: packages, a build of everything, and every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build_dir=${ZELL_BUILD_DIR:-build/ci}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELL_BUILD_TESTS=ON -DZELL_BUILD_BENCH=ON "$@"
cmake --build "$build_dir" ${ZELL_JOBS:+-j "$ZELL_JOBS"}
# Editor and host tests run each on a virtual X server of their own (tests/support); the rest go
# under one, large enough for the editor at 200 %. A test passes the first time or the run fails.
xvfb-run -a -s "-screen 0 2560x1600x24" \
    ctest --test-dir "$build_dir" --output-on-failure --timeout 600 -j "${ZELL_JOBS:-$(nproc)}"
