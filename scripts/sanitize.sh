#!/usr/bin/env bash
# Builds the handset input layer and the keypad library with AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs their tests (fuzz corpora included).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QS_SANITIZE_BUILD_DIR:-$here/build-sanitize}"
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Debug -DQS_SANITIZE=ON -DQS_BENCHMARKS=OFF
fi
targets=(padlink padtool padlink_frames_test padlink_portnames_test padlink_exports_test padlink_dlopen_test
         padlink_fuzz_replay handsim tst_input_serial tst_input_records tst_input_keypad tst_input_tools
         tst_input_hub tst_input_fuzz_serial tst_input_fuzz_udp tst_input_fuzz_records)
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j2 --timeout 600 -R '^(padlink|tst_input)'
