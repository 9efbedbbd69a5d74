#!/usr/bin/env bash
# The home screen on a virtual display, in one run:
# - the first frame that shows day tiles after the program starts, with
#   50,000 days against the same with 100 (the median of 5 starts of each,
#   taken in turns); target: at most 1.2 times the 100-day figure;
# - every frame of a scroll of 10,000 days from the top of the list to its
#   bottom, one screen height per frame, on a quiet machine and on a busy
#   one, in turns (3 scrolls of each): busy is one endless loop pinned to the
#   last core this script may run on, where the program's threads also run;
#   target: no frame over 33 ms while busy.
# Run it on the cores it is to measure, e.g. taskset -c 6,7 bench/home_screen.sh
# Usage: bench/home_screen.sh BUILD_DIR
set -euo pipefail

build="$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)"
if [[ -z ${DISPLAY:-} ]]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$build"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for days in 100 10000 50000; do
    mkdir -p "$work/$days/data/dev.norva/Norva" "$work/$days/runtime"
    chmod 700 "$work/$days/runtime"
    "$build/bench/seed_days" "$work/$days/data/dev.norva/Norva/norva.sqlite" "$days"
done

QT_QPA_PLATFORM=xcb python3 - "$build" "$work" <<'PY'
import os, signal, statistics, subprocess, sys, time

build, work = sys.argv[1], sys.argv[2]
cores = sorted(os.sched_getaffinity(0))
busy_core = cores[-1]

def run(days, scroll):
    """Seconds to the first frame with tiles, and the scroll's frame times in ms."""
    home = f"{work}/{days}"
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=f"{home}/data",
               XDG_CONFIG_HOME=f"{home}/config", XDG_RUNTIME_DIR=f"{home}/runtime",
               LOCALAPPDATA=f"{home}/local")
    if not scroll:
        env["HOME_SCROLL_FIRST_FRAME_ONLY"] = "1"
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

def busy_scroll():
    """A scroll while one endless loop keeps the last core busy."""
    spinner = subprocess.Popen(["taskset", "-c", str(busy_core), "sh", "-c", "while :; do :; done"])
    try:
        time.sleep(0.2)
        return run(10000, True)
    finally:
        spinner.send_signal(signal.SIGKILL)
        spinner.wait()

def percentile(times, share):
    times = sorted(times)
    return times[min(len(times) - 1, int(len(times) * share))]

run(100, False)  # the first start makes the device id and warms the disk cache
run(50000, False)
run(10000, True)
starts = {100: [], 50000: []}
for _ in range(5):
    for days in starts:
        starts[days].append(run(days, False)[0])
scrolls = {"quiet": [], "busy": []}
for _ in range(3):
    scrolls["quiet"].append(run(10000, True))
    scrolls["busy"].append(busy_scroll())

for days, times in starts.items():
    print(f"{days:6} days: first frame {statistics.median(times) * 1000:7.1f} ms"
          f" (of {', '.join(f'{t * 1000:.0f}' for t in times)})")
ratio = statistics.median(starts[50000]) / statistics.median(starts[100])
print(f"first frame, 50,000 days against 100: {ratio:.2f} (target <= 1.2):"
      f" {'met' if ratio <= 1.2 else 'missed'}")
for load, results in scrolls.items():
    times = [t for r in results for t in r[1]]
    print(f"scrolling 10,000 days, {load:5}: {len(times) // len(results)} frames per scroll,"
          f" median {statistics.median(times):5.1f} ms, p95 {percentile(times, 0.95):5.1f} ms,"
          f" slowest {max(times):5.1f} ms   ({results[-1][2]})")
worst = max(t for r in scrolls["busy"] for t in r[1])
print(f"busy: one endless loop on core {busy_core} of cores {','.join(map(str, cores))};"
      f" load average {os.getloadavg()[0]:.2f}")
print(f"slowest scrolling frame while busy {worst:.1f} ms (target <= 33):"
      f" {'met' if worst <= 33 else 'missed'}")
sys.exit(0 if ratio <= 1.2 and worst <= 33 else 2)
PY
