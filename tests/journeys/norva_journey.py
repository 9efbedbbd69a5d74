"""The journeys' harness: the real norva, norva_mini_window and sync server,
each device on data folders of its own, driven through the display as a
person would. Controls are found in the accessibility tree (by role, name
and where they are on screen) and pressed with real mouse and key events
(xdotool); the mini window, which draws its card itself, is found by its
window title. A picture of the screen is kept after each step.

The programs come from the environment: NORVA_BIN_DIR (norva and
norva_mini_window), NORVA_SYNC_SERVER, NORVA_SCREEN_GRAB, and
NORVA_JOURNEY_SCREENSHOTS, where the pictures go. run_journey.sh gives each
journey a D-Bus session of its own.
"""

from contextlib import closing
import datetime
import json
import os
import re
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time
import traceback
from pathlib import Path

BIN_DIR = Path(os.environ["NORVA_BIN_DIR"])
SYNC_SERVER = os.environ["NORVA_SYNC_SERVER"]
SCREEN_GRAB = os.environ["NORVA_SCREEN_GRAB"]
SCREENSHOTS = Path(os.environ["NORVA_JOURNEY_SCREENSHOTS"])

# An address where nothing answers: a device that starts offline.
NOWHERE = "http://127.0.0.1:9"


class JourneyFailure(AssertionError):
    pass


def wait_for(what, probe, timeout=30):
    """Polls `probe` until it gives something true, and gives that."""
    deadline = time.monotonic() + timeout
    while True:
        found = probe()
        if found:
            return found
        if time.monotonic() > deadline:
            raise JourneyFailure(f"waited {timeout} s for {what}")
        time.sleep(0.15)


def xdotool(*arguments):
    return subprocess.run(["xdotool", *map(str, arguments)], check=True,
                          capture_output=True, text=True).stdout


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Control:
    """A control on screen, as the accessibility tree shows it."""

    def __init__(self, accessible):
        self.accessible = accessible
        self.name = accessible.name
        self.role = accessible.getRoleName()
        box = accessible.queryComponent().getExtents(pyatspi().DESKTOP_COORDS)
        self.box = (box.x, box.y, box.width, box.height)

    def centre(self):
        x, y, width, height = self.box
        return x + width // 2, y + height // 2

    def checked(self):
        return self.accessible.getState().contains(pyatspi().STATE_CHECKED)

    def __repr__(self):
        return f"{self.role} {self.name!r} at {self.box}"


_pyatspi = None


def pyatspi():
    """The accessibility library, loaded once the journey's bus is up."""
    global _pyatspi
    if _pyatspi is None:
        import pyatspi as loaded
        _pyatspi = loaded
    return _pyatspi


def _shown(accessible):
    try:
        if not accessible.getState().contains(pyatspi().STATE_SHOWING):
            return False
        box = accessible.queryComponent().getExtents(pyatspi().DESKTOP_COORDS)
        return box.width > 0 and box.height > 0
    except Exception:
        return False


def _inside(inner, outer):
    x, y, width, height = inner
    ox, oy, owidth, oheight = outer
    return ox <= x and oy <= y and x + width <= ox + owidth and y + height <= oy + oheight


def starting(text):
    """A name that starts with `text`, as a tile's does (its title, then
    its count)."""
    return re.compile(re.escape(text) + ".*", re.DOTALL)


def _matches(pattern, text):
    if isinstance(pattern, re.Pattern):
        return pattern.fullmatch(text or "") is not None
    return text == pattern


class Program:
    """One of our programs, started by the journey, ended with it."""

    def __init__(self, arguments, env, log):
        self.log = log
        self.process = subprocess.Popen(arguments, env=env, stdout=log, stderr=subprocess.STDOUT)

    def running(self):
        return self.process.poll() is None

    def stop(self):
        if self.running():
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Server(Program):
    """The real sync server on 127.0.0.1, with its data in the journey's folder."""

    def __init__(self, journey, port=0):
        self.data = journey.folder / "server"
        log = open(journey.folder / "server.log", "ab")
        super().__init__([SYNC_SERVER, "--listen", f"127.0.0.1:{port}", "--data", str(self.data),
                          "--rate-limit", "0"], os.environ.copy(), subprocess.PIPE)
        line = self.process.stdout.readline().decode().strip()
        found = re.fullmatch(r"listening on (http://127\.0\.0\.1:(\d+))", line)
        if not found:
            raise JourneyFailure(f"the sync server did not start: {line!r}")
        self.url = found.group(1)
        self.port = int(found.group(2))
        # Its further output goes to the log, so the pipe never fills.
        self.copier = subprocess.Popen(["cat"], stdin=self.process.stdout, stdout=log)

    def stop(self):
        super().stop()
        self.copier.wait()

    def records(self):
        """How many days and categories the server holds, read on its side
        as its operator would."""
        return len(self._bodies("SELECT body_json FROM entities"))

    def day_titles(self):
        """The titles of the days the server holds that are not deleted."""
        return sorted(json.loads(body).get("title") for body in self._bodies(
            "SELECT body_json FROM entities WHERE entity_type = 'event' AND deleted = 0"))

    def _bodies(self, query):
        try:
            with closing(sqlite3.connect(f"file:{self.data / 'norva_sync.sqlite'}?mode=ro",
                                         uri=True)) as database:
                return [row[0] for row in database.execute(query)]
        except sqlite3.Error:
            return []


