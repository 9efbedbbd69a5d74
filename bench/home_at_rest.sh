#!/usr/bin/env bash
# The processor time norva uses at rest on Home, in a 1280x720 window over
# 1,000 days: once the first Home has settled, and once Home has settled
# after each way back to it from a day opened by a link (norva://open, the
# Back key) and after 100 such round trips. Each figure is the process's
# CPU time over 3 s, measured after 1.5 s of settling. Target: 0 ms (no
# frame drawn while nothing changes). Usage: bench/home_at_rest.sh BUILD_DIR
set -euo pipefail

# shellcheck source=bench/norva_home.sh
source "$(dirname "${BASH_SOURCE[0]}")/norva_home.sh" "$@"
norva_home 1000
day="$(python3 -c 'import sqlite3, sys
print(sqlite3.connect(sys.argv[1]).execute("SELECT client_id FROM events LIMIT 1").fetchone()[0])' "$database")"

nowhere=(--sync-server http://127.0.0.1:9)
"$build/bin/norva" "${nowhere[@]}" >/dev/null 2>&1 &
norva_pid=$!

# The process's user and system time in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$norva_pid/stat"; }
tick_ms=$((1000 / $(getconf CLK_TCK)))
failed=0
at_rest() {
    sleep 1.5
    local before after used
    before="$(ticks)"
    sleep 3
    after="$(ticks)"
    used=$(((after - before) * tick_ms))
    local verdict=met
    if ((used > 0)); then
        verdict=missed
        failed=1
    fi
    printf '%-40s %5d ms of CPU in 3 s at rest (target 0): %s\n' "$1" "$used" "$verdict"
}
link() { "$build/bin/norva" "${nowhere[@]}" "$1" >/dev/null 2>&1; }
open_day() {
    link "norva://events/$day"
    sleep 0.5
}
back_key() {
    xdotool search --sync --pid "$norva_pid" --onlyvisible --name . windowfocus --sync key Escape
}

# The window is there once its title is.
xdotool search --sync --pid "$norva_pid" --onlyvisible --name . >/dev/null
sleep 3
at_rest "first Home"
open_day
link "norva://open"
at_rest "Home by norva://open from a day"
open_day
back_key
at_rest "Home by Back from a day opened by link"
for _ in $(seq 100); do
    link "norva://events/$day"
    link "norva://open"
done
at_rest "Home after 100 link round trips"
exit "$failed"
