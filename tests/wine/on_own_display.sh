#!/usr/bin/env bash
# Runs a test program on a virtual display of its own, 2560 × 1600, with the
# prefix's Wine server started afresh there: a server keeps the display it
# first met, and that one (the tests' shared 1280 × 800) would clamp a window
# larger than itself. Usage: on_own_display.sh PROGRAM [ARGUMENTS...]
set -euo pipefail

wineserver -k 2>/dev/null || true
NORVA_TEST_SCREEN=2560x1600x24 exec "$(dirname "${BASH_SOURCE[0]}")/../support/on_own_display.sh" "$@"
