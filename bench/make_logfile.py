#!/usr/bin/python3
"""Write a large, valid flowmeter log file for the load and save benchmarks.

The output is deterministic: the same seed and options give the same bytes,
so figures taken on different days are taken on the same input.

Layout written per data set: header block, one channel block, the common
block, the data section (START, heading line, rows, STOP); one end line with
the byte count and Adler-32 of everything from the first "#HEADER" line on.

Usage:
    make_logfile.py [--rows N] [--sets K] [--seed S] [--gzip] OUT
"""

import argparse
import datetime
import gzip
import math
import random
import shutil
import sys
import zlib

# The columns every data set carries.  The totaliser comes last, as the
# instrument writes it; it is the one column a row may leave out.
HEADINGS = ["CH1:FLOW[m3/h]", "CH1:VEL[m/s]", "CH1:SOS[m/s]", "CH1:TOT[m3]"]

# Status texts the instrument puts in place of a value.  "E05" stands for the
# family of error codes (letter E and two digits).
MARKS = ["---", "E05", "???"]

INTERVAL_S = 1

# Data sets start in June: with one-second rows, a million rows span under
# twelve days, so no data set crosses a daylight-saving change in either
# hemisphere and the STOP time stays consistent with the row count whatever
# the local time zone of the machine that reads it.
FIRST_START = datetime.datetime(2023, 6, 1, 0, 0, 0)

CHUNK_ROWS = 20000


class CountingWriter:
    """Keeps the byte count and Adler-32 the end line must carry."""

    def __init__(self, out):
        self.out = out
        self.count = 0
        self.adler = 1
        self.counting = False

    def write_lines(self, lines):
        data = ("\r\n".join(lines) + "\r\n").encode("ascii")
        if self.counting:
            self.count += len(data)
            self.adler = zlib.adler32(data, self.adler)
        self.out.write(data)

    def start_counting(self):
        self.counting = True


def fmt_date(t):
    return t.strftime("%d/%m/%y")


def fmt_time(t):
    return t.strftime("%H:%M:%S")


def header_lines(set_no, start):
    return [
        "#HEADER",
        "T%02d,Site %d,%s,%s" % (set_no, 6 + set_no, fmt_date(start), fmt_time(start)),
        "Product,A100,12345",
        "HW,1.00,2.00,SW,3.10,1.02",
        "#PARAMETER",
        "CH1",
        "OUTSIDE DIAMETER,114.3,mm",
        "WALL THICKNESS,6.02,mm",
        "FLUID,Water,",
        "SENSOR,A1-1234,",
        "UNITS,m3/h,",
        "#PARAMETER",
        "COMMON",
        "INTERVAL,%d,s" % INTERVAL_S,
        "DATE FORMAT,dd/mm/yy,",
        "#Data",
        "START,%s,%s" % (fmt_date(start), fmt_time(start)),
        ",".join(HEADINGS),
    ]


class Process:
    """A pump line: daily demand cycle, pump-off periods, signal drop-outs.

    Only random.random() is drawn, so the sequence does not depend on how a
    Python version implements the other distributions.
    """

    PIPE_AREA_M2 = math.pi * (0.1143 - 2 * 0.00602) ** 2 / 4

    def __init__(self, rng, total_m3):
        self.rng = rng
        self.total = total_m3
        self.level = 45.0
        self.pump_on = True
        self.sos = 1482.0

    def noise(self, width):
        return (self.rng.random() + self.rng.random() - 1.0) * width

    def row(self, n):
        rng = self.rng
        # Pump stops are rare and short: about a tenth of the time off.
        if rng.random() < (0.00005 if self.pump_on else 0.0005):
            self.pump_on = not self.pump_on
        self.level += self.noise(0.05)
        self.level = min(max(self.level, 20.0), 110.0)
        if self.pump_on:
            day = 2 * math.pi * (n % 86400) / 86400.0
            flow = self.level * (1.0 + 0.25 * math.sin(day)) + self.noise(0.8)
        else:
            # Standing water still shows a small, signed zero-flow offset.
            flow = self.noise(0.02)
        vel = flow / 3600.0 / self.PIPE_AREA_M2
        self.sos += self.noise(0.05) + (1482.0 - self.sos) * 0.001
        self.total += flow * INTERVAL_S / 3600.0

        # Fixed decimals per quantity, fewer where the display runs out of
        # digits: the texts then vary in length as the instrument's do.
        f = "%.3f" % flow if abs(flow) >= 100.0 else "%.4f" % flow
        v = "%.5f" % vel if abs(vel) < 0.1 else "%.4f" % vel
        s = "%.1f" % (self.sos + self.noise(0.4))
        t = "%.3f" % self.total
        cells = [f, v, s, t]

        # About 0.5 % of the cells hold a mark.  A drop-out of the signal
        # hits the three measured columns at once; single marks also occur.
        r = rng.random()
        if r < 0.0045:
            mark = MARKS[int(rng.random() * len(MARKS))]
            cells[0] = cells[1] = cells[2] = mark
        elif r < 0.0045 + 0.0065:
            cells[int(rng.random() * 3)] = MARKS[int(rng.random() * len(MARKS))]
        return cells


