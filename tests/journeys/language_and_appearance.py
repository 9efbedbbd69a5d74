"""Language and appearance chosen in the settings: the screens, the main
window's title and the mini window's card follow at once, and follow back."""

import sys

from norva_journey import NOWHERE, Journey, JourneyFailure, starting, wait_for

# A strip of the main window's top bar that the mini window does not cover.
TOP_BAR = (400, 2, 760, 8)


def expect_dark(what, brightness, dark):
    if (brightness < 100) != dark:
        raise JourneyFailure(f"{what} is {'not ' if dark else ''}dark: brightness {brightness}")


def journey(j):
    desk = j.device("desk")
    desk.store_days([("4d5e6f70-8192-4a3b-9c4d-5e6f708192a3", "Trip to Lisbon", "countdown",
                      "2031-05-01", None)])
    desk.start(NOWHERE)
    desk.click("Show on widget", within=desk.find(starting("Trip to Lisbon,")))
    card = desk.mini_window("Trip to Lisbon")
    wait_for("the English window title", lambda: desk.window_title() == "Norva")
    expect_dark("the mini window's card", j.picture("english-light", desk.mini_window_area(card)),
                False)
    expect_dark("the app", j.picture("english-light-app", TOP_BAR), False)

    desk.click("Settings")
    desk.find("Settings", "heading")
    desk.click("Chinese", within=desk.find("Language", "page tab list"))
    desk.find("设置", "heading")
    desk.find("外观", "heading")
    wait_for("the Chinese window title", lambda: desk.window_title() == "澜记")
    wait_for("the mini window's card in Chinese",
             lambda: desk.widget_snapshot().get("locale") == "zh" and
             desk.mini_window_title(card) == "澜记")
    j.picture("chinese-light")

    desk.click("深色", within=desk.find("外观", "page tab list"))
    wait_for("the mini window's card in the dark appearance",
             lambda: desk.widget_snapshot().get("appearance") == "dark")
    wait_for("the card drawn dark",
             lambda: j.picture("chinese-dark", desk.mini_window_area(card)) < 100, timeout=15)
    expect_dark("the app", j.picture("chinese-dark-app", TOP_BAR), True)

    # And back: English and light, everywhere.
    desk.click("English", within=desk.find("语言", "page tab list"))
    desk.find("Settings", "heading")
    wait_for("the English window title again", lambda: desk.window_title() == "Norva")
    desk.click("Light", within=desk.find("Appearance", "page tab list"))
    wait_for("the card drawn light again",
             lambda: j.picture("english-light-again", desk.mini_window_area(card)) > 150,
             timeout=15)
    wait_for("the mini window's card in English", lambda: desk.mini_window_title(card) == "Norva")
    expect_dark("the app", j.picture("english-light-again-app", TOP_BAR), False)


sys.exit(Journey("language_and_appearance").run(journey))
