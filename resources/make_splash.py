#!/usr/bin/env python3
"""Draws the splash image of the resource archive (archive/splash.png).

Run by hand when the picture is to change; the PNG is kept in the source tree
so the build needs no Python. The output is deterministic: pure arithmetic,
zlib at a fixed level, no time stamps.

Motif: a pipe carrying a liquid, two clamp-on ultrasonic transducers in
Z arrangement with the sound path between them, a trace of logged values,
and a text-free logo (a ring with a wave).
"""

import math
import struct
import sys
import zlib
from pathlib import Path

WIDTH, HEIGHT = 400, 250
SUPERSAMPLE = 3  # subsamples per pixel edge, for smooth edges


def mix(c1, c2, t):
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def hexcolor(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


BG_TOP = hexcolor("0b2340")
BG_BOTTOM = hexcolor("1d5582")
WATER_TOP = hexcolor("4fa3dc")
WATER_BOTTOM = hexcolor("1d5f9c")
METAL_LIGHT = hexcolor("e6ebf0")
METAL_DARK = hexcolor("7d8893")
FLANGE_LIGHT = hexcolor("c3cbd3")
FLANGE_DARK = hexcolor("5b6570")
SENSOR = hexcolor("f2a533")
SENSOR_EDGE = hexcolor("9c5f0c")
CABLE = hexcolor("20262d")
BEAM = hexcolor("7dffc9")
WHITE = (255, 255, 255)
TRACE = hexcolor("ffd45c")

PIPE_TOP, PIPE_BOTTOM = 106.0, 184.0  # outer edge of the walls
WALL = 10.0
AXIS = (PIPE_TOP + PIPE_BOTTOM) / 2
SENSOR_A = (128.0, 82.0, 172.0, PIPE_TOP)  # x0, y0, x1, y1, on top of the pipe
SENSOR_B = (228.0, PIPE_BOTTOM, 272.0, 208.0)  # below the pipe
LOGO = (338.0, 52.0, 30.0)  # centre and radius


def in_rounded_rect(x, y, rect, r):
    x0, y0, x1, y1 = rect
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def dist_to_segment(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
    t = min(max(t, 0.0), 1.0)
    return math.hypot(x - ax - t * dx, y - ay - t * dy), t


def trace_y(x):
    return 226 - 9 * math.sin(x / 17.0) - 4 * math.sin(x / 6.1 + 1.3)


def trace_slope(x):
    return -9 / 17.0 * math.cos(x / 17.0) - 4 / 6.1 * math.cos(x / 6.1 + 1.3)


def over(dst, src, alpha):
    return mix(dst, src, alpha)


def sample(x, y):
    """Colour of the picture at point (x, y), painted back to front."""
    c = mix(BG_TOP, BG_BOTTOM, y / HEIGHT)

    # faint chart grid, as on a recorder's paper
    if (x % 25.0) < 0.7 or (y % 25.0) < 0.7:
        c = over(c, WHITE, 0.06)

    # trace of logged values along the bottom
    if 16 <= x <= 206:
        d = abs(y - trace_y(x)) / math.sqrt(1 + trace_slope(x) ** 2)
        if d < 1.4:
            c = over(c, TRACE, 0.9)
    for px in (16.0, 206.0):
        if math.hypot(x - px, y - trace_y(px)) < 3.0:
            c = over(c, TRACE, 1.0)

    # cables leave the picture above and below
    if abs(x - (SENSOR_A[0] + SENSOR_A[2]) / 2) < 3.0 and y < SENSOR_A[1]:
        c = CABLE
    if abs(x - (SENSOR_B[0] + SENSOR_B[2]) / 2) < 3.0 and y > SENSOR_B[3]:
        c = CABLE

    # the pipe: liquid, flow chevrons, walls
    if PIPE_TOP <= y <= PIPE_BOTTOM:
        inner_top, inner_bottom = PIPE_TOP + WALL, PIPE_BOTTOM - WALL
        if inner_top <= y <= inner_bottom:
            c = mix(WATER_TOP, WATER_BOTTOM, (y - inner_top) / (inner_bottom - inner_top))
            for cx in range(20, 400, 64):
                off = abs(y - AXIS)
                d = x - cx + 0.8 * off
                if off <= 14 and 0 <= d <= 6:
                    c = over(c, WHITE, 0.35)
        else:
            # a round wall: bright near its outer edge, dark near the liquid
            if y < inner_top:
                t = (y - PIPE_TOP) / WALL
            else:
                t = (PIPE_BOTTOM - y) / WALL
            shade = 0.5 + 0.5 * math.cos(math.pi * (t - 0.3))
            c = mix(METAL_DARK, METAL_LIGHT, shade)

    # flanges
    for fx in (44.0, 344.0):
        if fx <= x <= fx + 12 and PIPE_TOP - 10 <= y <= PIPE_BOTTOM + 10:
            t = (x - fx) / 12
            c = mix(FLANGE_LIGHT, FLANGE_DARK, t)
            for by in (PIPE_TOP - 4, PIPE_BOTTOM + 4):
                if math.hypot(x - fx - 6, y - by) < 2.2:
                    c = FLANGE_DARK

    # the sound path between the transducers (Z arrangement), dashed
    ax, ay = (SENSOR_A[0] + SENSOR_A[2]) / 2, SENSOR_A[3]
    bx, by = (SENSOR_B[0] + SENSOR_B[2]) / 2, SENSOR_B[1]
    d, t = dist_to_segment(x, y, ax, ay, bx, by)
    length = math.hypot(bx - ax, by - ay)
    if d < 1.8 and (t * length) % 9.0 < 5.5:
        c = over(c, BEAM, 0.95)
    # wave fronts leaving transducer A
    r = math.hypot(x - ax, y - ay)
    if y > ay + WALL and 0 < (x - ax) and r < 40:
        angle = math.atan2(y - ay, x - ax)
        beam_angle = math.atan2(by - ay, bx - ax)
        if abs(angle - beam_angle) < 0.35 and abs((r % 10.0) - 5.0) < 0.9:
            c = over(c, BEAM, 0.6)

    # transducers
    for rect in (SENSOR_A, SENSOR_B):
        if in_rounded_rect(x, y, rect, 5.0):
            x0, y0, x1, y1 = rect
            inner = (x0 + 2.5, y0 + 2.5, x1 - 2.5, y1 - 2.5)
            if in_rounded_rect(x, y, inner, 3.0):
                c = mix(SENSOR, SENSOR_EDGE, 0.6 * (y - y0) / (y1 - y0))
                if abs(y - (y0 + y1) / 2) < 1.2 and x0 + 8 < x < x1 - 8:
                    c = SENSOR_EDGE
            else:
                c = SENSOR_EDGE

    # logo: a ring holding one period of a wave
    lx, ly, lr = LOGO
    r = math.hypot(x - lx, y - ly)
    if abs(r - lr) < 3.2:
        c = WHITE
    elif r < lr - 3.2:
        c = over(c, WHITE, 0.08)
        u = (x - lx) / (lr - 6)
        if abs(u) <= 1:
            wy = ly - 13 * math.sin(math.pi * u)
            slope = -13 * math.pi / (lr - 6) * math.cos(math.pi * u)
            if abs(y - wy) / math.sqrt(1 + slope * slope) < 2.6:
                c = BEAM

    return c


def render():
    rows = []
    n = SUPERSAMPLE
    offsets = [(i + 0.5) / n for i in range(n)]
    for py in range(HEIGHT):
        row = bytearray([0])  # filter type: none
        for px in range(WIDTH):
            acc = [0.0, 0.0, 0.0]
            for oy in offsets:
                for ox in offsets:
                    s = sample(px + ox, py + oy)
                    acc[0] += s[0]
                    acc[1] += s[1]
                    acc[2] += s[2]
            row.extend(min(255, max(0, int(v / (n * n) + 0.5))) for v in acc)
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, raw):
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent / "archive" / "splash.png"
    out.write_bytes(png(WIDTH, HEIGHT, render()))
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
