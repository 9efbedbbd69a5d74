#!/usr/bin/env bash
# Installs what is missing, builds Norva and runs it against a sync server on
# this machine (127.0.0.1:8787), which it starts unless one answers there
# already, and stops again when Norva ends. Your days (in Norva's data
# folder) and the server's data (under your data directory) stay between
# runs. Arguments are passed on to norva.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
address="127.0.0.1:8787"
server_data="${XDG_DATA_HOME:-$HOME/.local/share}/norva-sync-server"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target norva norva_ui norva_mini_window norva_sync_server

pid_file="$(mktemp -u "${TMPDIR:-/tmp}/norva-sync-server.XXXXXX")"
# Without a server Norva still runs, offline, and syncs once one answers.
started="$("$root/scripts/local_sync_server.sh" "$build/server/norva_sync_server" \
    "$address" "$server_data" "$pid_file")" || started="no server"
if [[ $started == started* ]]; then
    trap 'kill "$(cat "$pid_file")" 2>/dev/null || true; rm -f "$pid_file"' EXIT
    echo "run: started the sync server at $address (data in $server_data)"
elif [[ $started == answering ]]; then
    echo "run: using the sync server that answers at $address"
else
    echo "run: no sync server at $address; Norva runs offline" >&2
fi

"$build/bin/norva" --sync-server "http://$address" "$@"
