#!/usr/bin/env python3
"""Writes sample.log: a small, valid log file with two data sets, used by the
README's first run and by the tool's smoke test. Deterministic."""
import datetime
import math
import sys
import zlib


def data_set(tag, ident, start, interval, rows, channels, fmt="dd/mm/yy"):
    pattern = {"dd/mm/yy": "%d/%m/%y", "mm/dd/yy": "%m/%d/%y", "yy/mm/dd": "%y/%m/%d"}[fmt]
    out = ["#HEADER",
           "%s,%s,%s,%s" % (tag, ident, start.strftime(pattern), start.strftime("%H:%M:%S")),
           "Product,A100,12345",
           "HW,1.00,2.00,SW,3.10,1.02"]
    for ch, (od, wall, fluid) in channels.items():
        out += ["#PARAMETER", ch,
                "OUTSIDE DIAMETER,%s,mm" % od,
                "WALL THICKNESS,%s,mm" % wall,
                "FLUID,%s," % fluid,
                "SENSOR,A1-%s," % (1230 + len(out)),
                "UNITS,m3/h,"]
    out += ["#PARAMETER", "COMMON",
            "INTERVAL,%s,s" % interval,
            "DATE FORMAT,%s," % fmt,
            "#Data",
            "START,%s,%s" % (start.strftime(pattern), start.strftime("%H:%M:%S"))]
    heads = []
    for ch in channels:
        heads += ["%s:FLOW[m3/h]" % ch, "%s:VEL[m/s]" % ch, "%s:TOT[m3]" % ch]
    out.append(",".join(heads))
    total = {ch: 100.0 for ch in channels}
    for r in range(rows):
        cells = []
        for k, ch in enumerate(channels):
            flow = 40 + 12 * math.sin(r / 7.0 + k) + (8 if r % 17 == 5 else 0)
            total[ch] += flow * float(interval) / 3600
            if r == 23 and k == 0:
                cells += ["---", "---", "%.3f" % total[ch]]
            elif r == 31 and k == 0:
                cells += ["E05", "E05", "%.3f" % total[ch]]
            else:
                cells += ["%.3f" % flow, "%.4f" % (flow / 3600 / 0.0093), "%.3f" % total[ch]]
        out.append(",".join(cells))
    stop = start + datetime.timedelta(seconds=float(interval) * (rows - 1))
    out.append("STOP,%s,%s" % (stop.strftime(pattern), stop.strftime("%H:%M:%S")))
    return out


def main(path):
    lines = ["Flowmeter data logger dump"]
    lines += data_set("T01", "Site 7", datetime.datetime(2009, 3, 5, 14, 20, 0), "10", 60,
                      {"CH1": ("114.3", "6.02", "Water"), "CH2": ("88.9", "5.49", "Water")})
    lines += data_set("T02", "Pump house", datetime.datetime(2009, 3, 6, 9, 0, 0), "0.5", 41,
                      {"CH1": ("60.3", "3.91", "Glycol")}, fmt="yy/mm/dd")
    raw = [(l + "\r\n").encode() for l in lines]
    first = next(i for i, l in enumerate(lines) if l.startswith("#HEADER"))
    body = b"".join(raw[first:])
    with open(path, "wb") as f:
        f.write(b"".join(raw[:first]) + body)
        f.write(b"#END,%d,%08x\r\n" % (len(body), zlib.adler32(body)))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "sample.log")
