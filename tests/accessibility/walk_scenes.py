"""Reads every scene of the screenshots through the accessibility bus, as a
screen reader does, and fails for each text shown that no node of the tree
carries (as its name, description or text) and for each control a person
presses or types into that has no name.

The scene host (scene_host.cpp) shows the scenes one after another in one
process and says which texts each shows. Usage, in a D-Bus session of its
own (run_journey.sh): walk_scenes.py SCENE_HOST [SCENE_NAME_PREFIX]
"""

import json
import os
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "journeys"))
from norva_journey import Journey, _shown, pyatspi, wait_for  # noqa: E402

# What a person presses, picks or types into: each needs a name to be
# found and announced.
CONTROL_ROLES = {"push button", "toggle button", "check box", "radio button", "page tab",
                 "combo box", "slider", "spin button", "menu item", "check menu item",
                 "radio menu item", "link", "switch"}
FIELD_ROLES = {"text", "entry", "password text"}


def plain(text):
    """The words as read: blanks that do not break and joiners are the
    layout's, not the text's."""
    return " ".join((text or "").replace("\u2060", "").split())


def window_of(pid):
    """The shown window of the host's application on the bus."""
    def shown_window():
        desktop = pyatspi().Registry.getDesktop(0)
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            try:
                if application is None or application.get_process_id() != pid:
                    continue
            except Exception:
                continue
            for child_index in range(application.childCount):
                child = application.getChildAtIndex(child_index)
                if child is not None and _shown(child):
                    return child
        return None
    return wait_for("the scene's window on the accessibility bus", shown_window, 30)


class Node:
    """One node of the tree, read once: each read is a call over the bus."""

    def __init__(self, accessible, before):
        self.accessible = accessible
        # The node before it under the same parent.
        self.before = before
        self.name = plain(accessible.name)
        self.description = plain(accessible.description)
        self.role = accessible.getRoleName()

    def text(self):
        try:
            text = self.accessible.queryText()
            return plain(text.getText(0, text.characterCount))
        except NotImplementedError:
            return ""

    def named(self):
        """A password field is named by the label just before it: Qt Quick
        keeps the name of such a field off the bus."""
        if self.name:
            return True
        return self.role == "password text" and self.before is not None and \
            self.before.role == "label" and bool(self.before.name)

    def is_control(self):
        if self.role in CONTROL_ROLES:
            return True
        return self.role in FIELD_ROLES and \
            self.accessible.getState().contains(pyatspi().STATE_EDITABLE)


def tree(window):
    """Every node under the window."""
    nodes = []

    def walk(accessible):
        before = None
        for index in range(accessible.childCount):
            child = accessible.getChildAtIndex(index)
            if child is not None:
                before = Node(child, before)
                nodes.append(before)
                walk(child)
    walk(window)
    return nodes


def check(scene, window):
    nodes = tree(window)
    words = [word for node in nodes for word in (node.name, node.description) if word]
    # The text a node holds is read only for what its name and description
    # leave unfound.
    held = None
    problems = []
    for shown in scene["texts"]:
        text = plain(shown["text"])
        if any(text in word for word in words):
            continue
        if held is None:
            held = [node.text() for node in nodes]
        if not any(text in word for word in held):
            where = shown["objectName"] or f"in {shown['parent'] or 'an unnamed item'}"
            problems.append(f"no node carries the text {text!r} ({where})")
    for node in nodes:
        if node.is_control() and not node.named() and _shown(node.accessible):
            box = node.accessible.queryComponent().getExtents(pyatspi().DESKTOP_COORDS)
            problems.append(f"a {node.role} at ({box.x}, {box.y}, {box.width}x{box.height}) "
                            "has no name")
    return problems


def walk(journey, host, prefix):
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                       LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8",
                       XDG_RUNTIME_DIR=str(journey.folder))
    arguments = [host] + ([prefix] if prefix else [])
    process = subprocess.Popen(arguments, env=environment, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, text=True)
    failures = []
    scenes = 0
    started = time.monotonic()
    try:
        for line in process.stdout:
            if line.startswith("done"):
                break
            if not line.startswith("scene "):
                continue
            scene = json.loads(line[len("scene "):])
            scenes += 1
            failures += [f"{scene['name']}: {problem}"
                         for problem in check(scene, window_of(process.pid))]
            process.stdin.write("next\n")
            process.stdin.flush()
    finally:
        process.stdin.close()
        code = process.wait(60)
    print(f"walked {scenes} scenes in {time.monotonic() - started:.1f} s")
    if code != 0:
        failures.append(f"the scene host ended with {code}")
    if scenes == 0:
        failures.append("the scene host showed no scene")
    if failures:
        raise AssertionError(f"{len(failures)} accessibility problems:\n" + "\n".join(failures))


if __name__ == "__main__":
    host = sys.argv[1]
    prefix = sys.argv[2] if len(sys.argv) > 2 else ""
    sys.exit(Journey("accessibility_walk").run(lambda journey: walk(journey, host, prefix)))
