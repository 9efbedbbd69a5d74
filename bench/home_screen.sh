#!/usr/bin/env bash
# The home screen with 10,000 days against the same with 10, in one run, on a
# virtual display: the first frame that shows day tiles after the program
# starts (the median of 5 starts of each, taken in turns), and every frame of
# a scroll from the top of the list to its bottom, one screen height per
# frame. Targets: first frame at most 1.5 times the 10-day figure, no
# scrolling frame over 50 ms. Usage: bench/home_screen.sh BUILD_DIR
set -euo pipefail

build="$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)"
if [[ -z ${DISPLAY:-} ]]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$build"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for days in 10 10000; do
    mkdir -p "$work/$days/data/dev.norva/Norva" "$work/$days/runtime"
    chmod 700 "$work/$days/runtime"
    "$build/bench/seed_days" "$work/$days/data/dev.norva/Norva/norva.sqlite" "$days"
done

QT_QPA_PLATFORM=xcb python3 - "$build" "$work" <<'PY'
import os, statistics, subprocess, sys, time

build, work = sys.argv[1], sys.argv[2]

def run(days):
    """Seconds to the first frame with tiles, and the scroll's frame times in ms."""
    home = f"{work}/{days}"
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=f"{home}/data",
               XDG_CONFIG_HOME=f"{home}/config", XDG_RUNTIME_DIR=f"{home}/runtime",
               LOCALAPPDATA=f"{home}/local")
    began = time.monotonic()
    process = subprocess.Popen([f"{build}/bench/home_scroll", "--sync-server", "http://127.0.0.1:9"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    first_frame, frames, summary = None, [], ""
    for line in process.stdout:
        text = line.decode().strip()
        if text == "first frame":
            first_frame = time.monotonic() - began
        elif text.startswith("frame "):
            frames.append(float(text.split()[1]))
        elif text.startswith("scrolled"):
            summary = text
    if process.wait(timeout=600) != 0 or first_frame is None:
        raise SystemExit(f"home_scroll on {days} days failed")
    return first_frame, frames, summary

run(10)  # the first start makes the device id and warms the disk cache
run(10000)
runs = {10: [], 10000: []}
for _ in range(5):
    for days in runs:
        runs[days].append(run(days))

for days, results in runs.items():
    frame = statistics.median(r[0] for r in results)
    times = sorted(t for r in results for t in r[1])
    p95 = times[int(len(times) * 0.95)] if times else 0
    print(f"{days:6} days: first frame {frame * 1000:7.1f} ms   scroll frames {len(times) // len(results):5}"
          f" per run, median {statistics.median(times):5.1f} ms, p95 {p95:5.1f} ms, max {max(times):5.1f} ms"
          f"   ({results[-1][2]})")
ratio = statistics.median(r[0] for r in runs[10000]) / statistics.median(r[0] for r in runs[10])
worst = max(t for r in runs[10000] + runs[10] for t in r[1])
print(f"first frame ratio {ratio:.2f} (target <= 1.5): {'met' if ratio <= 1.5 else 'missed'}")
print(f"slowest scrolling frame {worst:.1f} ms (target <= 50): {'met' if worst <= 50 else 'missed'}")
sys.exit(0 if ratio <= 1.5 and worst <= 50 else 2)
PY
