"""While a screen reader walks tq7config's whole accessibility tree without pause, the window changes
under it: the list is asked again, rows appear and fall silent, dialogs open and close, the USB
window connects and disconnects. The program must neither crash nor hang; how much longer the
technician's round of work takes with the reader attached is printed.

walk_while_changing.py TQ7SIM"""

import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from reader import Reader

MODULES = ["mac=00:40:9d:00:00:61,ip=192.0.2.61,name=Line 1", "mac=00:40:9d:00:00:62,ip=192.0.2.62,name=Line 2"]
ROUNDS = 3
DESCRIPTION = "object:property-change:accessible-description"


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def visit(node):
    """Reads what a reader reads of each object, as its review of the whole screen does."""
    count = 1
    _ = (node.name, node.description, node.getRoleName(), node.getState().getStates())
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            count += visit(child)
    return count


def walk(signals):
    """The reader: on the bus from the start, walking the tree from "go" until "stop"."""
    reader = Reader("tq7config")
    open(signals + ".ready", "w").close()
    reader.wait(lambda: os.path.exists(signals + ".go"), "the word to start walking", timeout=120)
    walks = objects = gone = 0
    while not os.path.exists(signals + ".stop"):
        try:
            objects += visit(reader.app)
        except Exception:  # an object went away while it was read: a reader goes on
            gone += 1
        walks += 1
        reader.pump(0)
    print(f"the reader walked the whole tree {walks} times, {objects} objects read; {gone} walks met an object "
          "that had just gone")


def said(converters):
    return converters.description


def round_of_work(reader, main, converters, expected):
    """Asks again and opens and closes the two dialogs of a row; returns how long it took."""
    began = time.monotonic()
    start = len(reader.events)
    reader.press(reader.control(main, "push button", "Refresh List"))
    # "Searching...", then the count.
    reader.wait(lambda: len(reader.told(start, DESCRIPTION, "List of Converters")) >= 2 and said(converters) == expected,
                f'the list to search again and say "{expected}"')
    for command, dialog, close in (("Converter Info", "TQ7 Converter Information", "OK"),
                                   ("Configure IP Settings", "Set IP Address", "Cancel")):
        reader.press(reader.control(main, "push button", command))
        window = reader.window(dialog)
        reader.press(reader.control(window, "push button", close))
        reader.gone(dialog)
    return time.monotonic() - began


def connect_and_disconnect(reader, main):
    reader.press(reader.control(main, "push button", "Configuration via USB"))
    window = reader.window("Configuration via USB")
    reader.focus(reader.control(window, "text", "Login"))
    reader.type("root")
    reader.key("Tab")
    reader.type("tq7")
    reader.press(reader.control(window, "push button", "Connect"))
    for text in ("Connected", "Configuration loaded"):
        check(reader.answer_message() == text, f'no "{text}"')
    reader.press(reader.control(window, "push button", "Disconnect"))
    reader.control(window, "label", "Disconnected")
    reader.press(reader.control(window, "push button", "Close window"))
    reader.gone("Configuration via USB")


def main(tq7sim):
    folder = tempfile.mkdtemp()
    signals = os.path.join(folder, "walk")
    reader = Reader("tq7config")
    simulator = subprocess.Popen([tq7sim, "--module", MODULES[0], "--module", MODULES[1]], stdout=subprocess.DEVNULL)
    walker = subprocess.Popen([sys.executable, __file__, "--walk", signals])
    try:
        reader.wait(lambda: os.path.exists(signals + ".ready"), "the reader to join the bus")
        main_window = reader.window("TQ7Config")
        converters = reader.control(main_window, "tree", "List of Converters")
        # The search the window started with is over first, or asking again would change nothing.
        reader.wait(lambda: said(converters) not in ("", "Searching..."), "the first search to end")
        alone = [round_of_work(reader, main_window, converters, "3 converters found") for _ in range(ROUNDS)]

        open(signals + ".go", "w").close()
        walked = [round_of_work(reader, main_window, converters, "3 converters found") for _ in range(ROUNDS)]
        # Two converters stop answering: their rows fall silent after three rounds, while the
        # USB window connects and disconnects and dialogs come and go.
        simulator.send_signal(signal.SIGSTOP)
        connect_and_disconnect(reader, main_window)
        reader.wait(lambda: said(converters) == "3 converters found, 2 of them silent", "two rows to fall silent",
                    timeout=40)
        simulator.send_signal(signal.SIGCONT)
        reader.wait(lambda: said(converters) == "3 converters found", "the rows to answer again", timeout=20)

        open(signals + ".stop", "w").close()
        check(walker.wait(timeout=20) == 0, "the reader's walk failed")
        slower = statistics.median(walked) / statistics.median(alone) - 1
        print(f"a round of work took {statistics.median(alone):.2f} s alone and {statistics.median(walked):.2f} s "
              f"with a reader walking the tree: {slower:+.0%}")
        # A figure to watch, not a race to win: only a program that all but stops fails here.
        check(slower < 2.0, f"the program answers {slower:+.0%} slower with a reader attached")
        reader.press(reader.control(main_window, "push button", "Close"))
    finally:
        open(signals + ".stop", "w").close()
        if walker.poll() is None:
            walker.kill()
            walker.wait()
        simulator.send_signal(signal.SIGCONT)
        simulator.terminate()
        simulator.wait()
        shutil.rmtree(folder)


if __name__ == "__main__":
    try:
        if sys.argv[1] == "--walk":
            walk(sys.argv[2])
        else:
            main(sys.argv[1])
    except AssertionError as failure:
        print("FAILED:", failure, file=sys.stderr)
        sys.exit(1)
