#!/usr/bin/env bash
# Builds and runs the side-by-side comparison with the open LV2 de-esser, pinned to one core.
# Installs lilv and the peer plug-in (Debian packages) when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
missing=()
for p in liblilv-dev calf-plugins; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The folder of command 1, which switches the benchmarks off: every option is set here again.
build_dir=${ZELL_BUILD_DIR:-build/release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELL_BUILD_TESTS=OFF -DZELL_BUILD_BENCH=ON
cmake --build "$build_dir" --target zell_peer_bench
core=${ZELL_BENCH_CORE:-$(( $(nproc) - 1 ))}
exec taskset -c "$core" "$build_dir/bench/zell_peer_bench"
