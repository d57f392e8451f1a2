#!/usr/bin/env bash
# The README's editor picture, from the built bundle: the host tests open the bundle's own editor in a
# virtual X server with a sibilant voice running and save what the window shows; the 100 % one in the
# purple finish becomes docs/editor.png.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# The folder and options of command 2, so a folder it built is reused as it is.
build_dir=${ZELL_BUILD_DIR:-build/ci}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELL_BUILD_TESTS=ON -DZELL_BUILD_BENCH=ON
cmake --build "$build_dir" ${ZELL_JOBS:+-j "$ZELL_JOBS"} --target MotesDeesser_VST3 zell_host_tests
xvfb-run -a -s "-screen 0 2560x1600x24" "$build_dir/tests/host/zell_host_tests" \
    --gtest_filter='DeesserEditorInHost.ScreenshotsAtBothScalesAndFinishes'
mkdir -p docs
cp "$build_dir/snapshots/host-editor-100-purple.png" docs/editor.png
echo "docs/editor.png"
