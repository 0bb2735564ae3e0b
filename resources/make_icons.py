#!/usr/bin/env python3
"""Renders the application icon icons/dravdata.svg to PNG files.

The about box shows the icon through wxHTML, which reads PNG but not SVG, so
a PNG of it is kept beside the SVG (icons/dravdata-<size>.png). Desktop menus
and file managers take the icon from the hicolor theme, which wants a PNG per
size beside the scalable SVG; those are written as
icons/hicolor/<size>x<size>/apps/<app id>.png and installed from there.
Run by hand after changing the SVG; all PNGs are kept in the source tree, so
the build needs no SVG renderer:

    python3 resources/make_icons.py

Python standard library only. The renderer knows the part of SVG the icon
uses: <rect> (with rx), <circle>, <path> with the commands M L H V C S Q T Z
(absolute and relative), fill, stroke, stroke-width, stroke-linecap,
stroke-linejoin, stroke-dasharray, opacity, fill-opacity and stroke-opacity.
Anything else stops it with an error rather than drawing a wrong picture.
"""

import math
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "icons", "dravdata.svg")
# Sizes written as icons/dravdata-<size>.png.
SIZES = (64,)
# The desktop application id; the hicolor icons carry it as their name.
APP_ID = "org.dravdata.DravData"
# Sizes written as icons/hicolor/<size>x<size>/apps/<APP_ID>.png.
HICOLOR_SIZES = (16, 24, 32, 48, 64, 128, 256)
SAMPLES = 4            # samples per pixel along each axis
CURVE_STEPS = 16       # straight pieces per curve
ROUND_STEPS = 24       # straight pieces per full circle
MITER_LIMIT = 4.0

NS = "{http://www.w3.org/2000/svg}"


# ---------------------------------------------------------------------------
# Geometry

def parse_path(d):
    """Returns the subpaths of a path as (points, closed) pairs."""
    tokens = re.findall(r"[MmLlHhVvCcSsQqTtZzAa]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?", d)
    pos = 0
    subpaths = []
    points = []
    cur = (0.0, 0.0)
    start = cur
    cmd = None
    last_ctrl = None      # (command kind, control point) for S and T

    def num():
        nonlocal pos
        value = float(tokens[pos])
        pos += 1
        return value

    def finish(closed):
        nonlocal points
        if len(points) > 1:
            subpaths.append((points, closed))
        points = []

    while pos < len(tokens):
        if re.match(r"[A-Za-z]", tokens[pos]):
            cmd = tokens[pos]
            pos += 1
            if cmd in "Zz":
                if points:
                    finish(True)
                cur = start
                last_ctrl = None
                continue
        elif cmd is None:
            raise ValueError("path data starts without a command")
        rel = cmd.islower()
        c = cmd.upper()
        ox, oy = cur if rel else (0.0, 0.0)
        if c == "M":
            finish(False)
            cur = (ox + num(), oy + num())
            start = cur
            points = [cur]
            cmd = "l" if rel else "L"
            last_ctrl = None
        elif c in "LHV":
            if c == "L":
                cur = (ox + num(), oy + num())
            elif c == "H":
                cur = ((cur[0] if rel else 0.0) + num(), cur[1])
            else:
                cur = (cur[0], (cur[1] if rel else 0.0) + num())
            points.append(cur)
            last_ctrl = None
        elif c in "CS":
            if c == "C":
                c1 = (ox + num(), oy + num())
            elif last_ctrl and last_ctrl[0] == "C":
                c1 = (2 * cur[0] - last_ctrl[1][0], 2 * cur[1] - last_ctrl[1][1])
            else:
                c1 = cur
            c2 = (ox + num(), oy + num())
            end = (ox + num(), oy + num())
            p0 = cur
            for i in range(1, CURVE_STEPS + 1):
                t = i / CURVE_STEPS
                u = 1 - t
                points.append((u * u * u * p0[0] + 3 * u * u * t * c1[0] + 3 * u * t * t * c2[0] + t * t * t * end[0],
                               u * u * u * p0[1] + 3 * u * u * t * c1[1] + 3 * u * t * t * c2[1] + t * t * t * end[1]))
            cur = end
            last_ctrl = ("C", c2)
        elif c in "QT":
            if c == "Q":
                ctrl = (ox + num(), oy + num())
            elif last_ctrl and last_ctrl[0] == "Q":
                ctrl = (2 * cur[0] - last_ctrl[1][0], 2 * cur[1] - last_ctrl[1][1])
            else:
                ctrl = cur
            end = (ox + num(), oy + num())
            p0 = cur
            for i in range(1, CURVE_STEPS + 1):
                t = i / CURVE_STEPS
                u = 1 - t
                points.append((u * u * p0[0] + 2 * u * t * ctrl[0] + t * t * end[0],
                               u * u * p0[1] + 2 * u * t * ctrl[1] + t * t * end[1]))
            cur = end
            last_ctrl = ("Q", ctrl)
        else:
            raise ValueError("unsupported path command " + cmd)
    finish(False)
    return subpaths


