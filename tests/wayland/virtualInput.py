#!/usr/bin/env python3
"""A pointer and a keyboard for a headless wlroots compositor (sway) or KWin, what xdotool is on X11.

Connects to $WAYLAND_DISPLAY, makes one virtual pointer (wlr-virtual-pointer-unstable-v1) and one
virtual keyboard (virtual-keyboard-unstable-v1), or on KWin takes its fake input
(org_kde_kwin_fake_input), and keeps them while it reads commands, one a line,
from standard input, answering each with "ok" once the compositor has handled it:

  move X Y          the pointer to pixel (X, Y) of a WIDTH x HEIGHT output (given as arguments)
  rel DX DY         the pointer by DX, DY pixels, as a mouse moves it (the compositor may confine it)
  down B / up B     a button: left, right or middle
  click B           down and up
  keydown K / keyup K / key K    a key by its evdev name below

Kept alive, the devices stay in the seat, so a client sees the pointer and the keyboard from the
start; one-shot tools that make a device for each action take it away again before the client has
bound it. Speaks the Wayland wire protocol itself, so it needs no library beyond Python's own.
"""
import os
import socket
import struct
import sys
import tempfile
import time

BUTTONS = {"left": 0x110, "right": 0x111, "middle": 0x112}
KEYS = {"escape": 1, "return": 28, "d": 32, "a": 30, "w": 17, "space": 57, "f12": 88}

# Includes that xkbcommon resolves on both sides from the system's keyboard data.
KEYMAP = b"""xkb_keymap {
  xkb_keycodes { include "evdev+aliases(qwerty)" };
  xkb_types { include "complete" };
  xkb_compat { include "complete" };
  xkb_symbols { include "pc+us+inet(evdev)" };
};
\0"""


class Connection:
    def __init__(self):
        runtime = os.environ["XDG_RUNTIME_DIR"]
        name = os.environ.get("WAYLAND_DISPLAY", "wayland-0")
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(name if name.startswith("/") else os.path.join(runtime, name))
        self.next_id = 2  # 1 is wl_display
        self.buffer = b""
        self.globals = {}
        self.done_callbacks = set()

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, obj, opcode, payload=b"", fds=()):
        header = struct.pack("<II", obj, ((8 + len(payload)) << 16) | opcode)
        ancillary = [(socket.SOL_SOCKET, socket.SCM_RIGHTS, struct.pack("<%di" % len(fds), *fds))] if fds else []
        self.sock.sendmsg([header + payload], ancillary)

    def read_events(self):
        data = self.sock.recv(65536)
        if not data:
            raise SystemExit("virtualInput: the compositor closed the connection")
        self.buffer += data
        while len(self.buffer) >= 8:
            obj, word = struct.unpack_from("<II", self.buffer)
            size = word >> 16
            if len(self.buffer) < size:
                break
            self.dispatch(obj, word & 0xFFFF, self.buffer[8:size])
            self.buffer = self.buffer[size:]

    def dispatch(self, obj, opcode, body):
        if obj == 1 and opcode == 0:
            _, code, length = struct.unpack_from("<III", body)
            raise SystemExit("virtualInput: protocol error %d: %s" % (code, body[12:12 + length - 1].decode()))
        if obj == self.registry and opcode == 0:
            name, length = struct.unpack_from("<II", body)
            interface = body[8:8 + length - 1].decode()
            version = struct.unpack_from("<I", body, 8 + pad(length))[0]
            self.globals[interface] = (name, version)
        elif opcode == 0 and obj in self.pending_callbacks:
            self.done_callbacks.add(obj)

    def roundtrip(self):
        callback = self.new_id()
        self.pending_callbacks.add(callback)
        self.send(1, 0, struct.pack("<I", callback))  # wl_display.sync
        while callback not in self.done_callbacks:
            self.read_events()
        self.pending_callbacks.discard(callback)

    def bind(self, interface, version):
        if interface not in self.globals:
            raise SystemExit("virtualInput: the compositor offers no " + interface)
        name, offered = self.globals[interface]
        obj = self.new_id()
        self.send(self.registry, 0, struct.pack("<I", name) + string(interface) + struct.pack("<II", min(version, offered), obj))
        return obj

    def start(self):
        self.pending_callbacks = set()
        self.registry = self.new_id()
        self.send(1, 1, struct.pack("<I", self.registry))  # wl_display.get_registry
        self.roundtrip()


