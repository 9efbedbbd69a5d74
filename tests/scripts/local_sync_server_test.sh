#!/usr/bin/env bash
# The server step of scripts/run.sh, run twice on one address: the first
# start brings up a server, the second finds it answering and starts none.
# Usage: local_sync_server_test.sh SERVER_PROGRAM
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
server="$1"
work="$(mktemp -d)"
# Ends the server the step started, by the PID it wrote.
trap '[[ -s $work/pid ]] && kill "$(cat "$work/pid")" 2>/dev/null; rm -rf "$work"' EXIT

port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
step=("$root/scripts/local_sync_server.sh" "$server" "127.0.0.1:$port" "$work/data" "$work/pid")

first="$("${step[@]}")"
second="$("${step[@]}")"
running="$(pgrep -f -c -- "--data $work/data" || true)"

echo "first: $first; second: $second; servers running: $running"
[[ $first == "started $(cat "$work/pid")" ]]
[[ $second == answering ]]
[[ $running == 1 ]]
curl --silent --fail "http://127.0.0.1:$port/healthz" >/dev/null
echo "passed"
