#!/usr/bin/env bash
# Cold start of norva to its first frame, and its peak memory, on a database
# of 1,000 days, against two Qt Quick programs of the same tree in the same
# run: the fair baseline (a compiled QML module showing what the first screen
# shows, 1,000 tiles) and the minimal one (a short list). The median of 7
# starts of each, taken in turns, on a virtual display. Then the processor
# time the desktop card norva starts beside itself took before norva's first
# frame: none, when it starts after that frame.
# Usage: bench/startup.sh BUILD_DIR
set -euo pipefail

# shellcheck source=bench/norva_home.sh
source "$(dirname "${BASH_SOURCE[0]}")/norva_home.sh" "$@"
norva_home 1000
python3 - "$build" "$home/runtime" <<'PY'
import os, signal, statistics, subprocess, sys, time

build, runtime = sys.argv[1], sys.argv[2]
programs = {
    "norva": [f"{build}/bin/norva", "--quit-after-first-frame",
              "--sync-server", "http://127.0.0.1:9"],
    "baseline": [f"{build}/bench/startup_baseline"],
    "minimal": [f"{build}/bench/minimal_quick"],
}
tick = os.sysconf("SC_CLK_TCK")

def cards():
    """The PIDs of the desktop cards of this run (the runtime folder is its own)."""
    mark = f"XDG_RUNTIME_DIR={runtime}".encode()
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as environ, open(f"/proc/{pid}/cmdline", "rb") as line:
                program = os.path.basename(line.read().split(b"\0")[0])
                if mark in environ.read().split(b"\0") and program == b"norva_mini_window":
                    found.append(int(pid))
        except OSError:
            pass
    return found

def cpu_seconds(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / tick
    except OSError:
        return 0.0

def end_cards():
    """Ends the cards this run's starts left, by PID, so none runs beside the next start."""
    for pid in cards():
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    while cards():
        time.sleep(0.01)

def start(command):
    """Seconds to the first frame, the peak resident memory in KiB, and the
    processor seconds the cards had taken by the first frame."""
    began = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    for line in process.stdout:
        if line.strip() == b"first frame":
            first_frame = time.monotonic() - began
            card_cpu = sum(cpu_seconds(pid) for pid in cards())
            break
    else:
        raise SystemExit(f"{command[0]} ended without a first frame")
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        raise SystemExit(f"{command[0]} ended with status {status}")
    end_cards()
    return first_frame, usage.ru_maxrss, card_cpu

runs = {name: [] for name in programs}
# The first start of each warms the disk cache (and makes norva's device id).
for command in programs.values():
    start(command)
for _ in range(7):
    for name, command in programs.items():
        runs[name].append(start(command))

median = {name: [statistics.median(values) for values in zip(*r)] for name, r in runs.items()}

def verdict(ratio, target):
    return f"{ratio:.2f} (target <= {target}): {'met' if ratio <= target else 'missed'}"

# Against the fair baseline first, then against the minimal program.
for yardstick, frame_target, memory_target in (("baseline", 1.3, 1.2), ("minimal", 1.5, 1.5)):
    (frame, memory, _), (their_frame, their_memory, _) = median["norva"], median[yardstick]
    print(f"vs {yardstick:8}  first frame {frame * 1000:.1f} / {their_frame * 1000:.1f} ms = "
          f"{verdict(frame / their_frame, frame_target)}   "
          f"peak RSS {memory / 1024:.1f} / {their_memory / 1024:.1f} MiB = "
          f"{verdict(memory / their_memory, memory_target)}")
# Started after the first frame, the card has had no clock tick of the
# processor yet when norva prints it.
card_cpu = median["norva"][2] * 1000
print(f"desktop card  processor time before norva's first frame {card_cpu:.0f} ms "
      f"(target: 0, started after it): {'met' if card_cpu == 0 else 'missed'}")
PY
