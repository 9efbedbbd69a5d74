"""Offline first: norva starts while the sync server is down and shows the
local days under the offline notice; a change made then waits; once the
server is up, a pull to refresh (F5) sends it, and the notice goes."""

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
    tile = phone.find(starting("Marathon,"))
    notice = wait_for("a notice that the server is not reached",
                      lambda: phone.controls("push button", OFFLINE) or
                      phone.controls("push button", COULD_NOT_SYNC))
    j.picture("offline-start")

    # A change while offline: pinning the day edits it locally.
    phone.click("Pin", within=tile)
    phone.find("Unpin", within=phone.find(starting("Marathon,")))

    # The server comes up; the pointer is still over the list, which takes
    # the key.
    server = j.server(port)
    phone.key("F5")
    wait_for("the pinned day on the server", lambda: server.records() >= 1)
    phone.absent(notice[0].name, "push button")
    phone.find(starting("Marathon,"))
    j.picture("synced-after-refresh")


sys.exit(Journey("offline_then_pull_to_refresh").run(journey))
