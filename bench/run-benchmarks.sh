#!/usr/bin/env bash
# Builds the benchmarks in the folder and with the options of command 2 and runs them pinned to one
# core, on a virtual X server for the editor's benchmarks. Arguments go to Google Benchmark:
#   bench/run-benchmarks.sh --benchmark_filter=deesser
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build_dir=${ZELL_BUILD_DIR:-build/ci}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELL_BUILD_TESTS=ON -DZELL_BUILD_BENCH=ON
cmake --build "$build_dir" --target zell_bench ${ZELL_JOBS:+-j "$ZELL_JOBS"}
core=${ZELL_BENCH_CORE:-$(( $(nproc) - 1 ))}
exec xvfb-run -a -s "-screen 0 2560x1600x24" taskset -c "$core" "$build_dir/bench/zell_bench" "$@"
