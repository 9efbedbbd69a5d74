#!/usr/bin/env bash
# Builds the tree and draws every shared component in light and dark, in
# English and Chinese, on a virtual display with the xcb platform (the
# offscreen one drops shader effects), into BUILD_DIR/screenshots/: one
# picture per variant and one contact sheet per screen.
# Usage: scripts/screenshots.sh [BUILD_DIR] [SCENE_PREFIX]   (default build/;
# a prefix such as "settings-" draws only the scenes whose names start so)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$root/build}"
prefix="${2:-}"

"$root/scripts/build.sh" "$build_dir"
cmake --build "$build_dir" -j"${NORVA_BUILD_JOBS:-$(nproc)}" --target render_screenshots

output="$build_dir/screenshots"
mkdir -p "$output"
QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1280x800x24' \
    "$build_dir/tests/render_screenshots" "$output" ${prefix:+"$prefix"}
