#!/usr/bin/env bash
# The editor's figures before and after a change, in one run, taking turns: the hosted window's share
# of a core (zell_host_bench, the earlier bundle through ZELL_BENCH_BUNDLE) and the offscreen frames
# (zell_bench of each build), pinned to one core (ZELL_BENCH_CORE), under a virtual display; once a
# round, the host's window without an editor (the floor under the hosted figures), and at rest the
# framework's smallest editor (the test plug-in's: header and footer, nothing that moves), which shows
# what any editor's window costs here before the de-esser's draws anything.
# An earlier zell_bench without the window's full frame (editorSteadyWindowFrame) gives the rest.
#   bench/run-editor-comparison.sh <earlier bundle> <earlier zell_bench> [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
before_bundle=$1
before_bench=$2
rounds=${3:-2}
build_dir=${ZELL_BUILD_DIR:-build/ci}
core=${ZELL_BENCH_CORE:-$(( $(nproc) - 1 ))}
test_plugin="$build_dir/tests/testplugin/ZellTestPlugin_artefacts/Release/VST3/Zell Test Plugin.vst3"
run() { xvfb-run -a -s "-screen 0 2560x1600x24" taskset -c "$core" "$@" 2>/dev/null | grep -E '^(host|editor)'; }

for round in $(seq "$rounds"); do
    echo "round $round: before"
    ZELL_BENCH_BUNDLE="$before_bundle" run "$build_dir/bench/zell_host_bench" --benchmark_filter=hostedEditorCpu
    run "$before_bench" --benchmark_filter='editor(Steady|SteadyWindow|First)Frame'
    echo "round $round: after"
    run "$build_dir/bench/zell_host_bench"
    run "$build_dir/bench/zell_bench" --benchmark_filter='editor(Steady|SteadyWindow|First)Frame'
    if [ -d "$test_plugin" ]; then
        echo "round $round: the framework's smallest editor, at rest"
        ZELL_BENCH_BUNDLE="$test_plugin" run "$build_dir/bench/zell_host_bench" \
            --benchmark_filter='hostedEditorCpu/(100|200)/(0|1)'
    fi
done
