"""A "norva" link opens its day: clicked while norva runs, the second start
hands the link to the running norva, which shows that day, and ends; norva
started by a link opens on that day."""

import sys

from norva_journey import NOWHERE, Journey, JourneyFailure

TRIP = "7b0c7a5e-2f43-4d0e-9a71-0c5d1e2f3a41"
EXAM = "c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f"


def journey(j):
    laptop = j.device("laptop")
    laptop.store_days([(TRIP, "Trip to Lisbon", "countdown", "2031-05-01", None),
                       (EXAM, "Final exam", "countdown", "2030-01-15", None)])
    laptop.start(NOWHERE)
    laptop.find("Home", "heading")
    j.picture("home")

    # What the desktop runs for a click on the link.
    second = laptop.run_norva("--sync-server", NOWHERE, f"norva://events/{TRIP}")
    if second.process.wait(20) != 0:
        raise JourneyFailure(f"the second start ended with {second.process.returncode}")
    laptop.find("Trip to Lisbon", "heading")
    j.picture("link-opened-trip")
    if not laptop.norva.running():
        raise JourneyFailure("the running norva ended")

    # The list link brings the home screen back.
    laptop.run_norva("--sync-server", NOWHERE, "norva://open").process.wait(20)
    laptop.find("Home", "heading")

    # A start by a link opens that day.
    laptop.quit()
    laptop.start(NOWHERE, f"norva://events/{EXAM}")
    laptop.find("Final exam", "heading")
    j.picture("started-on-exam")


sys.exit(Journey("link_opens_day").run(journey))
