#!/usr/bin/env bash
# Runs a program on a virtual display of its own, so that tests which draw or
# open windows run side by side, none seeing another's windows, focus or
# pointer. Xvfb picks a free display number itself (-displayfd), so starts at
# the same moment never race for one. A test program asked only to list its
# tests needs no display. NORVA_TEST_SCREEN sets the screen (default
# 1280x800x24). Usage: on_own_display.sh PROGRAM [ARGUMENTS...]
set -euo pipefail

for argument in "$@"; do
    [[ $argument == --gtest_list_tests ]] && exec "$@"
done

number_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 "${NORVA_TEST_SCREEN:-1280x800x24}" -nolisten tcp -noreset \
    3>"$number_file" >/dev/null 2>&1 &
server=$!
cleanup() {
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    rm -f "$number_file"
}
trap cleanup EXIT

# Xvfb writes its display's number once it takes connections.
for _ in $(seq 400); do
    [[ -s $number_file ]] && break
    kill -0 "$server" 2>/dev/null || {
        echo "on_own_display: Xvfb did not start" >&2
        exit 1
    }
    sleep 0.025
done
[[ -s $number_file ]] || {
    echo "on_own_display: Xvfb gave no display within 10 s" >&2
    exit 1
}
export DISPLAY=":$(head -n 1 "$number_file")"
"$@"
