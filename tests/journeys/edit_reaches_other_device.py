"""Sync on its own: the laptop and the phone share an account; a day added
and then renamed on the laptop reaches the phone without anyone asking
either to sync. The laptop sends each change a few seconds after the save;
the phone, in front, fetches it at its next pull (every two seconds, as its
command line asks; the laptop keeps the app's own interval)."""

import datetime
import sys

from norva_journey import Journey, wait_for

EMAIL = "mei@example.org"
PASSWORD = "kyoto-2031-maple-leaves"
TITLE = "Trip to Kyoto"
RENAMED = "Trip to Kyoto and Nara"
FAST_PULLS = ("--sync-pull-interval", "2")


def sign_in(device, button, secrets):
    """From the settings, the account sheet that `button` opens, filled with
    the keyboard: the e-mail and each password, each ended with Enter, the
    last of which sends the sheet."""
    device.click("Settings")
    device.click(button)
    device.click("Email", "text", within=device.find("", "dialog"))
    for text in (EMAIL, *secrets):
        device.type(text)
        device.key("Return")
    device.find("Log out")
    device.click("Home")


def journey(j):
    server = j.server()
    laptop = j.device("laptop")
    laptop.start(server.url)
    sign_in(laptop, "Link email", (PASSWORD, PASSWORD))
    laptop.add_day(TITLE, "Countdown", datetime.date.today() + datetime.timedelta(days=10))
    wait_for("the new day on the server", lambda: server.day_titles() == [TITLE])

    phone = j.device("phone")
    phone.start(server.url, *FAST_PULLS)
    sign_in(phone, "Log in", (PASSWORD,))
    phone.find_days(TITLE)
    j.picture("phone-signed-in")

    # Saved on the laptop; the phone comes to the front before the laptop
    # has sent the change, so that a later pull of the phone's brings it.
    laptop.rename_shown_day(RENAMED)
    phone.bring_to_front()
    phone.find_days(RENAMED)
    phone.lacks_days(TITLE)
    j.picture("phone-shows-rename")
    if server.day_titles() != [RENAMED]:
        raise AssertionError(f"the server holds {server.day_titles()}")


sys.exit(Journey("edit_reaches_other_device").run(journey))
