"""Two devices on one sync server: the laptop links an e-mail to its guest
account, the phone logs in to it and shows the laptop's days; both rename
the same day, and after a sync on each the later name stands on both; the
phone logs out and is a new guest, whose first sync takes the account's
synced days off it, while the laptop and the server keep them."""

import sys

from norva_journey import Journey, starting, wait_for

EMAIL = "ana@example.org"
PASSWORD = "lisbon-2031-sunrise"
TITLES = ("Trip to Lisbon", "Together")


def fill_account_sheet(device, fields):
    """Types into the sheet's e-mail field, then into its password fields in
    order."""
    sheet = device.find("", "dialog")
    device.click("Email", "text", within=sheet)
    device.type(fields[0])
    passwords = wait_for("the password fields",
                         lambda: [c for c in device.controls("password text")
                                  if c.box[1] >= sheet.box[1]])
    for field, text in zip(passwords, fields[1:]):
        x, y = field.centre()
        device.click_at(x, y)
        device.type(text)
    return sheet


def pull_to_refresh(device):
    """F5 on the list."""
    device.bring_to_front()
    device.key("F5")


def journey(j):
    server = j.server()
    laptop = j.device("laptop")
    laptop.store_days([
        ("5e6f7081-92a3-4b4c-8d5e-6f708192a3b4", "Trip to Lisbon", "countdown", "2031-05-01", None),
        ("6f708192-a3b4-4c5d-9e6f-708192a3b4c5", "Together", "countup", "2020-02-14", None),
    ])
    laptop.start(server.url)
    # Pinning edits each day, so that it goes to the server.
    for title in TITLES:
        laptop.click("Pin", within=laptop.find(starting(f"{title},")))
        laptop.find("Unpin", within=laptop.find(starting(f"{title},")))

    laptop.click("Settings")
    laptop.click("Link email")
    sheet = fill_account_sheet(laptop, (EMAIL, PASSWORD, PASSWORD))
    laptop.click("Link and continue", within=sheet)
    laptop.find("Log out")
    laptop.absent("Link email")
    wait_for("the laptop's days on the server", lambda: server.records() == len(TITLES))
    j.picture("laptop-linked")

    phone = j.device("phone")
    phone.start(server.url)
    phone.find("Add a day")
    phone.click("Settings")
    phone.click("Log in")
    sheet = fill_account_sheet(phone, (EMAIL, PASSWORD))
    phone.click("Log in", within=sheet)
    phone.find("Log out")
    j.picture("phone-signed-in")
    phone.click("Home")
    phone.find_days(*TITLES)
    j.picture("phone-shows-laptop-days")

    # The same day renamed on both; the phone's name is the later one.
    laptop.click("Home")
    laptop.rename_day("Trip to Lisbon", "Trip to Lisbon by train")
    phone.rename_day("Trip to Lisbon", "Trip to Lisbon by plane")
    for device, title in ((laptop, "Trip to Lisbon by train"), (phone, "Trip to Lisbon by plane")):
        device.go_home()
        pull_to_refresh(device)
        wait_for(f"{title!r} on the server", lambda: title in server.day_titles())
    pull_to_refresh(laptop)
    for device in (laptop, phone):
        device.find_days("Trip to Lisbon by plane")
        device.lacks_days("Trip to Lisbon by train")
    if "Trip to Lisbon by train" in server.day_titles():
        raise AssertionError(f"the server holds {server.day_titles()}")
    j.picture("later-edit-wins")

    # After the log-out the phone is a guest of its own again.
    titles = ("Trip to Lisbon by plane", "Together")
    phone.click("Settings")
    phone.click("Log out")
    phone.find("Link email")
    phone.click("Home")
    phone.find("Add a day")
    phone.lacks_days(*titles)
    j.picture("phone-new-guest")
    laptop.find_days(*titles)
    if server.records() != len(TITLES):
        raise AssertionError("the log-out took days off the server")


sys.exit(Journey("two_devices").run(journey))
