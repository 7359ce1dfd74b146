"""A technician with a screen reader and a keyboard runs every flow of tq7config --simulate over the
real accessibility bus: finds each control by role and name, acts by accessible actions and key
events only, hears what changes, and never hears a password."""

import sys

import pyatspi

from reader import Reader

LAN_PASSWORD = "tq7demo"
CONSOLE_USER, CONSOLE_PASSWORD = "root", "tq7"
CONTROL_ROLES = ("push button", "radio button", "text", "password text", "combo box", "tree", "list", "check box",
                 "progress bar", "table column header", "menu item", "menu")


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def every_control_named(window):
    for control in pyatspi.findAllDescendants(window, lambda o: o is not None and o.getRoleName() in CONTROL_ROLES):
        labels = [relation.getTarget(0).name for relation in control.getRelationSet()
                  if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY]
        named = control.name.strip() if control.getRoleName() != "combo box" else any(labels)
        check(named, f'a {control.getRoleName()} in "{window.name}" has no name')


def secrets_kept(reader):
    for heard in reader.events:
        check(heard.value is None or LAN_PASSWORD not in str(heard.value), f"a password went out on the bus: {heard}")
        if heard.kind.startswith("object:text-changed"):
            check(CONSOLE_PASSWORD not in str(heard.data), f"the console password went out on the bus: {heard}")
            if heard.role == "password text":
                check(set(str(heard.data)) <= {"*"}, f"a password box told what was typed: {heard}")


def heard(reader, kind, value, since=0):
    return reader.wait(lambda: any(h.kind.startswith(kind) and h.value == value for h in reader.events[since:]),
                       f'hearing {kind} "{value}"')


def opened(reader, main, command, title):
    """Opens a window by its command's button; every control in it must have a name."""
    reader.press(reader.control(main, "push button", command))
    window = reader.window(title)
    every_control_named(window)
    return window


def main_window(reader):
    main = reader.window("TQ7Config")
    every_control_named(main)
    converters = reader.control(main, "tree", "List of Converters")
    check([converters.getChildAtIndex(i).name for i in range(5)] ==
          ["IP Address", "MAC Address", "Name", "Converter", "Interface"], "the column headers are not named")
    # The search the window started with is over first, or asking again would change nothing.
    reader.wait(lambda: converters.description == "1 converter found", "the first search to end")
    # Asked again by keyboard: the list tells "Searching...", then the count, each heard as it changes
    # (the simulated converter answers at once, so a reader may read the count for both).
    start = len(reader.events)
    reader.focus(reader.control(main, "push button", "Refresh List"))
    reader.key("Return")
    reader.wait(lambda: len(reader.told(start, "object:property-change:accessible-description",
                                        "List of Converters")) >= 2,
                "the list telling that it searches, then what it found")
    heard(reader, "object:property-change:accessible-description", "1 converter found", start)
    row = reader.control(converters, "table cell", "192.0.2.50")
    check(row.description.startswith("IP address 192.0.2.50, MAC address 00:40:9d:54:51:37, name TQ7-desk, "
                                     "TQ7 Converter, heard on lo "), f"the row reads {row.description!r}")
    # Tab leaves the list.
    reader.focus(converters)
    reader.key("Tab")
    check(reader.focused(main) is not None and reader.focused(main).getRoleName() == "push button",
          "Tab does not leave the list")
    return main


def set_ip_address(reader, main):
    dialog = opened(reader, main, "Configure IP Settings", "Set IP Address")
    reader.press(reader.control(dialog, "radio button", "Manually configure network settings"))
    reader.focus(reader.control(dialog, "text", "IP Address, number 1 of 4"))
    # The numbers move on by themselves; Tab goes from one address to the next, then to the password.
    for address in ("192.0.2.50", "255.255.255.0", "192.0.2.254"):
        reader.type(address)
        reader.key("Tab")
    gateway = [reader.control(dialog, "text", f"Default Gateway, number {i} of 4").queryText().getText(0, -1)
               for i in range(1, 5)]
    check(gateway == ["192", "0", "2", "254"], f"the gateway reads {gateway}")
    check(reader.focused(dialog).name == "Password", "Tab did not reach the password")
    reader.type(LAN_PASSWORD)
    password = reader.control(dialog, "password text", "Password")
    check(password.queryText().getText(0, -1) == "", "the password box gives its text to a reader")
    reader.key("Return")  # Apply
    reader.gone("Set IP Address")


