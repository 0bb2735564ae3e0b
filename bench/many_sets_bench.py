#!/usr/bin/python3
"""Many data sets: time and peak memory of `dravlog check` on a log file of
100,000 data sets of one row each (about 26 MB), the file of bench/hostile.

Target: the load within 1 s, and its peak resident memory within 64 MiB plus
1 KiB per data set. The processor time of each run is printed beside its
wall time: on a machine shared with other work the wall time grows with the
load average, the processor time much less. `wc -l` of the same file is timed in the same runs, as
the floor of reading the bytes. With --peer PATH a second `dravlog` (the
build of another revision) is run interleaved with the first, so that
before and after are measured in the same runs.

Usage:
    /usr/bin/python3 bench/many_sets_bench.py [--dravlog PATH] [--peer PATH]
                                              [--sets N] [--runs N] [--strict]
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# Peak memory of a command run as the only child of a small wrapper process.
MAXRSS_WRAPPER = (
    "import resource, subprocess, sys\n"
    "r = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)\n"
    "print(r.returncode, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n"
)


def one_row_set(n):
    # As bench/hostile writes it: the tag number is the only text that differs.
    return (b"#HEADER\r\nT%d,Site,05/03/09,14:20:00\r\nProduct,A100,1\r\nHW,1.00,2.00,SW,3.10,1.02\r\n"
            b"#PARAMETER\r\nCH1\r\nOUTSIDE DIAMETER,114.3,mm\r\n"
            b"#PARAMETER\r\nCOMMON\r\nINTERVAL,10,s\r\nDATE FORMAT,dd/mm/yy,\r\n"
            b"#Data\r\nSTART,05/03/09,14:20:00\r\nCH1:FLOW[m3/h],CH1:TOT[m3]\r\n1.5,2.5\r\n"
            b"STOP,05/03/09,14:20:00\r\n" % n)


def make_file(path, sets):
    counted = b"".join(one_row_set(n) for n in range(sets))
    with open(path, "wb") as f:
        f.write(counted + b"#END,%d,%08x\r\n" % (len(counted), zlib.adler32(counted)))


def timed(cmd):
    """(wall seconds, CPU seconds, exit status) of cmd."""
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t0
    p.returncode = os.waitstatus_to_exitcode(status)
    return wall, usage.ru_utime + usage.ru_stime, p.returncode


def peak_rss(cmd):
    out = subprocess.run(["/usr/bin/python3", "-c", MAXRSS_WRAPPER] + cmd,
                         capture_output=True, text=True, check=True).stdout.split()
    return int(out[0]), int(out[1]) * 1024


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--dravlog", default=os.environ.get("DRAVLOG", os.path.join(ROOT, "build", "bin", "dravlog")))
    ap.add_argument("--peer", help="another dravlog to measure in the same runs (before)")
    ap.add_argument("--sets", type=int, default=100000)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--strict", action="store_true", help="exit 1 when a target is missed")
    args = ap.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "many_sets.txt")
        make_file(path, args.sets)
        size = os.path.getsize(path)
        contenders = [("dravlog check", [args.dravlog, "check", path])]
        if args.peer:
            contenders.append(("peer dravlog check", [args.peer, "check", path]))
        contenders.append(("wc -l", ["wc", "-l", path]))
        best = {name: float("inf") for name, _ in contenders}
        cpu = dict(best)
        status = {}
        for _ in range(args.runs):
            for name, cmd in contenders:
                seconds, cpu_seconds, code = timed(cmd)
                best[name] = min(best[name], seconds)
                cpu[name] = min(cpu[name], cpu_seconds)
                status[name] = code
        peaks = {}
        for name, cmd in contenders[:-1]:
            peaks[name] = min(peak_rss(cmd)[1] for _ in range(min(args.runs, 3)))

    load = os.getloadavg()
    print("file: %d data sets of one row, %.1f MB; best of %d runs; load average %.2f %.2f %.2f"
          % (args.sets, size / 1e6, args.runs, *load))
    budget = 64 * 1048576 + 1024 * args.sets
    missed = False
    for name, _ in contenders:
        line = "%-20s %7.3f s (CPU %6.3f s)  %6.1f x wc -l" % (
            name, best[name], cpu[name], best[name] / best["wc -l"])
        if name in peaks:
            line += "  peak %6.1f MiB  %5.0f bytes per data set  exit %d" % (
                peaks[name] / 1048576, peaks[name] / args.sets, status[name])
        print(line)
    ours = "dravlog check"
    time_ok = best[ours] <= 1.0
    memory_ok = peaks[ours] <= budget
    print("target: load <= 1 s: %s; peak <= 64 MiB + 1 KiB per data set (%.1f MiB): %s"
          % ("met" if time_ok else "MISSED", budget / 1048576, "met" if memory_ok else "MISSED"))
    missed = not (time_ok and memory_ok) or status[ours] != 0
    return 1 if args.strict and missed else 0


if __name__ == "__main__":
    sys.exit(main())
