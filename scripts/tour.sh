#!/usr/bin/env bash
# Renders every stage screen of the demo contest to PNG files.
# Usage: scripts/tour.sh OUTDIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QS_BUILD_DIR:-$here/build}"
out="${1:?usage: scripts/tour.sh OUTDIR}"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
cp -r "$build/program/." "$home/"
rm -f "$home/Res/database/qzbank.db"*
"$home/quizstage-admin" new-contest "$home" --demo
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen "$home/quizstage" --home "$home" --tour "$out"
count=$(find "$out" -name '*.png' | wc -l)
echo "tour: $count screens rendered to $out"
[ "$count" -gt 0 ]
