#!/usr/bin/env bash
# Runs one journey in a D-Bus session of its own, in which the journey starts
# the accessibility bus that it reads the programs' controls from. The
# display is the caller's (a display of the test's own). Usage: run_journey.sh JOURNEY.py
set -euo pipefail
exec dbus-run-session -- /usr/bin/python3 "$@"
