#!/usr/bin/env bash
# The bounded load test (bench/sync_load_test.cpp): CLIENTS devices pushing
# and pulling for SECONDS against two server processes on one PostgreSQL
# database (a throw-away cluster without fsync, scripts/with_postgres.sh),
# rate limiting off; then the checks of what the servers acknowledged.
# Usage: bench/sync_load_test.sh BUILD_DIR [CLIENTS] [SECONDS]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [[ -z "${NORVA_TEST_POSTGRES:-}" ]]; then
    exec "$here/../scripts/with_postgres.sh" "$0" "$@"
fi

build_dir="${1:?build folder}"
clients="${2:-50}"
seconds="${3:-30}"

work="$(mktemp -d "${TMPDIR:-/var/tmp}/norva-load-XXXXXX")"
source "$here/server_processes.sh"
trap 'stop_servers; rm -rf "$work"' EXIT

database="$(new_database norva_load_test)"
# Enough workers that every client's kept-alive connection has one.
for _ in 1 2; do
    start_server --database "$database" --threads "$clients"
done
"$build_dir/bench/sync_load_test" "$addresses" "$clients" "$seconds"
