#!/usr/bin/env bash
# Sets everything up and starts the stage on the bundled demo contest.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QS_BUILD_DIR:-$here/build}"
# Only what the show needs (with LibreOffice for the slides); the tests and
# benchmarks are built by scripts/test.sh.
"$here/scripts/setup.sh" --show "$build" quizstage quizstage-admin padlink program_folder
program="$build/program"
if [ ! -f "$program/Res/database/qzbank.db" ]; then
  "$program/quizstage-admin" new-contest "$program" --demo
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. On a machine without one, run the show in a virtual display:" >&2
  echo "  xvfb-run -n 57 -s '-screen 0 1024x768x24 -ac' bash scripts/run-demo.sh &" >&2
  echo "then look with: DISPLAY=:57 import -window root shot.png (see README.md)" >&2
  exit 1
fi
exec "$program/quizstage" "$@"
