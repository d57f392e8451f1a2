#!/usr/bin/env bash
# Builds one fuzz target with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in a
# build folder of its own, and fuzzes it for a bounded time from a copy of its seed corpus.
#   fuzz/run-fuzzer.sh <host_state|preset_file|value_text> [seconds, default 180] [extra libFuzzer flags...]
# New inputs go to build/fuzz/corpus/<target>; crashes to build/fuzz/findings/<target>. Copy a
# fixed finding into fuzz/corpus/<target>/ so the normal build's tests replay it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:?usage: fuzz/run-fuzzer.sh <host_state|preset_file|value_text> [seconds] [libFuzzer flags...]}
seconds=${2:-180}
shift $(( $# >= 2 ? 2 : 1 ))

case "$target" in
    host_state|preset_file|value_text) ;;
    *) echo "unknown fuzz target: $target" >&2; exit 2 ;;
esac

scripts/install-deps.sh

build_dir=${ZELL_FUZZ_BUILD_DIR:-build/fuzz}

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZELL_BUILD_TESTS=ON -DZELL_BUILD_BENCH=OFF -DZELL_SANITIZE_ADDRESS=ON -DZELL_FUZZ_LIBFUZZER=ON \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
cmake --build "$build_dir" --target "fuzz_$target" ${ZELL_JOBS:+-j "$ZELL_JOBS"}

work_corpus="$build_dir/corpus/$target"
findings="$build_dir/findings/$target"
mkdir -p "$work_corpus" "$findings"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

"$build_dir/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/" -print_final_stats=1 "$@" "$work_corpus" "fuzz/corpus/$target"
