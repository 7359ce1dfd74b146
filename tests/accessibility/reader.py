"""A screen reader's view of tq7config over the accessibility bus: it finds the program's windows
and controls by role and name, acts on them with their accessible actions and with key events, and
keeps every event the program sends, as a reader would hear them."""

import faulthandler
import os
import time

import gi

gi.require_version("Atspi", "2.0")
import pyatspi  # noqa: E402
from gi.repository import GLib  # noqa: E402

KEYS = {"Tab": 0xFF09, "Return": 0xFF0D, "Escape": 0xFF1B, "Down": 0xFF54, "Up": 0xFF52, "Home": 0xFF50}
HEARD = ("object:text-changed", "object:property-change:accessible-name",
         "object:property-change:accessible-description", "object:property-change:accessible-value",
         "object:state-changed:focused")


class Heard:
    """One event: what kind, from which object, and the text or value it carried."""

    def __init__(self, event):
        self.kind = event.type
        self.data = event.any_data if isinstance(event.any_data, (str, int, float)) else None
        try:
            self.role = event.source.getRoleName()
            self.name = event.source.name
            self.value = self.data if self.data is not None else self.name
            # Qt's description change carries no text: the reader reads it when the event comes.
            if "description" in self.kind:
                self.value = event.source.description
        except Exception:  # the object may be gone by now
            self.role = self.name = self.value = None

    def __repr__(self):
        return f"{self.kind} {self.role} {self.name!r}: {self.value!r}"


class Reader:
    def __init__(self, program, timeout=20):
        # A call the program never answers shows where it hangs, long before the test's own limit.
        faulthandler.dump_traceback_later(120)
        self.timeout = timeout
        self.events = []
        self._listener = lambda event: self.events.append(Heard(event))
        pyatspi.Registry.registerEventListener(self._listener, *HEARD)
        # Qt asks which events are listened to as it joins the bus, and may miss listeners that
        # come while it does: the program is started once they are there.
        if os.environ.get("READER_LISTENING"):
            open(os.environ.pop("READER_LISTENING"), "w").close()
        self.app = self.wait(lambda: self._application(program), f"{program} on the accessibility bus")

    @staticmethod
    def _application(program):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            child = desktop.getChildAtIndex(i)
            if child is not None and child.name == program:
                return child
        return None

    def pump(self, seconds):
        """Lets events come in for a while."""
        end = time.monotonic() + seconds
        context = GLib.MainContext.default()
        while time.monotonic() < end:
            while context.iteration(False):
                pass
            time.sleep(0.02)

    def wait(self, condition, what, timeout=None):
        end = time.monotonic() + (timeout or self.timeout)
        while True:
            try:
                found = condition()
            except Exception:  # an object went away while it was looked at
                found = None
            if found:
                return found
            if time.monotonic() > end:
                last = "\n  ".join(repr(heard) for heard in self.events[-12:])
                raise AssertionError(f"timed out waiting for {what}; the last events heard:\n  {last}")
            self.pump(0.05)

    def told(self, since, kind, name):
        """The events of that kind from the object of that name heard since the index given."""
        return [heard for heard in self.events[since:] if heard.kind == kind and heard.name == name]

    def windows(self):
        return [self.app.getChildAtIndex(i) for i in range(self.app.childCount)]

    def window(self, name):
        """The program's window or dialog of that name, once it shows."""
        def shown():
            for window in self.windows():
                if window is not None and window.name == name and \
                        window.getState().contains(pyatspi.STATE_SHOWING):
                    return window
            return None
        return self.wait(shown, f'the window "{name}"')

    def gone(self, name):
        self.wait(lambda: all(w is None or w.name != name for w in self.windows()), f'"{name}" to close')

    def alert(self):
        """A message box: its text and its buttons."""
        def shown():
            for window in self.windows():
                if window is not None and window.getRoleName() in ("alert", "dialog") and \
                        pyatspi.findDescendant(window, lambda o: o.getRoleName() == "push button" and o.name == "OK") \
                        and window.getState().contains(pyatspi.STATE_ACTIVE):
                    labels = pyatspi.findAllDescendants(window, lambda o: o.getRoleName() == "label" and o.name)
                    if labels:
                        return window, " ".join(label.name for label in labels)
            return None
        return self.wait(shown, "a message box")

    def answer_message(self):
        """Reads the message box that is up, presses its OK and returns what it said."""
        box, said = self.alert()
        self.press(self.control(box, "push button", "OK"))
        self.wait(lambda: not box.getState().contains(pyatspi.STATE_SHOWING), f'"{said}" to close')
        return said

    def control(self, root, role, name):
        return self.wait(lambda: pyatspi.findDescendant(
            root, lambda o: o is not None and o.getRoleName() == role and o.name == name),
            f'{role} "{name}"')

    def press(self, control):
        """The control's own action, as a reader's "activate" does."""
        action = control.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        for wanted in ("Press", "press", "click", "Toggle", "toggle"):
            if wanted in names:
                action.doAction(names.index(wanted))
                return
        raise AssertionError(f"{control.name!r} has no press action, only {names}")

    def focus(self, control):
        """Puts the keyboard in the control; keys then go to its window."""
        extents = control.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        # Without a window manager the keyboard follows the pointer: rest it on the control.
        pyatspi.Registry.generateMouseEvent(extents.x + extents.width // 2, extents.y + extents.height // 2,
                                            pyatspi.MOUSE_ABS)
        control.queryComponent().grabFocus()
        # A list's focus is on its current cell.
        self.wait(lambda: control.getState().contains(pyatspi.STATE_FOCUSED) or self.focused(control),
                  f'the focus in "{control.name}"')

    def type(self, text):
        for character in text:
            pyatspi.Registry.generateKeyboardEvent(0, character, pyatspi.KEY_STRING)
            self.pump(0.01)

    def key(self, name):
        pyatspi.Registry.generateKeyboardEvent(KEYS[name], None, pyatspi.KEY_SYM)
        self.pump(0.05)

    def focused(self, root):
        return pyatspi.findDescendant(root, lambda o: o is not None and o.getState().contains(pyatspi.STATE_FOCUSED))
