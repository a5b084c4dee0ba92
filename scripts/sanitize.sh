#!/usr/bin/env bash
# Builds the handset input layer and the keypad library with ASan + UBSan and
# runs their tests.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QS_SANITIZE_BUILD_DIR:-$here/build-sanitize}"
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DQS_SANITIZE=ON -DQS_BENCHMARKS=OFF
fi
# Only the tests of the input layer and the keypad library.
targets=$(cmake --build "$build" --target help 2>/dev/null | sed -n 's/^\(.*\): phony$/\1/p; s/^\.\.\. \(.*\)$/\1/p' | grep -E '^(tst_input|tst_padlink|padlink_|padlinkd|handsim|padtool)' || true)
cmake --build "$build" -j"$(nproc)" --target padlinkd ${targets}
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir "$build" --output-on-failure -j2 --timeout 600 -R '^(tst_input|tst_padlink|padlink)'
