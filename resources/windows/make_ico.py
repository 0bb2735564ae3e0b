#!/usr/bin/env python3
"""Packs PNG pictures into a Windows icon file (.ico).

An icon file may hold its pictures as PNG data, so the hicolor PNGs go in
as they are, smallest first: make_ico.py OUT.ico IN.png...
"""
import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("not a PNG file")
    return struct.unpack(">II", data[16:24])


def main(argv):
    if len(argv) < 3:
        sys.stderr.write("usage: make_ico.py OUT.ico IN.png...\n")
        return 2
    pictures = []
    for path in argv[2:]:
        with open(path, "rb") as f:
            data = f.read()
        width, height = png_size(data)
        if width > 256 or height > 256:
            raise ValueError(f"{path}: an icon picture is at most 256 pixels wide")
        pictures.append((width, height, data))
    pictures.sort(key=lambda p: p[0])
    offset = 6 + 16 * len(pictures)
    out = [struct.pack("<HHH", 0, 1, len(pictures))]
    for width, height, data in pictures:
        # 0 stands for 256 in the one-byte size fields.
        out.append(struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32,
                               len(data), offset))
        offset += len(data)
    out.extend(p[2] for p in pictures)
    with open(argv[1], "wb") as f:
        f.write(b"".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
