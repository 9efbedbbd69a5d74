#!/usr/bin/env bash
# Installs what is missing, builds optimised and runs every benchmark.
# Extra arguments go to each benchmark program (e.g. --benchmark_repetitions=5).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$root/build-release"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$build_dir" -DCMAKE_BUILD_TYPE=Release -DNORVA_BUILD_TESTS=OFF
cmake --build "$build_dir" -j"${NORVA_BUILD_JOBS:-$(nproc)}" --target norva_benchmarks

status=0
for bench in "$build_dir"/bench/*_bench; do
    echo "== $(basename "$bench")"
    "$bench" "$@" || status=1
done
echo "== first sync (a new device pulls 10,000 days from the server on SQLite, against a bare insert)"
"$build_dir/bench/first_sync" || status=1
echo "== server_load (SQLite, and PostgreSQL with 1 and 4 server processes)"
"$root/bench/server_load.sh" "$build_dir" || status=1
echo "== backup restore (10,000 days onto an empty device, against a bare insert of the same rows)"
"$build_dir/bench/backup_restore" || status=1
echo "== server push (200 changes on SQLite against a bare insert of the same rows)"
"$build_dir/bench/server_push" || status=1
echo "== sync load test (50 clients for 30 s, 2 server processes on PostgreSQL)"
"$root/bench/sync_load_test.sh" "$build_dir" || status=1
echo "== startup"
"$root/bench/startup.sh" "$build_dir" || status=1
echo "== home at rest"
"$root/bench/home_at_rest.sh" "$build_dir" || status=1
echo "== home screen"
"$root/bench/home_screen.sh" "$build_dir" || status=1
exit "$status"
