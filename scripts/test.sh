#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in the
# normal build (with the Windows programs cross-built and run under Wine),
# once more with AddressSanitizer and UndefinedBehaviorSanitizer, then the
# fuzzers for a bounded time. Windows and screens are shown on a virtual
# display.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/install-deps.sh"

on_display=(xvfb-run -a -s "-screen 0 1280x800x24")

"$root/scripts/build.sh" "$root/build-windows" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
"$root/scripts/build.sh" "$root/build" -DNORVA_WINDOWS_BUILD_DIR="$root/build-windows"
"${on_display[@]}" ctest --test-dir "$root/build" --output-on-failure -j"$(nproc)"

"$root/scripts/build.sh" "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug \
    -DNORVA_SANITIZE=ON -DNORVA_BUILD_BENCH=OFF
"${on_display[@]}" ctest --test-dir "$root/build-sanitize" --output-on-failure -j"$(nproc)"

# Every fuzzer for 30 s, side by side (scripts/fuzz.sh NAME SECONDS runs one longer).
"$root/scripts/fuzz.sh" all 30