def arc_points(cx, cy, r, a0, a1, steps):
    return [(cx + r * math.cos(a0 + (a1 - a0) * i / steps),
             cy + r * math.sin(a0 + (a1 - a0) * i / steps)) for i in range(steps + 1)]


def circle(cx, cy, r):
    return arc_points(cx, cy, r, 0.0, 2 * math.pi, ROUND_STEPS)[:-1]


def rounded_rect(x, y, w, h, rx, ry):
    rx = min(rx, w / 2)
    ry = min(ry, h / 2)
    if rx <= 0 or ry <= 0:
        return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
    steps = ROUND_STEPS // 4
    pts = []
    for cx, cy, a0 in ((x + w - rx, y + ry, -math.pi / 2), (x + w - rx, y + h - ry, 0.0),
                       (x + rx, y + h - ry, math.pi / 2), (x + rx, y + ry, math.pi)):
        for i in range(steps + 1):
            a = a0 + (math.pi / 2) * i / steps
            pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return pts


def area(poly):
    return sum(poly[i][0] * poly[i - 1][1] - poly[i - 1][0] * poly[i][1] for i in range(len(poly))) / 2


def oriented(poly):
    """The polygon with one orientation for all, so that filling many with
    the nonzero rule gives their union."""
    return poly if area(poly) >= 0 else poly[::-1]


def dashes(points, closed, pattern):
    """Splits a polyline into the dashes of pattern (lengths on, off, ...)."""
    if closed:
        points = points + [points[0]]
    if len(pattern) % 2:
        pattern = pattern * 2
    out = []
    index, left, on = 0, pattern[0], True
    current = [points[0]]
    for a, b in zip(points, points[1:]):
        length = math.dist(a, b)
        done = 0.0
        while length - done > left:
            done += left
            t = done / length
            p = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
            if on:
                current.append(p)
                out.append(current)
            current = [p]
            index = (index + 1) % len(pattern)
            left, on = pattern[index], not on
        left -= length - done
        if on:
            current.append(b)
    if on and len(current) > 1:
        out.append(current)
    return out


def stroke_pieces(points, closed, width, cap, join):
    """Polygons whose union is the stroke of a polyline."""
    hw = width / 2
    pts = [p for i, p in enumerate(points) if i == 0 or math.dist(p, points[i - 1]) > 1e-9]
    if closed and len(pts) > 2 and math.dist(pts[0], pts[-1]) < 1e-9:
        pts.pop()
    if len(pts) < 2:
        return [circle(pts[0][0], pts[0][1], hw)] if pts and cap == "round" else []
    segs = list(zip(pts, pts[1:])) + ([(pts[-1], pts[0])] if closed else [])
    pieces = []
    normals = []
    for i, (a, b) in enumerate(segs):
        length = math.dist(a, b)
        dx, dy = (b[0] - a[0]) / length, (b[1] - a[1]) / length
        nx, ny = -dy * hw, dx * hw
        ea, eb = 0.0, 0.0
        if not closed and cap == "square":
            ea = hw if i == 0 else 0.0
            eb = hw if i == len(segs) - 1 else 0.0
        a2 = (a[0] - dx * ea, a[1] - dy * ea)
        b2 = (b[0] + dx * eb, b[1] + dy * eb)
        pieces.append([(a2[0] + nx, a2[1] + ny), (b2[0] + nx, b2[1] + ny),
                       (b2[0] - nx, b2[1] - ny), (a2[0] - nx, a2[1] - ny)])
        normals.append((nx / hw, ny / hw))
    # Joins between consecutive segments.
    joints = range(len(segs)) if closed else range(1, len(segs))
    for i in joints:
        p = segs[i][0]
        n1, n2 = normals[i - 1], normals[i]
        if join == "round":
            pieces.append(circle(p[0], p[1], hw))
            continue
        dot = n1[0] * n2[0] + n1[1] * n2[1]
        for s in (1, -1):
            a = (p[0] + s * n1[0] * hw, p[1] + s * n1[1] * hw)
            b = (p[0] + s * n2[0] * hw, p[1] + s * n2[1] * hw)
            if join == "miter" and 1 + dot > 1e-6 and math.sqrt(2 / (1 + dot)) <= MITER_LIMIT:
                k = hw / (1 + dot)
                m = (p[0] + s * (n1[0] + n2[0]) * k, p[1] + s * (n1[1] + n2[1]) * k)
                pieces.append([p, a, m, b])
            else:
                pieces.append([p, a, b])
    if not closed and cap == "round":
        pieces.append(circle(pts[0][0], pts[0][1], hw))
        pieces.append(circle(pts[-1][0], pts[-1][1], hw))
    return [oriented(q) for q in pieces if abs(area(q)) > 1e-12]


# ---------------------------------------------------------------------------
# Rasterising

