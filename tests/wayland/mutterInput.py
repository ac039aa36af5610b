#!/usr/bin/env python3
"""A pointer and a keyboard for mutter, what virtualInput.py is for sway: a session of mutter's
remote-desktop interface on the session bus, kept for the whole test, reading the same commands
from standard input and answering each with "ok":

  move X Y / rel DX DY / down B / up B / click B / keydown K / keyup K / key K

Without a screen-cast stream mutter takes relative motion only: "move" first pushes the pointer
into the top left corner and goes from there, as a mouse would. Mutter ends the session when this
process leaves the bus.
"""
import os
import sys
import time

import dbus

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from virtualInput import BUTTONS, KEYS  # noqa: E402

SERVICE = "org.gnome.Mutter.RemoteDesktop"


def main():
    bus = dbus.SessionBus()
    desktop = dbus.Interface(bus.get_object(SERVICE, "/org/gnome/Mutter/RemoteDesktop"), SERVICE)
    session = dbus.Interface(bus.get_object(SERVICE, desktop.CreateSession()), SERVICE + ".Session")
    session.Start()

    def rel(dx, dy):
        session.NotifyPointerMotionRelative(float(dx), float(dy))

    def button(name, pressed):
        session.NotifyPointerButton(BUTTONS[name], pressed)

    def key(name, pressed):
        session.NotifyKeyboardKeycode(KEYS[name], pressed)

    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        command, args = words[0], words[1:]
        if command == "move":
            rel(-10000, -10000)
            rel(int(args[0]), int(args[1]))
        elif command == "rel":
            rel(int(args[0]), int(args[1]))
        elif command in ("down", "up"):
            button(args[0], command == "down")
        elif command == "click":
            button(args[0], True)
            time.sleep(0.05)
            button(args[0], False)
        elif command in ("keydown", "keyup"):
            key(args[0], command == "keydown")
        elif command == "key":
            key(args[0], True)
            time.sleep(0.05)
            key(args[0], False)
        else:
            print("unknown command: " + command, flush=True)
            continue
        # Each call returns once mutter has handled it.
        print("ok", flush=True)


if __name__ == "__main__":
    main()
