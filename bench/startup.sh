#!/usr/bin/env bash
# Cold start of norva to its first frame, and its peak memory, on a database
# of 1,000 days, against the minimal Qt Quick program of the same tree, in
# the same run: the median of 7 starts of each, taken in turns, on a virtual
# display. Usage: bench/startup.sh BUILD_DIR
set -euo pipefail

build="$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)"
if [[ -z ${DISPLAY:-} ]]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$build"
fi

home="$(mktemp -d)"
# Ends what the starts left running (the desktop card norva starts beside
# itself) by PID: the processes whose runtime folder is this run's own.
end_started() {
    local process
    for process in /proc/[0-9]*; do
        if grep -qzxF "XDG_RUNTIME_DIR=$home/runtime" "$process/environ" 2>/dev/null; then
            kill "${process#/proc/}" 2>/dev/null || true
        fi
    done
}
trap 'end_started; rm -rf "$home"' EXIT
mkdir -p "$home/data/dev.norva/Norva" "$home/runtime"
chmod 700 "$home/runtime"
"$build/bench/seed_days" "$home/data/dev.norva/Norva/norva.sqlite" 1000

HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
XDG_RUNTIME_DIR="$home/runtime" LOCALAPPDATA="$home/local" QT_QPA_PLATFORM=xcb \
python3 - "$build" <<'PY'
import os, statistics, subprocess, sys, time

build = sys.argv[1]
programs = {
    "norva": [f"{build}/bin/norva", "--quit-after-first-frame",
              "--sync-server", "http://127.0.0.1:9"],
    "minimal": [f"{build}/bench/minimal_quick"],
}

def start(command):
    """Seconds to the first frame, and the peak resident memory in KiB."""
    began = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    for line in process.stdout:
        if line.strip() == b"first frame":
            first_frame = time.monotonic() - began
            break
    else:
        raise SystemExit(f"{command[0]} ended without a first frame")
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        raise SystemExit(f"{command[0]} ended with status {status}")
    return first_frame, usage.ru_maxrss

runs = {name: [] for name in programs}
start(programs["norva"])  # the first start makes the device id and warms the disk cache
for _ in range(7):
    for name, command in programs.items():
        runs[name].append(start(command))

median = {name: (statistics.median(t for t, _ in r), statistics.median(m for _, m in r))
          for name, r in runs.items()}
for name, (frame, memory) in median.items():
    print(f"{name:8} first frame {frame * 1000:7.1f} ms   peak RSS {memory / 1024:6.1f} MiB")
frame_ratio = median["norva"][0] / median["minimal"][0]
memory_ratio = median["norva"][1] / median["minimal"][1]
print(f"first frame ratio {frame_ratio:.2f} (target <= 1.5): {'met' if frame_ratio <= 1.5 else 'missed'}")
print(f"peak RSS ratio    {memory_ratio:.2f} (target <= 1.5): {'met' if memory_ratio <= 1.5 else 'missed'}")
PY
