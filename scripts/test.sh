#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test once: the
# tests of the parts in process in the sanitizer tree (clang with
# AddressSanitizer and UndefinedBehaviorSanitizer), then that tree's fuzzers
# for a bounded time; the whole programs, the journeys, the package and the
# Windows programs (cross-built and run under Wine) in the optimised tree,
# which builds no other test.
# Tests that draw get a virtual display each and run side by side; the Wine
# tests share one. Ends with what each stage cost (scripts/ci-cost.sh).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

source "$root/scripts/ci-cost.sh"
ci_stage "install" "$root/scripts/install-deps.sh"

on_display=(xvfb-run -a -s "-screen 0 1280x800x24")
jobs="$(nproc)"

# The app for Windows needs Qt for Windows: the archive named by
# NORVA_QT_WINDOWS_ARCHIVE, else the one shared beside the repository (or
# beside the repository this clone was made from).
qt_windows="${NORVA_QT_WINDOWS_ARCHIVE:-}"
if [[ -z "$qt_windows" ]]; then
    for repository in "$root" "$(git -C "$root" remote get-url origin 2>/dev/null || true)"; do
        candidate="$repository/../shared/qt-windows/qt-6.4.2-mingw64.tar.xz"
        if [[ -n "$repository" && -f "$candidate" ]]; then
            qt_windows="$(cd "$(dirname "$candidate")" && pwd)/$(basename "$candidate")"
            break
        fi
    done
fi
if [[ -z "$qt_windows" ]]; then
    echo "test: no Qt for Windows (NORVA_QT_WINDOWS_ARCHIVE, ../shared/qt-windows/):" \
         "the Windows app is not built or tested" >&2
fi
ci_stage "Windows build" "$root/scripts/build.sh" "$root/build-windows" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DNORVA_QT_WINDOWS_ARCHIVE="$qt_windows"
# Optimised for a short build rather than for speed or debugging: no test
# needs more.
ci_stage "build" "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DNORVA_WINDOWS_BUILD_DIR="$root/build-windows" \
    -DNORVA_BUILD_COMPONENT_TESTS=OFF
ci_stage "tests" "${on_display[@]}" ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

ci_stage "sanitizer build" "$root/scripts/build_sanitized.sh"
ci_stage "sanitizer tests" "${on_display[@]}" \
    ctest --test-dir "$root/build-sanitize" --output-on-failure -j"$jobs"

# Every fuzzer for 30 s, side by side (scripts/fuzz.sh NAME SECONDS runs one longer).
ci_stage "fuzzers" "$root/scripts/fuzz.sh" all 30
