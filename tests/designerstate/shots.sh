#!/usr/bin/env bash
# A screenshot of the designer's first start (empty settings), taken on a throw-away X display
# (xvfb-run; or the desktop runner named by LIRRA_DESKTOP, which adds a window manager).
#   tests/designerstate/shots.sh BUILD_DIR [OUT_DIR]
set -euo pipefail
build=${1:?build folder}
out=$(realpath -m "${2:-shots}")
mkdir -p "$out"
here=$(cd "$(dirname "$0")/../.." && pwd)
export FONTCONFIG_FILE="$here/fonts/fonts.conf"
run=(env QT_QPA_PLATFORM=xcb LIRRA_SHOTS_DIR="$out" "$build/tests/designerstate/test_designerstate"
     --gtest_filter='DesignerView.FirstStart*')
if [ -n "${LIRRA_DESKTOP:-}" ]; then
  "$LIRRA_DESKTOP" run "${run[@]}"
else
  xvfb-run -a -s "-screen 0 1600x1000x24" "${run[@]}"
fi
ls -l "$out"