def pad(length):
    return (length + 3) & ~3


def string(text):
    raw = text.encode() + b"\0"
    return struct.pack("<I", len(raw)) + raw + b"\0" * (pad(len(raw)) - len(raw))


def now():
    return int(time.monotonic() * 1000) & 0xFFFFFFFF


def wlroots_devices(wl, width, height):
    """The virtual pointer and keyboard of wlroots compositors: (move, rel, button, key)."""
    seat = wl.bind("wl_seat", 1)
    pointer_manager = wl.bind("zwlr_virtual_pointer_manager_v1", 1)
    keyboard_manager = wl.bind("zwp_virtual_keyboard_manager_v1", 1)
    pointer = wl.new_id()
    wl.send(pointer_manager, 0, struct.pack("<II", seat, pointer))
    keyboard = wl.new_id()
    wl.send(keyboard_manager, 0, struct.pack("<II", seat, keyboard))
    with tempfile.TemporaryFile() as keymap:
        keymap.write(KEYMAP)
        keymap.flush()
        wl.send(keyboard, 0, struct.pack("<I", 1) + struct.pack("<I", len(KEYMAP)), fds=[keymap.fileno()])
        wl.roundtrip()

    def move(x, y):
        wl.send(pointer, 1, struct.pack("<IIIII", now(), x, y, width, height))
        wl.send(pointer, 4)

    def rel(dx, dy):
        # wl_fixed_t: 24.8 fixed point
        wl.send(pointer, 0, struct.pack("<Iii", now(), dx * 256, dy * 256))
        wl.send(pointer, 4)

    def button(name, pressed):
        wl.send(pointer, 2, struct.pack("<III", now(), BUTTONS[name], int(pressed)))
        wl.send(pointer, 4)

    def key(name, pressed):
        wl.send(keyboard, 1, struct.pack("<III", now(), KEYS[name], int(pressed)))

    return move, rel, button, key


def kwin_devices(wl):
    """KWin's fake input (org_kde_kwin_fake_input, version 4 on): (move, rel, button, key)."""
    fake = wl.bind("org_kde_kwin_fake_input", 4)
    wl.send(fake, 0, string("tarkonya tests") + string("the game's end-to-end tests"))  # authenticate

    def move(x, y):
        wl.send(fake, 9, struct.pack("<ii", x * 256, y * 256))  # pointer_motion_absolute

    def rel(dx, dy):
        wl.send(fake, 1, struct.pack("<ii", dx * 256, dy * 256))  # pointer_motion

    def button(name, pressed):
        wl.send(fake, 2, struct.pack("<II", BUTTONS[name], int(pressed)))

    def key(name, pressed):
        wl.send(fake, 10, struct.pack("<II", KEYS[name], int(pressed)))  # keyboard_key

    return move, rel, button, key


def serve(move, rel, button, key, settle):
    """Answers the commands on standard input, one a line, through the device functions (button and
    key take a name and whether it is pressed); settle() returns once the compositor has handled
    what was sent."""
    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        command, args = words[0], words[1:]
        if command == "move":
            move(int(args[0]), int(args[1]))
        elif command == "rel":
            rel(int(args[0]), int(args[1]))
        elif command in ("down", "up"):
            button(args[0], command == "down")
        elif command in ("click", "key"):
            press = button if command == "click" else key
            press(args[0], True)
            settle()
            time.sleep(0.05)
            press(args[0], False)
        elif command in ("keydown", "keyup"):
            key(args[0], command == "keydown")
        else:
            print("unknown command: " + command, flush=True)
            continue
        settle()
        print("ok", flush=True)


def main():
    width, height = int(sys.argv[1]), int(sys.argv[2])
    wl = Connection()
    wl.start()
    if "zwlr_virtual_pointer_manager_v1" in wl.globals:
        move, rel, button, key = wlroots_devices(wl, width, height)
    else:
        move, rel, button, key = kwin_devices(wl)
    wl.roundtrip()
    serve(move, rel, button, key, wl.roundtrip)


if __name__ == "__main__":
    main()
