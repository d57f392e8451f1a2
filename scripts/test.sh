#!/usr/bin/env bash
# Command 2: packages, a build of everything, and every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build_dir=${ZELL_BUILD_DIR:-build/ci}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELL_BUILD_TESTS=ON -DZELL_BUILD_BENCH=ON "$@"
cmake --build "$build_dir" ${ZELL_JOBS:+-j "$ZELL_JOBS"}
# CTest runs each test suite in one process; a suite that opens windows gets a virtual X server of
# its own (tests/support), every other suite none. Each suite carries its own timeout. A test passes
# the first time or the run fails.
ctest --test-dir "$build_dir" --output-on-failure -j "${ZELL_JOBS:-$(nproc)}"
