#!/usr/bin/env python3
"""Pixel checks on screenshots, binary PPM (grim -t ppm) or 24/32-bit XWD (xwd), with no ImageMagick:

  size FILE                      "WIDTH HEIGHT"
  pixel FILE X Y                 "R,G,B"
  count FILE R G B [GEOMETRY]    pixels of exactly that colour (in a region WxH+X+Y)
  differ FILE1 FILE2 [GEOMETRY]  pixels that differ between two screenshots of one size
"""
import struct
import sys


def read_image(path):
    with open(path, "rb") as f:
        data = f.read()
    return read_ppm(path, data) if data[:2] == b"P6" else read_xwd(path, data)


def read_xwd(path, data):
    header = struct.unpack_from(">25I", data)
    header_size, version, pixmap_format = header[0], header[1], header[2]
    width, height, byte_order, bits_per_pixel, bytes_per_line = header[4], header[5], header[7], header[11], header[12]
    masks = header[14:17]
    colours = header[19]
    if version != 7 or pixmap_format != 2 or bits_per_pixel != 32:
        raise SystemExit("pixels: %s is no 32-bit ZPixmap XWD" % path)
    start = header_size + colours * 12
    order = "<" if byte_order == 0 else ">"
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    out = bytearray(width * height * 3)
    for row in range(height):
        line = struct.unpack_from(order + "%dI" % width, data, start + row * bytes_per_line)
        base = row * width * 3
        for channel in range(3):
            mask, shift = masks[channel], shifts[channel]
            out[base + channel:base + width * 3:3] = bytes((v & mask) >> shift for v in line)
    return width, height, bytes(out)


def read_ppm(path, data):
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit("pixels: %s is no 8-bit binary PPM" % path)
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


def region(width, height, args):
    if not args:
        return 0, 0, width, height
    size, x, y = args[0].split("+")
    w, h = size.split("x")
    return int(x), int(y), int(w), int(h)


def rows(width, pixels, box):
    x, y, w, h = box
    for row in range(y, y + h):
        start = (row * width + x) * 3
        yield pixels[start:start + w * 3]


def main():
    command, path = sys.argv[1], sys.argv[2]
    width, height, pixels = read_image(path)
    if command == "size":
        print(width, height)
    elif command == "pixel":
        x, y = int(sys.argv[3]), int(sys.argv[4])
        start = (y * width + x) * 3
        print("%d,%d,%d" % tuple(pixels[start:start + 3]))
    elif command == "count":
        colour = bytes(int(v) for v in sys.argv[3:6])
        total = 0
        for line in rows(width, pixels, region(width, height, sys.argv[6:])):
            if colour in line:
                total += sum(1 for i in range(0, len(line), 3) if line[i:i + 3] == colour)
        print(total)
    elif command == "differ":
        other_width, other_height, other = read_image(sys.argv[3])
        if (other_width, other_height) != (width, height):
            raise SystemExit("pixels: the screenshots differ in size")
        box = region(width, height, sys.argv[4:])
        total = 0
        for a, b in zip(rows(width, pixels, box), rows(width, other, box)):
            if a != b:
                total += sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])
        print(total)
    else:
        raise SystemExit("pixels: unknown command " + command)


if __name__ == "__main__":
    main()