def coverage(polygons, size_px, scale):
    """Fraction of each pixel's samples inside the polygons (nonzero rule)."""
    n = size_px * SAMPLES
    f = scale * SAMPLES
    edges = []
    for poly in polygons:
        for i in range(len(poly)):
            (x0, y0), (x1, y1) = poly[i - 1], poly[i]
            if y0 != y1:
                edges.append((x0 * f, y0 * f, x1 * f, y1 * f))
    counts = [0] * (size_px * size_px)
    for row in range(n):
        y = row + 0.5
        crossings = []
        for x0, y0, x1, y1 in edges:
            if (y0 <= y < y1) or (y1 <= y < y0):
                crossings.append((x0 + (y - y0) * (x1 - x0) / (y1 - y0), 1 if y1 > y0 else -1))
        if not crossings:
            continue
        crossings.sort()
        winding = 0
        base = (row // SAMPLES) * size_px
        for (xa, wa), (xb, _) in zip(crossings, crossings[1:] + [(n, 0)]):
            winding += wa
            if winding == 0:
                continue
            first = max(0, math.ceil(xa - 0.5))
            last = min(n - 1, math.ceil(xb - 0.5) - 1)
            for col in range(first, last + 1):
                counts[base + col // SAMPLES] += 1
    total = SAMPLES * SAMPLES
    return [c / total for c in counts]


def parse_colour(value):
    value = value.strip()
    if value in ("none", ""):
        return None
    m = re.fullmatch(r"#([0-9a-fA-F]{6})", value)
    if m:
        v = int(m.group(1), 16)
        return (v >> 16 & 255, v >> 8 & 255, v & 255)
    m = re.fullmatch(r"#([0-9a-fA-F]{3})", value)
    if m:
        return tuple(int(ch * 2, 16) for ch in m.group(1))
    named = {"white": (255, 255, 255), "black": (0, 0, 0)}
    if value in named:
        return named[value]
    raise ValueError("unsupported colour " + value)


def render(svg_path, size_px):
    root = ET.parse(svg_path).getroot()
    vb = [float(v) for v in re.split(r"[\s,]+", root.get("viewBox").strip())]
    if vb[0] or vb[1] or vb[2] != vb[3]:
        raise ValueError("only a square viewBox at 0,0 is supported")
    scale = size_px / vb[2]
    rgba = [0.0] * (size_px * size_px * 4)   # premultiplied

    for el in root:
        tag = el.tag.replace(NS, "")
        if tag in ("title", "desc", "metadata"):
            continue
        g = lambda name, default="0": float(el.get(name, default))
        if tag == "rect":
            shapes = [(rounded_rect(g("x"), g("y"), g("width"), g("height"),
                                    g("rx", el.get("ry", "0")), g("ry", el.get("rx", "0"))), True)]
        elif tag == "circle":
            shapes = [(circle(g("cx"), g("cy"), g("r")), True)]
        elif tag == "path":
            shapes = parse_path(el.get("d"))
        else:
            raise ValueError("unsupported element " + tag)

        opacity = g("opacity", "1")
        fill = parse_colour(el.get("fill", "#000000"))
        stroke = parse_colour(el.get("stroke", "none"))
        layers = []
        if fill:
            layers.append((fill, opacity * g("fill-opacity", "1"), [pts for pts, _ in shapes if len(pts) > 2]))
        if stroke:
            width = g("stroke-width", "1")
            cap = el.get("stroke-linecap", "butt")
            join = el.get("stroke-linejoin", "miter")
            dash = [float(v) for v in re.split(r"[\s,]+", el.get("stroke-dasharray", "none").strip())
                    if v not in ("none", "")]
            pieces = []
            for pts, closed in shapes:
                if dash:
                    for part in dashes(pts, closed, dash):
                        pieces += stroke_pieces(part, False, width, cap, join)
                else:
                    pieces += stroke_pieces(pts, closed, width, cap, join)
            layers.append((stroke, opacity * g("stroke-opacity", "1"), pieces))

        for colour, alpha, polygons in layers:
            if not polygons:
                continue
            for i, c in enumerate(coverage(polygons, size_px, scale)):
                a = c * alpha
                if a <= 0:
                    continue
                k = i * 4
                for ch in range(3):
                    rgba[k + ch] = colour[ch] / 255 * a + rgba[k + ch] * (1 - a)
                rgba[k + 3] = a + rgba[k + 3] * (1 - a)
    return rgba


def write_png(path, rgba, size_px):
    rows = bytearray()
    for y in range(size_px):
        rows.append(0)
        for x in range(size_px):
            k = (y * size_px + x) * 4
            a = rgba[k + 3]
            for ch in range(3):
                rows.append(round(min(1.0, rgba[k + ch] / a) * 255) if a > 0 else 0)
            rows.append(round(min(1.0, a) * 255))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", size_px, size_px, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
           + chunk(b"IEND", b""))
    with open(path, "wb") as out:
        out.write(png)


def targets():
    """(path, size) of every PNG to write."""
    for size_px in SIZES:
        yield os.path.join(HERE, "icons", "dravdata-%d.png" % size_px), size_px
    for size_px in HICOLOR_SIZES:
        folder = os.path.join(HERE, "icons", "hicolor", "%dx%d" % (size_px, size_px), "apps")
        yield os.path.join(folder, APP_ID + ".png"), size_px


def main():
    rendered = {}
    for target, size_px in targets():
        if size_px not in rendered:
            rendered[size_px] = render(SOURCE, size_px)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        write_png(target, rendered[size_px], size_px)
        print("wrote", os.path.relpath(target, os.getcwd()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
