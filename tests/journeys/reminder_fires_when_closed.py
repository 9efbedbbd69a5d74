"""A reminder fires with Norva closed: a day added through the form with a
reminder "on the day" at the coming minute, Norva closed, and the reminder
agent that Norva started shows the notification at its time, on a fake
notification service (python3-dbusmock) of the journey's session bus."""

import datetime
import subprocess
import sys

from norva_journey import NOWHERE, Journey, JourneyFailure, wait_for

TITLE = "Dentist"


def notification_service_answers():
    result = subprocess.run(["dbus-send", "--session", "--print-reply",
                             "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus.NameHasOwner",
                             "string:org.freedesktop.Notifications"], capture_output=True, text=True)
    return "boolean true" in result.stdout


def coming_minute():
    """The next whole minute, or the one after when this one is nearly over:
    the form is filled and saved before it comes."""
    now = datetime.datetime.now()
    start = now.replace(second=0, microsecond=0) + datetime.timedelta(minutes=1)
    if (start - now).total_seconds() < 10:
        start += datetime.timedelta(minutes=1)
    return start


def journey(j):
    calls = j.folder / "notifications.log"
    service = subprocess.Popen(["/usr/bin/python3", "-m", "dbusmock", "--template",
                                "notification_daemon", "-l", str(calls)],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for("the fake notification service", notification_service_answers, 20)
        laptop = j.device("laptop")
        laptop.start(NOWHERE)
        laptop.find("Home", "heading")

        at = coming_minute()
        laptop.click("Add a day")
        laptop.find("Add a day", "heading")
        laptop.click("Title", "text")
        laptop.type(TITLE)
        laptop.pick_date(at.date())
        laptop.scroll_to("Time", "text", above="Save")
        laptop.click("On the day")
        laptop.click("Time", "text")
        laptop.key("ctrl+a")
        laptop.type(at.strftime("%H:%M"))
        j.picture("reminder-on-the-day")
        laptop.click("Save")
        laptop.find(TITLE, "heading")
        j.picture("day-with-reminder")
        laptop.quit()

        def notified():
            return calls.exists() and f'"{TITLE}"' in calls.read_text(errors="replace")
        wait_for("the reminder's notification", notified,
                 (at - datetime.datetime.now()).total_seconds() + 30)
        if datetime.datetime.now() < at:
            raise JourneyFailure(f"the reminder of {at:%H:%M} came early")
        taken = calls.read_text(errors="replace")
        if f'"{TITLE}" "Today · ' not in taken:
            raise JourneyFailure(f"the notification is not the reminder's: {taken}")
    finally:
        service.terminate()
        service.wait()


sys.exit(Journey("reminder_fires_when_closed").run(journey))
