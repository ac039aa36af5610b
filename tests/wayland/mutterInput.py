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

import dbus

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from virtualInput import BUTTONS, KEYS, serve  # noqa: E402

SERVICE = "org.gnome.Mutter.RemoteDesktop"


def main():
    bus = dbus.SessionBus()
    desktop = dbus.Interface(bus.get_object(SERVICE, "/org/gnome/Mutter/RemoteDesktop"), SERVICE)
    session = dbus.Interface(bus.get_object(SERVICE, desktop.CreateSession()), SERVICE + ".Session")
    session.Start()

    def move(x, y):
        rel(-10000, -10000)
        rel(x, y)

    def rel(dx, dy):
        session.NotifyPointerMotionRelative(float(dx), float(dy))

    def button(name, pressed):
        session.NotifyPointerButton(BUTTONS[name], pressed)

    def key(name, pressed):
        session.NotifyKeyboardKeycode(KEYS[name], pressed)

    # Each call returns once mutter has handled it.
    serve(move, rel, button, key, lambda: None)


if __name__ == "__main__":
    main()
