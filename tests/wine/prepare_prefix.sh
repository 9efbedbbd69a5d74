#!/usr/bin/env bash
# Makes a fresh Wine prefix for one test run: "Segoe UI" (and the frame's
# Tahoma) drawn with Noto Sans CJK SC, so that Chinese shows, and a Wine
# server kept alive between the tests' many short programs; with DPI, its
# monitor has that many dots per inch.
# Usage: prepare_prefix.sh PREFIX [DPI]
set -euo pipefail

export WINEPREFIX="$1" WINEDEBUG=-all
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
wineboot -i </dev/null >/dev/null 2>&1
for face in "Segoe UI" "Tahoma"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ \
        /d "Noto Sans CJK SC" /f </dev/null >/dev/null 2>&1
done
if [[ $# -ge 2 ]]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$2" /f \
        </dev/null >/dev/null 2>&1
fi