def write_log(out, rows, sets, seed):
    """Write the log file to the binary stream out; return statistics."""
    rng = random.Random(seed)
    w = CountingWriter(out)
    per_set = [rows // sets + (1 if i < rows % sets else 0) for i in range(sets)]
    start = FIRST_START
    total = 123456.789
    marked = 0
    for set_no, n_rows in enumerate(per_set, 1):
        w.start_counting()
        w.write_lines(header_lines(set_no, start))
        proc = Process(rng, total)
        for first in range(0, n_rows, CHUNK_ROWS):
            lines = []
            for n in range(first, min(first + CHUNK_ROWS, n_rows)):
                cells = proc.row(n)
                marked += sum(1 for c in cells if c in MARKS)
                lines.append(",".join(cells))
            w.write_lines(lines)
        total = proc.total
        # The reader expects floor((STOP - START) / INTERVAL + 1) rows.
        stop = start + datetime.timedelta(seconds=(n_rows - 1) * INTERVAL_S)
        w.write_lines(["STOP,%s,%s" % (fmt_date(stop), fmt_time(stop))])
        start = (stop + datetime.timedelta(days=2)).replace(hour=0, minute=0, second=0)
    count, adler = w.count, w.adler
    w.counting = False
    w.write_lines(["#END,%d,%08x" % (count, adler)])
    return {"rows": rows, "sets": sets, "cells": rows * len(HEADINGS),
            "marked": marked, "counted_bytes": count, "adler32": "%08x" % adler}


def write_gzip_copy(path, gz_path):
    # Level 6 is zlib's default, what the program's own compressed saves use;
    # mtime 0 keeps the copy byte-identical from run to run.
    with open(path, "rb") as src, open(gz_path, "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", compresslevel=6,
                           fileobj=raw, mtime=0) as gz:
            shutil.copyfileobj(src, gz, 1 << 20)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("out", help="log file to write")
    ap.add_argument("--rows", type=int, default=2000000,
                    help="measurement rows in total (default 2000000)")
    ap.add_argument("--sets", type=int, default=2,
                    help="data sets the rows are spread over (default 2)")
    ap.add_argument("--seed", type=int, default=1, help="random seed (default 1)")
    ap.add_argument("--gzip", action="store_true",
                    help="also write OUT.gz, a gzip copy of the same bytes")
    args = ap.parse_args(argv)
    if args.rows < args.sets or args.sets < 1:
        ap.error("need at least one row per data set")

    with open(args.out, "wb") as out:
        stats = write_log(out, args.rows, args.sets, args.seed)
    if args.gzip:
        write_gzip_copy(args.out, args.out + ".gz")
    print("%s: %d rows in %d data sets, %d cells, %d marked (%.2f %%), "
          "%d counted bytes, adler32 %s"
          % (args.out, stats["rows"], stats["sets"], stats["cells"],
             stats["marked"], 100.0 * stats["marked"] / stats["cells"],
             stats["counted_bytes"], stats["adler32"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
