# Sourced by the benchmark scripts that start sync servers: their setup on
# the throw-away cluster of scripts/with_postgres.sh, starting servers from a
# build folder, their addresses, stopping them, and fresh databases.

server_pids=()
addresses=""

# Called first with the script's arguments, BUILD_DIR first. Runs the script
# again beside a throw-away cluster unless it already runs beside one; then
# sets $build_dir and makes a folder $work for the servers' output, which
# goes, with the servers, when the script ends.
prepare_server_run() {
    if [[ -z "${NORVA_TEST_POSTGRES:-}" ]]; then
        exec "$(dirname "${BASH_SOURCE[0]}")/../scripts/with_postgres.sh" "$0" "$@"
    fi
    build_dir="${1:?build folder}"
    work="$(mktemp -d "${TMPDIR:-/var/tmp}/norva-load-XXXXXX")"
    trap 'stop_servers; rm -rf "$work"' EXIT
}

# Starts a server with the given arguments (its store, threads); appends its
# address to $addresses, comma-separated.
start_server() {
    local out="$work/server-out-${#server_pids[@]}-$RANDOM"
    "$build_dir/server/norva_sync_server" --listen 127.0.0.1:0 --rate-limit 0 "$@" \
        >"$out" 2>/dev/null &
    server_pids+=($!)
    for _ in $(seq 200); do
        [[ -s "$out" ]] && break
        sleep 0.05
    done
    [[ -s "$out" ]] || {
        echo "the sync server did not start" >&2
        return 1
    }
    addresses="${addresses:+$addresses,}$(head -1 "$out" | sed 's/^listening on //')"
}

stop_servers() {
    for pid in "${server_pids[@]}"; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    done
    server_pids=()
    addresses=""
}

# Makes the database and prints the server's --database value for it.
new_database() {
    psql -q "$NORVA_TEST_POSTGRES dbname=postgres" -c "CREATE DATABASE $1"
    echo "$NORVA_TEST_POSTGRES dbname=$1"
}
