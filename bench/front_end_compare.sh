#!/usr/bin/env bash
# Two builds of the sync server side by side (bench/server_load.cpp from the
# second drives both): pushes and delta pages a second at 1 and 50 concurrent
# clients, on SQLite and on PostgreSQL (a throw-away cluster without fsync,
# scripts/with_postgres.sh), in ROUNDS rounds that take turns which build goes
# first. Prints each run, then the median of each case.
# Usage: bench/front_end_compare.sh BEFORE_BUILD_DIR AFTER_BUILD_DIR [ROUNDS]
set -euo pipefail
before="${1:?before build folder}"
after="${2:?after build folder}"
rounds="${3:-3}"
load="$after/bench/server_load"

source "$(dirname "${BASH_SOURCE[0]}")/server_processes.sh"
# BEFORE_BUILD_DIR stands for the build folder it asks for: each run below
# names its own.
prepare_server_run "$@"
results="$work/results"

# One server of `build` on `store`, loaded by `clients` users: appends
# "store clients label pushes/s pages/s" to $results.
measure() {
    local label="$1" build="$2" store="$3" clients="$4" batches="$5" output
    build_dir="$build"
    if [[ "$store" == sqlite ]]; then
        local folder="$work/sqlite-$RANDOM$RANDOM"
        mkdir -p "$folder"
        start_server --data "$folder"
    else
        start_server --database "$(new_database "norva_compare_$RANDOM$RANDOM")"
    fi
    output="$("$load" "$addresses" "$clients" "$batches")"
    stop_servers
    local pushes pages
    pushes="$(awk '$1 == "push" { for (i = 1; i < NF; ++i) if ($(i + 1) == "pushes/s") print $i }' <<<"$output")"
    pages="$(awk '$1 == "delta" { for (i = 1; i < NF; ++i) if ($(i + 1) == "pages/s") print $i }' <<<"$output")"
    [[ "$output" == *"(0 failed)"*"(0 failed)"* ]] || echo "failures: $output" >&2
    printf '%-8s %3s clients  %-6s %9s pushes/s %9s pages/s\n' "$store" "$clients" "$label" \
        "$pushes" "$pages" | tee -a "$results"
}

for round in $(seq "$rounds"); do
    for store in sqlite postgresql; do
        # One client pushes more batches than each of fifty, so both page
        # through deltas for long enough to time.
        for clients in 1 50; do
            batches=$((clients == 1 ? 40 : 6))
            if ((round % 2)); then
                measure before "$before" "$store" "$clients" "$batches"
                measure after "$after" "$store" "$clients" "$batches"
            else
                measure after "$after" "$store" "$clients" "$batches"
                measure before "$before" "$store" "$clients" "$batches"
            fi
        done
    done
done

echo "-- medians of $rounds rounds"
for store in sqlite postgresql; do
    for clients in 1 50; do
        for label in before after; do
            awk -v store="$store" -v clients="$clients" -v label="$label" '
                BEGIN { n = 0 }
                $1 == store && $2 == clients && $4 == label { pushes[n] = $5; pages[n] = $7; ++n }
                function median(values, count,    i, j, t) {
                    for (i = 0; i < count; ++i) for (j = i + 1; j < count; ++j)
                        if (values[j] < values[i]) { t = values[i]; values[i] = values[j]; values[j] = t }
                    return count % 2 ? values[int(count / 2)] : (values[count / 2 - 1] + values[count / 2]) / 2
                }
                END { printf "%-10s %3s clients  %-6s %9.1f pushes/s %9.1f pages/s\n",
                             store, clients, label, median(pushes, n), median(pages, n) }' "$results"
        done
    done
done
