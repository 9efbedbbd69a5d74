"""The days a person already has: the home screen lists them, a tile opens
its day, a pin puts a day first, "Show on widget" puts a day on the mini
window, and a double click on the mini window's card opens that day."""

import sys

from norva_journey import NOWHERE, Journey, starting, wait_for

TITLES = ("Trip to Lisbon", "Together", "Wedding")


def tile_order(device):
    """The titles of the tiles, top to bottom."""
    return [c.name.split(",")[0] for c in device.controls("push button")
            if c.name.split(",")[0] in TITLES]


def journey(j):
    desk = j.device("desk")
    desk.store_days([
        ("0f6c1d2e-3a4b-4c5d-8e6f-708192a3b4c5", "Trip to Lisbon", "countdown", "2031-05-01", None),
        ("1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d", "Together", "countup", "2020-02-14", None),
        ("2b3c4d5e-6f70-4b8c-9d0e-1f2a3b4c5d6e", "Wedding", "anniversary", "2015-06-20", "yearly"),
    ])
    desk.start(NOWHERE)
    desk.find_days(*TITLES)
    j.picture("home-three-days")

    # A tile opens its day; Back returns to the list.
    desk.click(starting("Together,"))
    desk.find("Together", "heading")
    j.picture("detail-together")
    desk.click("Back")
    desk.find("Home", "heading")

    # The pin puts the last day first.
    last = tile_order(desk)[-1]
    desk.click("Pin", within=desk.find(starting(f"{last},")))
    wait_for(f"{last} to come first", lambda: tile_order(desk)[0] == last)
    desk.find("Unpin", within=desk.find(starting(f"{last},")))
    j.picture("last-day-pinned")

    # "Show on widget": the mini window comes up with that day's card.
    trip = desk.find(starting("Trip to Lisbon,"))
    desk.click("Show on widget", within=trip)
    card = desk.mini_window("Trip to Lisbon")
    j.picture("mini-window-trip")

    # Back on the list, a double click on the card opens the day.
    desk.double_click_mini_window(card)
    desk.find("Trip to Lisbon", "heading")
    j.picture("detail-from-mini-window")


sys.exit(Journey("home_detail_pin_widget").run(journey))
