#!/usr/bin/env bash
# The bounded load test (bench/sync_load_test.cpp): CLIENTS devices pushing
# and pulling for SECONDS against two server processes on one PostgreSQL
# database (a throw-away cluster without fsync, scripts/with_postgres.sh),
# rate limiting off; then the checks of what the servers acknowledged.
# Usage: bench/sync_load_test.sh BUILD_DIR [CLIENTS] [SECONDS]
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/server_processes.sh"
prepare_server_run "$@"
clients="${2:-50}"
seconds="${3:-30}"

database="$(new_database norva_load_test)"
# Enough workers that every client's kept-alive connection has one.
for _ in 1 2; do
    start_server --database "$database" --threads "$clients"
done
"$build_dir/bench/sync_load_test" "$addresses" "$clients" "$seconds"
