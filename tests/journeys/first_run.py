"""First run on an empty data folder: the empty home; a day of each kind
added through the day form (a countdown, a count-up, an anniversary every 2
months); one pinned; "Show on widget" brings up the mini window with that
day, whose double click opens its detail; that day edited, another deleted."""

import datetime
import sys

from norva_journey import Journey, starting, wait_for

TODAY = datetime.date.today()


def journey(j):
    server = j.server()
    desk = j.device("desk")
    desk.start(server.url)
    desk.find("Add a day")
    j.picture("empty-home")

    trip = TODAY.replace(day=1) + datetime.timedelta(days=45)
    desk.add_day("Trip to Lisbon", "Countdown", trip)
    desk.go_home()
    desk.add_day("Started running", "Count-up", TODAY.replace(day=1) - datetime.timedelta(days=20))
    desk.go_home()
    desk.add_day("Rent", "Anniversary", TODAY.replace(day=1) - datetime.timedelta(days=40),
                 every_months=2)
    j.picture("anniversary-detail")
    desk.go_home()
    for title in ("Trip to Lisbon,", "Started running,", "Rent, Every 2 months"):
        desk.find(starting(title))
    j.picture("home-three-kinds")

    desk.click("Pin", within=desk.find(starting("Trip to Lisbon,")))
    desk.find("Unpin", within=desk.find(starting("Trip to Lisbon,")))
    desk.click("Show on widget", within=desk.find(starting("Trip to Lisbon,")))
    card = desk.mini_window("Trip to Lisbon")
    j.picture("mini-window")
    desk.double_click_mini_window(card)
    desk.find("Trip to Lisbon", "heading")
    j.picture("detail-from-mini-window")

    # Edit it.
    desk.rename_shown_day("Trip to Porto")
    wait_for("the mini window to follow the edit",
             lambda: desk.widget_snapshot().get("title") == "Trip to Porto")
    j.picture("edited")

    # Delete another day from its detail.
    desk.go_home()
    desk.click(starting("Started running,"))
    desk.find("Started running", "heading")
    desk.click("Delete")
    dialog = desk.find("Delete this day?", "dialog")
    desk.click("Delete", within=dialog)
    desk.find("Home", "heading")
    desk.lacks_days("Started running")
    desk.find_days("Trip to Porto", "Rent")
    j.picture("after-delete")

    # A pull to refresh sends what is left to the server.
    desk.bring_to_front()
    desk.key("F5")
    wait_for("the days on the server", lambda: server.day_titles() == ["Rent", "Trip to Porto"])


sys.exit(Journey("first_run").run(journey))
