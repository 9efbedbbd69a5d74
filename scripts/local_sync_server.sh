#!/usr/bin/env bash
# Makes sure a sync server answers at ADDRESS: when one does already, leaves
# it be; otherwise starts SERVER (the norva_sync_server program) there,
# detached, with its data in DATA_FOLDER, and writes its process id to
# PID_FILE once it answers.
# Usage: scripts/local_sync_server.sh SERVER ADDRESS DATA_FOLDER PID_FILE
# Prints "answering" or "started PID".
set -euo pipefail

if (($# != 4)); then
    echo "usage: $0 SERVER ADDRESS DATA_FOLDER PID_FILE" >&2
    exit 2
fi
server="$1" address="$2" data="$3" pid_file="$4"

answers() {
    curl --silent --fail --max-time 2 "http://$address/healthz" >/dev/null 2>&1
}

if answers; then
    echo "answering"
    exit 0
fi

mkdir -p "$data" "$(dirname "$pid_file")"
log="$data/server.log"
setsid "$server" --listen "$address" --data "$data" </dev/null >>"$log" 2>&1 &
pid=$!
for _ in $(seq 100); do
    if answers; then
        echo "$pid" >"$pid_file"
        echo "started $pid"
        exit 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
        break
    fi
    sleep 0.1
done
kill "$pid" 2>/dev/null || true
echo "the sync server did not start at $address; see $log" >&2
exit 1
