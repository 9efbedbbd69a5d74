#!/usr/bin/env bash
# Loads the sync server from a second process (bench/server_load.cpp): once
# on SQLite with one server process, then on PostgreSQL (a throw-away cluster
# without fsync, scripts/with_postgres.sh) with one and with four server
# processes sharing the database. Prints pushes/s and delta pages/s of each.
# Usage: bench/server_load.sh BUILD_DIR [USERS] [BATCHES_PER_USER]
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/server_processes.sh"
prepare_server_run "$@"
users="${2:-8}"
batches="${3:-15}"

status=0
measure() {
    echo "-- $1: $users users x $batches batches of 200 changes"
    "$build_dir/bench/server_load" "$addresses" "$users" "$batches" || status=1
    stop_servers
}

mkdir -p "$work/sqlite"
start_server --data "$work/sqlite"
measure "SQLite (data folder on disk), 1 server process"

for processes in 1 4; do
    database="$(new_database "norva_load_$processes")"
    for _ in $(seq "$processes"); do
        start_server --database "$database"
    done
    measure "PostgreSQL, $processes server process(es) on one database"
done
exit "$status"