class Device:
    """One person's computer: a home with norva's data, shared files and
    sockets of its own, an English system unless told otherwise."""

    def __init__(self, journey, name, language="en_US.UTF-8"):
        self.journey = journey
        self.name = name
        self.root = journey.folder / name
        self.runtime = self.root / "runtime"
        self.runtime.mkdir(parents=True)
        self.runtime.chmod(0o700)
        self.env = dict(os.environ,
                        HOME=str(self.root / "home"),
                        XDG_DATA_HOME=str(self.root / "data"),
                        XDG_CONFIG_HOME=str(self.root / "config"),
                        XDG_CACHE_HOME=str(self.root / "cache"),
                        XDG_RUNTIME_DIR=str(self.runtime),
                        LOCALAPPDATA=str(self.root / "local"),
                        LANG=language, LC_ALL=language,
                        QT_QPA_PLATFORM="xcb",
                        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.norva = None
        self.server_url = None

    @property
    def database(self):
        return self.root / "data" / "dev.norva" / "Norva" / "norva.sqlite"

    @property
    def shared_folder(self):
        return self.root / "local" / "Norva"

    def run_norva(self, *arguments):
        log = open(self.root / "norva.log", "ab")
        return Program([str(BIN_DIR / "norva"), *arguments], self.env, log)

    def start(self, server_url, *arguments):
        """Starts norva as the person would, and waits for its window."""
        self.server_url = server_url
        self.norva = self.run_norva("--sync-server", server_url, *arguments)
        self.window()
        return self

    def quit(self):
        if self.norva:
            self.norva.stop()
        self.end_mini_windows()

    def mini_window_processes(self):
        """The mini windows this device's norva started."""
        return self.processes_started("norva_mini_window")

    def processes_started(self, name):
        """The programs `name` this device's norva started (their environment
        names this device's runtime folder)."""
        mark = f"XDG_RUNTIME_DIR={self.runtime}".encode()
        found = []
        for entry in Path("/proc").iterdir():
            if not entry.name.isdigit():
                continue
            try:
                environment = (entry / "environ").read_bytes().split(b"\0")
                program = Path(os.readlink(entry / "exe")).name
            except OSError:
                continue
            if mark in environment and program == name:
                found.append(int(entry.name))
        return found

    def end_mini_windows(self):
        for pid in self.mini_window_processes():
            os.kill(pid, signal.SIGTERM)

    def end_reminder_agents(self):
        """The reminder agent outlives norva, as it does in a session."""
        for pid in self.processes_started("norva_reminders"):
            os.kill(pid, signal.SIGTERM)

    # The accessibility tree.

    def application(self):
        desktop = pyatspi().Registry.getDesktop(0)
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            try:
                if application and application.get_process_id() == self.norva.process.pid:
                    return application
            except Exception:
                continue
        return None

    def window(self, timeout=40):
        def frame():
            application = self.application()
            if application is None:
                return None
            for index in range(application.childCount):
                child = application.getChildAtIndex(index)
                if child is not None and _shown(child):
                    return child
            return None
        return wait_for(f"{self.name}'s norva window", frame, timeout)

    def controls(self, role=None, name=None):
        """Every shown control of the app, in tree order, that fits."""
        found = []

        def walk(accessible):
            for index in range(accessible.childCount):
                child = accessible.getChildAtIndex(index)
                if child is None or not _shown(child):
                    continue
                if (role is None or child.getRoleName() == role) and \
                        (name is None or _matches(name, child.name)):
                    found.append(Control(child))
                walk(child)

        application = self.application()
        if application is not None:
            try:
                walk(application)
            except Exception as error:
                # A control went while the walk passed it (a page slid out,
                # a list was refilled): the tree is read again on the next look.
                from gi.repository import GLib
                if not isinstance(error, GLib.Error):
                    raise
                return []
        return found

    def find(self, name, role=None, timeout=30, within=None):
        """The first shown control that fits; `within` another control, one
        that lies inside it."""
        def first():
            controls = [c for c in self.controls(role, name)
                        if within is None or _inside(c.box, within.box)]
            return controls[0] if controls else None
        try:
            return wait_for(f"{role or 'a control'} {name!r} on {self.name}", first, timeout)
        except JourneyFailure:
            self.print_screen()
            raise

    def absent(self, name, role=None, timeout=30):
        try:
            wait_for(f"{role or 'a control'} {name!r} to go from {self.name}",
                     lambda: not self.controls(role, name), timeout)
        except JourneyFailure:
            self.print_screen()
            raise

    def find_days(self, *titles):
        """The list's tiles of these days, each named by its title first."""
        return [self.find(starting(f"{title},")) for title in titles]

    def lacks_days(self, *titles):
        for title in titles:
            self.absent(starting(f"{title},"))

    def print_screen(self):
        print(f"--- what {self.name}'s norva shows:", file=sys.stderr)
        for control in self.controls():
            print(f"    {control}", file=sys.stderr)

    # Real input.

    def click(self, name, role="push button", timeout=30, within=None):
        """Clicks the control once it stands still (pages slide in)."""
        control = self.find(name, role, timeout, within)
        def settled():
            nonlocal control
            time.sleep(0.15)
            again = self.find(name, role, timeout, within)
            still = again.box == control.box
            control = again
            return still
        wait_for(f"{name!r} to stand still", settled, timeout)
        self.click_at(*control.centre())
        return control

    def scroll_to(self, name, role, above, timeout=30):
        """Turns the mouse wheel over the page, as a person would, until the
        control lies clear above the push button `above` (the one of the
        page's bottom bar)."""
        def in_view():
            control = self.find(name, role, timeout)
            bar_top = self.find(above, "push button", timeout).box[1]
            _, y, _, height = control.box
            if y + height + 24 <= bar_top:
                return True
            self.bring_to_front()
            xdotool("mousemove", "--sync", control.centre()[0], bar_top - 120, "click", 5)
            return False
        wait_for(f"{name!r} to come into view", in_view, timeout)

    def click_at(self, x, y):
        self.bring_to_front()
        xdotool("mousemove", "--sync", x, y, "click", 1)

    def bring_to_front(self):
        """Devices share the display: input goes to the window on top, so
        this device's comes up first and takes the keys, as a person's
        click on it would."""
        window = self._main_window()
        xdotool("windowraise", window)
        xdotool("windowfocus", "--sync", window)

    def key(self, *keys):
        xdotool("key", "--delay", 60, *keys)

    def type(self, text):
        xdotool("type", "--delay", 30, text)

    def window_title(self):
        """The title of norva's main window, as the desktop shows it."""
        return xdotool("getwindowname", self._main_window()).strip()

    def _main_window(self):
        """Waits a moment for it: on a busy machine the display may not list
        the window at once after another was raised over it."""
        def shown():
            result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                     str(self.norva.process.pid)], capture_output=True, text=True)
            windows = [w for w in result.stdout.split() if self._big_enough(w)]
            return windows[0] if windows else None
        return wait_for(f"{self.name}'s norva to show its window", shown, 10)

    # Steps through the screens that several journeys take.

    def go_home(self):
        """Home by the list's link, which leads there from any page."""
        self.run_norva("--sync-server", self.server_url, "norva://open").process.wait(20)
        self.find("Home", "heading")

    def add_day(self, title, kind, date, every_months=None):
        """Through the day form, from the list: a title, a kind ("Countdown",
        "Count-up" or "Anniversary"), a date from the date picker and, for an
        anniversary, a repeat every so many months; saved, its detail shown."""
        self.click("Add a day")
        self.find("Add a day", "heading")
        self.click("Title", "text")
        self.type(title)
        self.click(kind, within=self.find("Kind", "page tab list"))
        self.pick_date(date)
        if every_months:
            if not self.find("Repeat", "check box").checked():
                self.click("Repeat", "check box")
            self.click("months", within=self.find("Repeat every", "page tab list"))
            self.click("Every", "text")
            self.key("ctrl+a")
            self.type(str(every_months))
        self.click("Save")
        self.find(title, "heading")

    def pick_date(self, date):
        self.click(starting("Date "))
        picker = lambda: self.find("Select date", "dialog")  # its height follows the month
        today = datetime.date.today()
        steps = (date.year - today.year) * 12 + date.month - today.month
        for _ in range(abs(steps)):
            self.click("Next month" if steps > 0 else "Previous month", within=picker())
        self.click(date.isoformat(), within=picker())
        self.click("OK", within=picker())
        self.find(f"Date {date.isoformat()}")

    def rename_day(self, title, new_title):
        """From the list: the day's detail, its form, a new title, saved."""
        self.click(starting(f"{title},"))
        self.find(title, "heading")
        self.rename_shown_day(new_title)

    def rename_shown_day(self, new_title):
        """From a day's detail: its form, a new title, saved."""
        self.click("Edit day")
        self.find("Edit day", "heading")
        self.click("Title", "text")
        self.key("ctrl+a")
        self.type(new_title)
        self.click("Save")
        self.find(new_title, "heading")

    # The mini window.

    def mini_window(self, title, timeout=30):
        """The id of this device's shown mini window, once the snapshot it
        draws its card from names the day `title`. The card is a picture,
        so the day is read where the card reads it; the double click on the
        card shows which day it opens."""
        def search():
            if self.widget_snapshot().get("title") != title:
                return None
            for pid in self.mini_window_processes():
                result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                                        capture_output=True, text=True)
                windows = [w for w in result.stdout.split() if self._big_enough(w)]
                if windows:
                    return windows[0]
            return None
        window = wait_for(f"the mini window showing {title!r}", search, timeout)
        # Kept above other windows by the desktop's window manager, which
        # the virtual display has none of.
        xdotool("windowraise", window)
        return window

    def mini_window_area(self, window):
        """Where the card is on screen, brought above the main window to be
        looked at."""
        xdotool("windowraise", window)
        geometry = self._geometry(window)
        return tuple(int(geometry[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))

    def mini_window_title(self, window):
        return xdotool("getwindowname", window).strip()

    def widget_snapshot(self):
        try:
            return json.loads((self.shared_folder / "widget_snapshot.json").read_text())
        except (OSError, ValueError):
            return {}

    @staticmethod
    def _big_enough(window):
        geometry = Device._geometry(window)
        return int(geometry["WIDTH"]) > 50 and int(geometry["HEIGHT"]) > 50

    @staticmethod
    def _geometry(window):
        return dict(line.split("=") for line in
                    xdotool("getwindowgeometry", "--shell", window).split())

    def double_click_mini_window(self, window):
        xdotool("windowraise", window)
        geometry = self._geometry(window)
        x = int(geometry["X"]) + int(geometry["WIDTH"]) // 2
        y = int(geometry["Y"]) + int(geometry["HEIGHT"]) // 2
        xdotool("mousemove", "--sync", x, y, "click", "--repeat", 2, "--delay", 90, 1)

    # Days stored before the journey, as a copy of an earlier install would
    # hold them.

    def store_days(self, days):
        """Lets norva make its database once, then adds the days to it:
        (client id, title, kind, date, repeat unit or None) each."""
        first = self.run_norva("--sync-server", NOWHERE, "--quit-after-first-frame")
        first.process.wait(60)
        self.end_mini_windows()
        # Closed here, not whenever it is collected: the last connection to
        # close copies the write-ahead log back under a lock.
        with closing(sqlite3.connect(self.database)) as database, database:
            database.executemany(
                "INSERT INTO events (client_id, title, type, target_date, anniversary_freq,"
                " updated_at) VALUES (?, ?, ?, ?, ?, 1700000000)", days)


class Journey:
    """One journey: its folder, its pictures, the programs it started."""

    def __init__(self, name):
        self.name = name
        self.folder = Path(tempfile.mkdtemp(prefix=f"norva-journey-{name}-"))
        self.steps = 0
        self.devices = []
        self.servers = []
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)
        for old in SCREENSHOTS.glob(f"{name}-*.png"):
            old.unlink()
        self.bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("the accessibility bus", self._bus_answers, 20)

    @staticmethod
    def _bus_answers():
        result = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                 "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                                capture_output=True)
        return result.returncode == 0

    def device(self, name, **options):
        device = Device(self, name, **options)
        self.devices.append(device)
        return device

    def server(self, port=0):
        server = Server(self, port)
        self.servers.append(server)
        return server

    def picture(self, step, area=None):
        """Keeps what the screen shows now, after the step just taken; with
        an area (x, y, width, height), gives its mean brightness, 0 to 255."""
        time.sleep(0.4)
        self.steps += 1
        file = SCREENSHOTS / f"{self.name}-{self.steps:02d}-{step}.png"
        extra = [str(value) for value in area] if area else []
        grab = subprocess.run([SCREEN_GRAB, str(file), *extra], check=True,
                              capture_output=True, text=True)
        return int(grab.stdout) if area else None

    def run(self, steps):
        """Runs the journey's steps; its exit code for CTest."""
        try:
            steps(self)
            print(f"journey {self.name}: passed")
            return 0
        except Exception:
            traceback.print_exc()
            try:
                self.picture("failed")
            except Exception:
                pass
            for device in self.devices:
                log = device.root / "norva.log"
                if log.exists():
                    print(f"--- {device.name}'s norva said:\n{log.read_text(errors='replace')}",
                          file=sys.stderr)
            print(f"journey {self.name}: FAILED", file=sys.stderr)
            return 1
        finally:
            for device in self.devices:
                device.quit()
                device.end_reminder_agents()
            for server in self.servers:
                server.stop()
            self.bus.terminate()
            self.bus.wait()
            shutil.rmtree(self.folder, ignore_errors=True)