def reboot(reader, main):
    dialog = opened(reader, main, "Reboot Converter", "Reboot Converter")
    reader.focus(reader.control(dialog, "password text", "Password"))
    reader.type(LAN_PASSWORD)
    start = len(reader.events)
    reader.key("Return")  # Reboot
    heard(reader, "object:property-change:accessible-name", "Status: Rebooting", start)
    heard(reader, "object:property-change:accessible-name", "Status: Ready", start)
    reader.key("Escape")
    reader.gone("Reboot Converter")


def message(reader, text):
    said = reader.answer_message()
    check(said == text, f'the message box read "{said}", not "{text}"')


def search_other_networks(reader, main):
    dialog = opened(reader, main, "Search other networks...", "Search Other Networks")
    check(reader.focused(dialog) is not None and reader.focused(dialog).name == "Targets",
          "the targets do not have the focus when the dialog opens")
    reader.type("10.2.0.7 10.2.0.300")
    reader.key("Return")  # Search
    said = reader.answer_message()
    check('"10.2.0.300"' in said, f'the message "{said}" does not name the bad target')
    reader.key("Escape")
    reader.gone("Search Other Networks")


def configuration_via_usb(reader, main):
    window = opened(reader, main, "Configuration via USB", "Configuration via USB")
    reader.focus(reader.control(window, "text", "Login"))
    reader.type(CONSOLE_USER)
    reader.key("Tab")
    check(reader.focused(window).name == "Password", "Tab from Login does not reach Password")
    reader.type(CONSOLE_PASSWORD)
    reader.key("Tab")
    check(reader.focused(window).name == "Connect", "Tab from Password does not reach Connect")
    start = len(reader.events)
    reader.key("Return")  # Connect, and the settings are read at once
    message(reader, "Connected")
    message(reader, "Configuration loaded")
    address = [reader.control(window, "text", f"Adres IP, number {i} of 4").queryText().getText(0, -1)
               for i in range(1, 5)]
    check(address == ["192", "0", "2", "50"], f"the address read is {address}")
    reader.press(reader.control(window, "push button", "Save configration"))
    message(reader, "Configuration saved. Please restart the device to set configuration.")
    # The progress panel is heard: its name, its bar's name and the time it has been waiting.
    check(any(h.role == "dialog" and h.name == "Please wait: talking to the converter" for h in reader.events[start:]),
          "the progress panel was never heard")
    check(any(h.role == "progress bar" and h.name == "Time elapsed" and
              h.kind == "object:property-change:accessible-value" for h in reader.events[start:]),
          "the progress panel's bar was never heard")
    reader.press(reader.control(window, "push button", "Restart TQ7"))
    heard(reader, "object:property-change:accessible-name", "Disconnected", start)
    reader.key("Escape")
    reader.gone("Configuration via USB")


def main():
    reader = Reader("tq7config")
    main_window_ = main_window(reader)
    set_ip_address(reader, main_window_)
    reboot(reader, main_window_)
    search_other_networks(reader, main_window_)
    configuration_via_usb(reader, main_window_)
    secrets_kept(reader)
    reader.press(reader.control(main_window_, "push button", "Close"))
    print("every flow ran by accessible actions and keys;", len(reader.events), "events heard, no password among them")


if __name__ == "__main__":
    try:
        main()
    except AssertionError as failure:
        print("FAILED:", failure, file=sys.stderr)
        sys.exit(1)
