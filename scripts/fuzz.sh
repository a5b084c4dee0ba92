#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (-DQS_FUZZ=ON) and runs each for a
# given time.
#
#   scripts/fuzz.sh [-t SECONDS] [-b BUILD_DIR] [TARGET...]
#
#   -t SECONDS   run time per target (default 60)
#   -b BUILD_DIR build directory (default: build-fuzz beside the repository)
#   TARGET...    only these targets (default: all in FUZZ_TARGETS)
#
# New inputs go to BUILD_DIR/fuzz-corpus/TARGET (the committed seed corpus
# is only read); crashes go to BUILD_DIR/fuzz-artifacts/TARGET/. Exit status
# 1 when any target found a crash.
#
# QS_FUZZ_SOURCE overrides the source folder that is configured (default:
# the repository root; e.g. the padlink folder builds on its own).
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Fuzz targets: "cmake-target  seed-corpus-folder (relative to the repository)".
# Add a line per target.
FUZZ_TARGETS=(
  "padlink_fuzz_frames padlink/fuzz/corpus"
  "qs_input_fuzz_serial quizstage/input/fuzz/corpus/serial"
  "qs_input_fuzz_udp quizstage/input/fuzz/corpus/udp"
  "qs_input_fuzz_records quizstage/input/fuzz/corpus/records"
)

seconds=60
build="$(dirname "$repo")/build-fuzz"
while getopts "t:b:h" option; do
  case "$option" in
    t) seconds="$OPTARG" ;;
    b) build="$OPTARG" ;;
    *) sed -n '2,18p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
wanted=("$@")

selected=()
for entry in "${FUZZ_TARGETS[@]}"; do
  name="${entry%% *}"
  if [ ${#wanted[@]} -eq 0 ] || printf '%s\n' "${wanted[@]}" | grep -qx "$name"; then
    selected+=("$entry")
  fi
done
if [ ${#selected[@]} -eq 0 ]; then
  echo "fuzz.sh: no such target: ${wanted[*]}" >&2
  exit 2
fi

source_dir="${QS_FUZZ_SOURCE:-$repo}"
cmake -S "$source_dir" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQS_FUZZ=ON -DQS_BENCHMARKS=OFF >/dev/null
targets=()
for entry in "${selected[@]}"; do targets+=("${entry%% *}"); done
ninja -C "$build" -j2 "${targets[@]}"

failed=()
for entry in "${selected[@]}"; do
  name="${entry%% *}"
  seeds="$repo/${entry#* }"
  binary="$(find "$build" -type f -name "$name" -perm -u+x | head -n 1)"
  work="$build/fuzz-corpus/$name"
  artifacts="$build/fuzz-artifacts/$name"
  mkdir -p "$work" "$artifacts"
  echo "== $name: ${seconds}s (seeds: $seeds)"
  if ! "$binary" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$work" "$seeds"; then
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: crashes in: ${failed[*]} (see $build/fuzz-artifacts)" >&2
  exit 1
fi
echo "fuzz.sh: no crashes"
