# Sourced by the benchmark scripts that start sync servers: starting them
# from a build folder, their addresses, stopping them, and fresh databases on
# the throw-away cluster of scripts/with_postgres.sh. Needs $build_dir and a
# folder $work for the servers' output.

server_pids=()
addresses=""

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
