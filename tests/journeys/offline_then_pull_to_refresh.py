"""Offline first: norva starts while the sync server is down and shows the
local days under the notice that it cannot sync; a day added then waits;
once the server is up, a pull to refresh (F5) sends it, and the notice goes."""

import datetime
import sys

from norva_journey import Journey, free_port, starting, wait_for

OFFLINE = "Offline — showing local data"
COULD_NOT_SYNC = "Couldn’t sync — tap to retry"


def journey(j):
    port = free_port()
    phone = j.device("phone")
    phone.store_days([("3c4d5e6f-7081-4c9d-8e0f-1a2b3c4d5e6f", "Marathon", "countdown",
                       "2031-10-12", None)])
    phone.start(f"http://127.0.0.1:{port}")
    phone.find(starting("Marathon,"))
    notice = wait_for("a notice that the server is not reached",
                      lambda: phone.controls("push button", OFFLINE) or
                      phone.controls("push button", COULD_NOT_SYNC))
    j.picture("offline-start")

    # A day added while offline waits on the device.
    phone.add_day("Half marathon", "Countdown", datetime.date.today() + datetime.timedelta(days=3))
    phone.go_home()
    phone.find(starting("Half marathon,"))
    j.picture("offline-day-added")

    # The server comes up; a pull to refresh sends the day.
    server = j.server(port)
    phone.bring_to_front()
    phone.key("F5")
    wait_for("the new day on the server", lambda: "Half marathon" in server.day_titles())
    phone.absent(notice[0].name, "push button")
    phone.find(starting("Half marathon,"))
    j.picture("synced-after-refresh")


sys.exit(Journey("offline_then_pull_to_refresh").run(journey))
