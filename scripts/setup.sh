#!/usr/bin/env bash
# Installs what quizstage needs on Debian 12 (idempotent) and builds it.
# Usage: scripts/setup.sh [--show] [build-dir [target...]]   (default: build, everything)
#   --show  also what the show needs at run time (scripts/deps-show.txt: LibreOffice for slides)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
lists=("$here/scripts/deps.txt")
if [ "${1:-}" = --show ]; then
  lists+=("$here/scripts/deps-show.txt")
  shift
fi
build="${1:-$here/build}"
shift || true
targets=()
for t in "$@"; do targets+=(--target "$t"); done

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
# One package a line; "a|b" is met by either, and installs a when neither is there.
mapfile -t wanted < <(cat "${lists[@]}" | grep -v '^\s*#' | sed '/^\s*$/d')
missing=()
for line in "${wanted[@]}"; do
  IFS='|' read -ra choices <<<"$line"
  met=0
  for p in "${choices[@]}"; do
    if installed "$p"; then met=1; break; fi
  done
  ((met)) || missing+=("${choices[0]}")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
