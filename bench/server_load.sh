#!/usr/bin/env bash
# Starts the sync server from a build folder with its data folder on disk,
# loads it from a second process (bench/server_load.cpp) and stops it.
# Usage: bench/server_load.sh BUILD_DIR [USERS] [BATCHES_PER_USER]
set -euo pipefail

build_dir="${1:?build folder}"
users="${2:-4}"
batches="${3:-25}"

data="$(mktemp -d "${TMPDIR:-/var/tmp}/norva-load-XXXXXX")"
out="$(mktemp)"
cleanup() {
    [[ -n "${server_pid:-}" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    rm -rf "$data" "$out"
}
trap cleanup EXIT

"$build_dir/server/norva_sync_server" --listen 127.0.0.1:0 --data "$data" --rate-limit 0 \
    >"$out" 2>/dev/null &
server_pid=$!
for _ in $(seq 100); do
    [[ -s "$out" ]] && break
    sleep 0.05
done
address="$(head -1 "$out" | sed 's/^listening on //')"
echo "server at $address, data in $data (on disk), $users users x $batches batches of 200 changes"
"$build_dir/bench/server_load" "$address" "$users" "$batches"
