#!/usr/bin/python3
"""The window as a screen reader sees it, over AT-SPI.

    dbus-run-session -- tools/with-sound-server xvfb-run -a \
        /usr/bin/python3 tst_accessibility.py BUILD/bin/ljudora

Starts the program with accessibility on and reads its tree the way Orca does.
"""

import os
import subprocess
import sys
import time
import unittest

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

PROGRAM = None
TIMEOUT_S = 20


def wait_for(predicate, what, timeout=TIMEOUT_S):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        GLib.MainContext.default().iteration(False)
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def descendants(node):
    for child in children(node):
        yield child
        yield from descendants(child)


def text_of(node):
    if "Text" not in node.get_interfaces():
        return None
    return Atspi.Text.get_text(node, 0, -1)


def has_state(node, state):
    return node.get_state_set().contains(state)


class Accessibility(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                   LC_ALL="C.UTF-8")
        cls.process = subprocess.Popen([PROGRAM], env=env)
        cls.inserted = []
        cls.removed = []
        cls.names = []
        cls.listener = Atspi.EventListener.new(cls.on_event)
        cls.listener.register("object:text-changed:insert")
        cls.listener.register("object:text-changed:delete")
        cls.listener.register("object:property-change:accessible-name")

        def application():
            desktop = Atspi.get_desktop(0)
            for app in children(desktop):
                if app is not None and app.get_name() == "Ljudora" and app.get_child_count():
                    return app
            return None

        cls.app = wait_for(application, "Ljudora on the accessibility bus")
        cls.frame = cls.app.get_child_at_index(0)

    @classmethod
    def tearDownClass(cls):
        cls.process.terminate()
        cls.process.wait(timeout=10)

    @classmethod
    def on_event(cls, event):
        if event.type.startswith("object:property-change"):
            cls.names.append(event.source.get_name())
        elif event.source.get_name() == "Pappret":
            (cls.inserted if event.type.endswith("insert") else cls.removed).append(event.any_data)

    def control(self, name):
        for node in descendants(self.frame):
            if node.get_name() == name:
                return node
        self.fail(f"no control named {name!r}")

    def test_the_window_is_a_frame_of_the_controls_in_view(self):
        self.assertEqual(self.frame.get_role(), Atspi.Role.FRAME)
        self.assertEqual(self.frame.get_name(), "Ljudora")
        shown = [(c.get_role(), c.get_name()) for c in children(self.frame)]
        self.assertEqual(shown, [
            (Atspi.Role.TEXT, "Text att läsa upp"),
            (Atspi.Role.PUSH_BUTTON, "Prata"),
            (Atspi.Role.PUSH_BUTTON, "Rensa pappret"),
            (Atspi.Role.LABEL, "Pappret"),
            (Atspi.Role.FILLER, "Spelare"),
        ])

    def test_cells_and_address_out_of_sight_are_not_in_the_tree(self):
        for node in descendants(self.frame):
            self.assertTrue(node.get_name(), f"an unnamed {node.get_role_name()}")
            self.assertNotIn("example.org", node.get_name() + (text_of(node) or ""))
        labels = [n for n in descendants(self.frame) if n.get_role() == Atspi.Role.LABEL]
        self.assertEqual([n.get_name() for n in labels if text_of(n) is not None], ["Pappret"])

    def test_every_control_is_named_and_described_in_swedish(self):
        for node in [self.frame] + list(descendants(self.frame)):
            self.assertTrue(node.get_description(), f"{node.get_name()!r} has no description")
        self.assertEqual(self.control("Prata").get_description(),
                         "Läser upp texten bokstav för bokstav")

    def test_prata_is_the_default_button(self):
        self.assertTrue(has_state(self.control("Prata"), Atspi.StateType.IS_DEFAULT))
        self.assertFalse(has_state(self.control("Rensa pappret"), Atspi.StateType.IS_DEFAULT))

    def test_the_paper_reads_what_was_read_and_announces_it(self):
        paper = self.control("Pappret")
        box = self.control("Text att läsa upp")
        Atspi.EditableText.set_text_contents(box, "hej")
        Atspi.Action.do_action(self.control("Prata"), 0)
        wait_for(lambda: text_of(paper) == "hej", "hej on the paper")
        wait_for(lambda: "hej" in self.inserted, "the paper announcing hej")
        self.assertEqual(self.inserted.count("hej"), 1, "one announcement per pass")

        Atspi.EditableText.set_text_contents(box, "då")
        Atspi.Action.do_action(self.control("Prata"), 0)
        wait_for(lambda: text_of(paper) == "hejdå", "hejdå on the paper")
        wait_for(lambda: "då" in self.inserted, "the paper announcing då")

        Atspi.Action.do_action(self.control("Rensa pappret"), 0)
        wait_for(lambda: text_of(paper) == "", "an empty paper")
        wait_for(lambda: "hejdå" in self.removed, "the paper announcing the clear")

    def test_the_status_is_read_and_announced(self):
        player = self.control("Spelare")
        display = children(player)[0]
        self.assertEqual(display.get_role(), Atspi.Role.LABEL)
        wait_for(lambda: display.get_name() == "Stoppad", "the status of a quiet player")
        Atspi.EditableText.set_text_contents(self.control("Text att läsa upp"), "sol")
        Atspi.Action.do_action(self.control("Prata"), 0)
        # A busy machine may coalesce the letters' statuses; some letter of "sol" is announced.
        wait_for(lambda: {"Spelar: s", "Spelar: o", "Spelar: l"} & set(self.names),
                 "the status announcing a letter of sol")
        wait_for(lambda: display.get_name() == "Stoppad", "the status after the word")


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
