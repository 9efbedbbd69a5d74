#!/usr/bin/env bash
# Configures and builds the sanitizer tree, build-sanitize/: clang with
# AddressSanitizer and UndefinedBehaviorSanitizer, with line tables, so that
# the one tree holds both the tests and the fuzzers (scripts/fuzz.sh) of
# that build. It compiles unoptimised, but for the libraries the fuzzers run,
# which are optimised (-O1) and instrumented for libFuzzer.
# Usage: scripts/build_sanitized.sh [TARGET...]   (default: every target)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$root/build-sanitize"

CC=clang CXX=clang++ cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" -DNORVA_SANITIZE=ON -DNORVA_FUZZ=ON -DNORVA_BUILD_BENCH=OFF \
    >/dev/null
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done
cmake --build "$build_dir" -j"${NORVA_BUILD_JOBS:-$(nproc)}" "${targets[@]}"
