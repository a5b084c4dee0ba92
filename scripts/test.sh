#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine and runs the whole test suite.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QS_BUILD_DIR:-$here/build}"
"$here/scripts/setup.sh" "$build"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j2 --timeout 600

# The input layer again under AddressSanitizer and UndefinedBehaviorSanitizer.
if [ "${QS_SKIP_SANITIZERS:-0}" != 1 ]; then
  "$here/scripts/sanitize.sh"
fi
