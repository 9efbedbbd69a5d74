#!/usr/bin/env bash
# Builds the fuzzers (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in the sanitizer tree, build-sanitize/
# (scripts/build_sanitized.sh), and runs one of them, or all of them side by
# side, for SECONDS (default 30).
# Usage: scripts/fuzz.sh NAME|all [SECONDS]   (NAME: a file fuzz/NAME_fuzzer.cpp)
# Each starts from its seeds in fuzz/corpus/NAME/ and from what earlier runs
# found (build-sanitize/fuzz-corpus/NAME/); the input of a fault is kept in
# build-sanitize/fuzz-findings/ and the run's output in build-sanitize/fuzz-logs/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$root/build-sanitize"
name="${1:?usage: scripts/fuzz.sh NAME|all [SECONDS]}"
seconds="${2:-30}"

if [[ "$name" == all ]]; then
    names=()
    for source in "$root"/fuzz/*_fuzzer.cpp; do
        source="$(basename "$source")"
        names+=("${source%_fuzzer.cpp}")
    done
elif [[ -f "$root/fuzz/${name}_fuzzer.cpp" ]]; then
    names=("$name")
else
    echo "No fuzzer named $name (see fuzz/*_fuzzer.cpp)" >&2
    exit 2
fi

"$root/scripts/build_sanitized.sh" norva_fuzzers

mkdir -p "$build_dir/fuzz-findings" "$build_dir/fuzz-logs"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

# Inputs stay under 4 KiB: room for every record, page and file shape, and
# short enough to keep thousands of runs a second. A run of one input past
# 10 s counts as a hang.
# Fuzzers of JSON or JSON-like text start with its words (fuzz/json.dict).
fuzz() {
    local fuzzer="$1"
    local words=()
    case "$fuzzer" in
    mini_window_* | sync_wire_decoders | server_request_body | dates_timestamps | backup_reader)
        words=(-dict="$root/fuzz/json.dict")
        ;;
    esac
    mkdir -p "$build_dir/fuzz-corpus/$fuzzer"
    "$build_dir/fuzz/fuzz_$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$build_dir/fuzz-findings/$fuzzer-" "${words[@]}" \
        "$build_dir/fuzz-corpus/$fuzzer" "$root/fuzz/corpus/$fuzzer"
}

if [[ ${#names[@]} -eq 1 ]]; then
    fuzz "${names[0]}" 2>&1 | tee "$build_dir/fuzz-logs/${names[0]}.log"
    exit "${PIPESTATUS[0]}"
fi

declare -A runs
for fuzzer in "${names[@]}"; do
    fuzz "$fuzzer" >"$build_dir/fuzz-logs/$fuzzer.log" 2>&1 &
    runs[$fuzzer]=$!
done
status=0
for fuzzer in "${names[@]}"; do
    log="$build_dir/fuzz-logs/$fuzzer.log"
    if wait "${runs[$fuzzer]}"; then
        executed="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
        speed="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
        echo "fuzz $fuzzer: no fault in $executed runs ($speed a second)"
    else
        status=1
        echo "fuzz $fuzzer: FAULT, input kept in $build_dir/fuzz-findings/ (log: $log)"
        grep -E -A20 '^==[0-9]+==ERROR|runtime error|deadly signal|ALARM' "$log" | head -40 || true
    fi
done
exit "$status"
