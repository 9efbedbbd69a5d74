#!/usr/bin/env bash
# Configures and builds the tree. Usage: scripts/build.sh [BUILD_DIR [CMAKE_ARGS...]]
# The default folder is build/, with debug information and optimisation; NORVA_BUILD_JOBS
# sets the number of parallel jobs (default: every core).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$root/build}"
shift || true

cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build_dir" -j"${NORVA_BUILD_JOBS:-$(nproc)}"
