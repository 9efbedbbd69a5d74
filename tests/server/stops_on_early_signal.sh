#!/usr/bin/env bash
# The server ends on SIGTERM even when the signal comes the moment it says
# it is listening, before it accepts: 40 starts, each stopped at once, must
# all end within 2 s. On one core the server's thread that takes the signal
# runs while the one that is about to accept waits, which is when the window
# between the two is widest. Usage: stops_on_early_signal.sh SERVER
set -euo pipefail

server="${1:?usage: $0 SERVER}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
one_core="$(python3 -c 'import os; print(min(os.sched_getaffinity(0)))')"
hung=0
for round in $(seq 40); do
    coproc started { exec taskset -c "$one_core" "$server" --listen 127.0.0.1:0 --data "$work/$round" 2>/dev/null; }
    pid=$started_PID
    read -r _ <&"${started[0]}"
    kill -TERM "$pid"
    for _ in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.01
    done
    if kill -0 "$pid" 2>/dev/null; then
        hung=$((hung + 1))
        kill -KILL "$pid"
    fi
    wait "$pid" 2>/dev/null || true
done
if ((hung > 0)); then
    echo "$hung of 40 servers went on running after SIGTERM" >&2
    exit 1
fi
