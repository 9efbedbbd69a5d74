#!/usr/bin/env bash
# What each stage of a long command costs, for scripts that source this file:
# `ci_stage NAME COMMAND...` runs COMMAND and notes its wall time and the CPU
# time (user and system) of everything it ran and waited for; when the
# script ends, passed or not, a table of the stages is printed, with the hit
# rate of ccache over the run.

ci_stage_names=()
ci_stage_walls=()
ci_stage_cpus=()
ci_cost_start="$(date +%s.%N)"

# Sets ci_cpu to the CPU seconds of the shell's waited-for children so far,
# from `times`, whose second line reads "XmY.YYYs XmY.YYYs" (user, system).
# `times` must run in this shell itself, so it writes to a file: in a pipe
# or a command substitution it would run in a subshell, which has no
# children.
ci_times_file="$(mktemp)"
ci_read_cpu() {
    times >"$ci_times_file"
    ci_cpu="$(awk 'NR == 2 {
        total = 0
        for (i = 1; i <= 2; i++) {
            split($i, part, "m")
            sub("s", "", part[2])
            total += part[1] * 60 + part[2]
        }
        printf "%.1f", total
    }' "$ci_times_file")"
}

ci_difference() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a - b }'
}

ci_stage() {
    local name="$1"
    shift
    local started cpu_before status=0
    started="$(date +%s.%N)"
    ci_read_cpu
    cpu_before="$ci_cpu"
    echo "== $name"
    "$@" || status=$?
    ci_stage_names+=("$name")
    ci_stage_walls+=("$(ci_difference "$(date +%s.%N)" "$started")")
    ci_read_cpu
    ci_stage_cpus+=("$(ci_difference "$ci_cpu" "$cpu_before")")
    return "$status"
}

ci_cost_report() {
    local i
    echo
    echo "== What the run cost ($(nproc) cores)"
    printf '%-20s %10s %10s\n' stage "wall (s)" "CPU (s)"
    for i in "${!ci_stage_names[@]}"; do
        printf '%-20s %10.0f %10.0f\n' "${ci_stage_names[$i]}" "${ci_stage_walls[$i]}" \
            "${ci_stage_cpus[$i]}"
    done
    ci_read_cpu
    printf '%-20s %10.0f %10.0f\n' "in all" "$(ci_difference "$(date +%s.%N)" "$ci_cost_start")" \
        "$ci_cpu"
    if command -v ccache >/dev/null; then
        ccache --print-stats | awk -F'\t' '
            $1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { hits += $2 }
            $1 == "cache_miss" { misses += $2 }
            END {
                calls = hits + misses
                printf "ccache: %d of %d compilations from the cache (%.0f %%)\n", hits, calls,
                    calls ? 100 * hits / calls : 0
            }'
    fi
}

# The hit rate counts this run alone.
if command -v ccache >/dev/null; then
    ccache --zero-stats >/dev/null
fi
trap 'ci_cost_report; rm -f "$ci_times_file"' EXIT
