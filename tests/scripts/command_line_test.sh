#!/usr/bin/env bash
# Each program asked for its usage, its version or with an option it does not
# know: the exit code, where the words go, and that nothing was written in a
# home of its own (no display either: the answer comes before any window).
# Usage: command_line_test.sh BIN_DIR SERVER_PROGRAM
set -uo pipefail

bin="$1"
server="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# program | arguments | exit code | what the first line of stdout or stderr holds
cases=(
    "$bin/norva|--help|0|out:Usage: norva \[options\] \[link\]"
    "$bin/norva|-h|0|out:Usage: norva \[options\] \[link\]"
    "$bin/norva|--version|0|out:norva [0-9]+\.[0-9]+\.[0-9]+"
    "$bin/norva|--bogus|2|err:norva: Unknown option 'bogus'\."
    "$bin/norva|--sync-server|2|err:norva: Missing value after '--sync-server'\."
    "$bin/norva|--help norva://open|0|out:Usage: norva"
    "$bin/norva|--sync-server=http://127.0.0.1:9 --version|0|out:norva [0-9]"
    "$bin/norva_mini_window|--help|0|out:Usage: norva_mini_window \[options\]"
    "$bin/norva_mini_window|--version|0|out:norva_mini_window [0-9]"
    "$bin/norva_mini_window|-x|2|err:norva_mini_window: Unknown option 'x'\."
    "$bin/norva_reminders|--help|0|out:Usage: norva_reminders \[options\]"
    "$bin/norva_reminders|--version|0|out:norva_reminders [0-9]"
    "$bin/norva_reminders|--now|2|err:norva_reminders: Unknown option 'now'\."
    "$server|--help|0|out:Usage: norva_sync_server \[options\]"
    "$server|--version|0|out:norva_sync_server [0-9]"
    "$server|--bogus|2|err:Unknown option or missing value: --bogus"
    "$server|--bogus 1|2|err:Unknown option: --bogus"
)

failures=0
for entry in "${cases[@]}"; do
    IFS='|' read -r program arguments expected_code expected <<<"$entry"
    home="$work/home"
    rm -rf "$home"
    mkdir -p "$home"
    read -r -a words <<<"$arguments"
    (cd "$home" && env -i PATH="$PATH" HOME="$home" XDG_DATA_HOME="$home/data" \
        XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
        XDG_RUNTIME_DIR="$home/runtime" LANG=C.UTF-8 \
        timeout 20 "$program" "${words[@]}" >"$work/out" 2>"$work/err")
    code=$?
    stream="${expected%%:*}"
    pattern="${expected#*:}"
    first_line="$(head -n 1 "$work/$stream")"
    written="$(find "$home" -mindepth 1 -printf '%P ')"
    name="$(basename "$program") $arguments"
    if [[ $code != "$expected_code" ]]; then
        echo "FAILED $name: exit code $code, not $expected_code"
        failures=$((failures + 1))
    elif ! grep -qE -- "^$pattern" <<<"$first_line"; then
        echo "FAILED $name: first line of $stream is '$first_line', not '$pattern'"
        failures=$((failures + 1))
    elif [[ $expected_code == 2 ]] && ! grep -q "^Usage: " "$work/err"; then
        echo "FAILED $name: no usage after the error"
        failures=$((failures + 1))
    elif [[ -n $written ]]; then
        echo "FAILED $name: wrote $written"
        failures=$((failures + 1))
    else
        echo "ok $name"
    fi
done
[[ $failures == 0 ]] && echo "passed"
