#!/usr/bin/python3
"""Load and save speed of dravlog against pandas and the shell tools.

Every figure is taken in this run, on this machine, on the same file, so the
ratios hold even when the machine is busy: each measurement is repeated and
the best run counts, and the repetitions are interleaved so that a burst of
background load hurts all contenders alike.

Usage:
    /usr/bin/python3 bench/load_bench.py [--dravlog PATH] [--peer PATH] [--cpus LIST]
                                         [--runs N] [--rows N] [--data-dir DIR]
                                         [--no-save] [--strict]

--cpus 0,1 pins this process and every command it runs (pandas, wc, zcat,
dravlog) to those processors, so that the figures model a machine of that
many cores and the contenders share the same ones. --peer runs a second
dravlog (another revision) interleaved with the first; its figures and
ratios are printed beside them, for information.

Exit status 0 whatever the figures, unless --strict is given: then 1 when a
target is missed or dravlog does not load the file cleanly.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DRAVLOG = os.path.join(os.path.dirname(HERE), "build", "bin", "dravlog")

# The texts the generator writes in place of values; pandas is told they mean
# "no value", as the log reader takes them.
NA_MARKS = ["---", "E05", "???"]

# Targets: ratio of dravlog's time (or memory) to its peer's.
TARGET_VS_READ_CSV = 0.25
TARGET_VS_WC = 6.0
TARGET_GZ_VS_ZCAT = 1.05
TARGET_VS_TO_CSV = 0.15
BYTES_PER_CELL = 12
MEMORY_SLACK = 40 * 1024 * 1024

# Runs one command and prints the peak resident set of that command alone.
# RUSAGE_CHILDREN is a maximum over every child ever waited for, so it is only
# that command's figure in a process that has no other children.  A child
# starts with the high-water mark of the process it was forked from, so the
# figure cannot fall below the wrapper's own size (about 10 MiB); forking from
# this script, which holds a data frame, would inflate it far more.
MAXRSS_WRAPPER = (
    "import resource, subprocess, sys\n"
    "r = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)\n"
    "print(r.returncode, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n"
)

# The pandas reader in a fresh interpreter, for its memory figure only.  The
# figure includes the interpreter and pandas itself, measured apart.
READ_CSV_ALONE = (
    "import sys, pandas as pd\n"
    "pd.read_csv(sys.argv[1], na_values=sys.argv[2:], keep_default_na=True)\n"
)


def fmt_bytes(n):
    return "%.1f MiB" % (n / 1048576.0)


def timed_run(cmd, stdout=subprocess.DEVNULL):
    t0 = time.perf_counter()
    r = subprocess.run(cmd, stdout=stdout, stderr=subprocess.DEVNULL)
    return time.perf_counter() - t0, r.returncode


def ensure_data(data_dir, rows, seed):
    os.makedirs(data_dir, exist_ok=True)
    log = os.path.join(data_dir, "log_%d_s%d.txt" % (rows, seed))
    if not os.path.exists(log) or not os.path.exists(log + ".gz"):
        print("generating %s ..." % log, flush=True)
        subprocess.run([sys.executable, os.path.join(HERE, "make_logfile.py"),
                        "--rows", str(rows), "--seed", str(seed), "--gzip", log],
                       check=True)
    table = log[:-4] + "_table.csv"
    if not os.path.exists(table):
        extract_table(log, table)
    return log, table


def extract_table(log, table):
    """The measurement rows of every data set under one heading line.

    Bytes are copied as they stand (CRLF included), so pandas parses exactly
    the text dravlog parses, without the blocks around it.
    """
    heading = None
    tmp = table + ".part"
    with open(log, "rb") as src, open(tmp, "wb") as dst:
        in_rows = False
        expect_heading = False
        for line in src:
            key = line.split(b",", 1)[0].strip().upper()
            if expect_heading:
                expect_heading = False
                if heading is None:
                    heading = line
                    dst.write(line)
                elif line != heading:
                    raise SystemExit("data sets with different columns; "
                                     "cannot give pandas one table")
                in_rows = True
            elif key == b"START":
                expect_heading = True
            elif in_rows and key in (b"STOP", b"#END", b"#HEADER"):
                in_rows = False
            elif in_rows:
                dst.write(line)
    os.replace(tmp, table)


def find_rows(obj):
    """Sum of every "rows" entry in dravlog's JSON summary, whatever its shape."""
    if isinstance(obj, dict):
        total = 0
        found = False
        for k, v in obj.items():
            if k == "rows" and isinstance(v, int):
                total += v
                found = True
            else:
                sub = find_rows(v)
                if sub is not None:
                    total += sub
                    found = True
        return total if found else None
    if isinstance(obj, list):
        parts = [p for p in (find_rows(x) for x in obj) if p is not None]
        return sum(parts) if parts else None
    return None


def sanity(dravlog, log, expect_rows):
    """Whether dravlog loads the benchmark input without a message."""
    ok = True
    for path in (log, log + ".gz"):
        r = subprocess.run([dravlog, "check", path], capture_output=True, text=True)
        status = "clean" if r.returncode == 0 else "exit %d" % r.returncode
        print("  dravlog check %s: %s" % (os.path.basename(path), status))
        if r.returncode != 0:
            ok = False
            for line in (r.stdout + r.stderr).splitlines()[:10]:
                print("    | " + line)
    r = subprocess.run([dravlog, "dump", "--summary", log], capture_output=True, text=True)
    if r.returncode == 0:
        try:
            rows = find_rows(json.loads(r.stdout))
        except ValueError:
            rows = None
        if rows is None:
            print("  dravlog dump --summary: no row count found in its output")
        else:
            # A data set with several channels would be counted once per
            # channel; the generated file has one channel per data set.
            print("  dravlog dump --summary: %d rows (%d written)" % (rows, expect_rows))
            ok = ok and rows == expect_rows
    else:
        print("  dravlog dump --summary: exit %d" % r.returncode)
    return ok


def peak_rss(cmd):
    """(exit status, peak resident bytes) of cmd run alone in a fresh wrapper."""
    out = subprocess.run(["/usr/bin/python3", "-c", MAXRSS_WRAPPER] + cmd,
                         capture_output=True, text=True, check=True).stdout.split()
    return int(out[0]), int(out[1]) * 1024  # ru_maxrss is in KiB on Linux


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--dravlog", default=os.environ.get("DRAVLOG", DEFAULT_DRAVLOG),
                    help="dravlog executable, run from its build tree "
                         "(default: $DRAVLOG or %s)" % DEFAULT_DRAVLOG)
    ap.add_argument("--runs", type=int, default=5, help="runs per figure; the best counts")
    ap.add_argument("--rows", type=int, default=2000000, help="measurement rows (default 2000000)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--data-dir", default=os.path.join(HERE, "data"))
    ap.add_argument("--peer", help="a second dravlog, timed interleaved with the first")
    ap.add_argument("--cpus", help="processors to pin every contender to, e.g. 0,1")
    ap.add_argument("--no-save", action="store_true",
                    help="leave out the save and pandas to_csv (load figures only)")
    ap.add_argument("--strict", action="store_true",
                    help="exit 1 when a target is missed")
    args = ap.parse_args(argv)
    if args.cpus:
        cpus = {int(c) for c in args.cpus.split(",")}
        # Children inherit the mask: every contender runs on the same processors.
        os.sched_setaffinity(0, cpus)
        print("pinned to processors %s" % ",".join(str(c) for c in sorted(cpus)))

    import pandas as pd

    log, table = ensure_data(args.data_dir, args.rows, args.seed)
    gz = log + ".gz"
    save_out = os.path.join(args.data_dir, "saved_by_dravlog.txt")
    pandas_out = os.path.join(args.data_dir, "saved_by_pandas.csv")

    dravlog = os.path.abspath(args.dravlog)
    have_dravlog = os.access(dravlog, os.X_OK)
    print("input:   %s (%s), gzip copy %s" % (log, fmt_bytes(os.path.getsize(log)),
                                              fmt_bytes(os.path.getsize(gz))))
    print("pandas:  %s, read_csv/to_csv timed in this process (the call only)"
          % pd.__version__)
    print("dravlog: %s%s" % (dravlog, "" if have_dravlog else "  (not found: its figures are skipped)"))

    # Bring both files into the page cache so that no contender pays for the
    # disk on its first run.
    for path in (log, gz, table):
        with open(path, "rb") as f:
            while f.read(1 << 24):
                pass

    clean = True
    if have_dravlog:
        clean = sanity(dravlog, log, args.rows)
    peer = os.path.abspath(args.peer) if args.peer else None
    if peer and not sanity(peer, log, args.rows):
        print("  (the peer does not load the input cleanly)")

    # Start-up: a file of a few rows, so that the figure is the process
    # itself (the toolkit, the resource archive), not the load.
    tiny = os.path.join(args.data_dir, "tiny.txt")
    if not os.path.exists(tiny):
        subprocess.run([sys.executable, os.path.join(HERE, "make_logfile.py"), "--rows", "10",
                        tiny], check=True, stdout=subprocess.DEVNULL)

    best = {}
    loads = []

    def keep(name, seconds):
        best[name] = min(best.get(name, float("inf")), seconds)

    frame = None
    for run in range(args.runs):
        loads.append(os.getloadavg()[0])
        print("run %d/%d (load average %.1f) ..." % (run + 1, args.runs, loads[-1]), flush=True)
        keep("wc -l", timed_run(["wc", "-l", log])[0])
        keep("zcat", timed_run(["zcat", gz])[0])
        keep("true", timed_run(["true"])[0])

        t0 = time.perf_counter()
        frame = pd.read_csv(table, na_values=NA_MARKS, keep_default_na=True)
        keep("read_csv", time.perf_counter() - t0)

        for name, exe in (("", dravlog if have_dravlog else None), ("peer ", peer)):
            if exe:
                keep(name + "check", timed_run([exe, "check", log])[0])
                keep(name + "check gz", timed_run([exe, "check", gz])[0])
                keep(name + "start-up", timed_run([exe, "check", tiny])[0])
                if not args.no_save:
                    keep(name + "save", timed_run([exe, "save", log, save_out])[0])
        if args.no_save:
            continue

        # dravlog's save syncs the file before it returns; pandas gets the
        # same sync, else disk writes would be compared with cache writes.
        t0 = time.perf_counter()
        with open(pandas_out, "w", newline="") as f:
            frame.to_csv(f, index=False)
            t1 = time.perf_counter()
            f.flush()
            os.fsync(f.fileno())
        t2 = time.perf_counter()
        keep("to_csv", t1 - t0)
        keep("to_csv+fsync", t2 - t0)
    loads.append(os.getloadavg()[0])

    rows, cols = frame.shape
    cells = rows * cols
    budget = BYTES_PER_CELL * cells + MEMORY_SLACK

    saved_clean = None
    rss = None
    if have_dravlog:
        if not args.no_save:
            saved_clean = subprocess.run([dravlog, "check", save_out], stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL).returncode == 0
        rss = min(peak_rss([dravlog, "check", log])[1] for _ in range(2))
    peer_rss = min(peak_rss([peer, "check", log])[1] for _ in range(2)) if peer else None
    pd_peak_rss = peak_rss(["/usr/bin/python3", "-c", READ_CSV_ALONE, table] + NA_MARKS)[1]
    pd_import_rss = peak_rss(["/usr/bin/python3", "-c", "import pandas"])[1]

    for path in (save_out, pandas_out):
        if os.path.exists(path):
            os.remove(path)

    # ---- report -------------------------------------------------------------
    print()
    print("%d rows x %d columns = %d cells, best of %d runs, load average %.1f to %.1f%s"
          % (rows, cols, cells, args.runs, min(loads), max(loads),
             ", processors %s" % args.cpus if args.cpus else ""))
    print()
    print("%-44s %13s" % ("measurement", "best"))
    print("-" * 57)
    lines = [
        ("wc -l FILE", "wc -l", "s"),
        ("zcat FILE.gz > /dev/null", "zcat", "s"),
        ("pandas read_csv (table part only)", "read_csv", "s"),
        ("pandas DataFrame.to_csv", "to_csv", "s"),
        ("pandas DataFrame.to_csv + fsync", "to_csv+fsync", "s"),
        ("dravlog check FILE", "check", "s"),
        ("dravlog check FILE.gz", "check gz", "s"),
        ("dravlog save FILE OUT.txt", "save", "s"),
        ("dravlog check TINY (start-up)", "start-up", "s"),
        ("true (a process that does nothing)", "true", "s"),
        ("peer: dravlog check FILE", "peer check", "s"),
        ("peer: dravlog check FILE.gz", "peer check gz", "s"),
        ("peer: dravlog save FILE OUT.txt", "peer save", "s"),
        ("peer: dravlog check TINY (start-up)", "peer start-up", "s"),
    ]
    for label, key, unit in lines:
        if key in best:
            print("%-44s %10.4f %s" % (label, best[key], unit))
    print("%-44s %12s" % ("pandas read_csv peak RSS (pandas imported)",
                          fmt_bytes(pd_peak_rss)))
    print("%-44s %12s" % ("  of which interpreter + pandas import", fmt_bytes(pd_import_rss)))
    if rss is not None:
        print("%-44s %12s" % ("dravlog check FILE peak RSS", fmt_bytes(rss)))
    if peer_rss is not None:
        print("%-44s %12s" % ("peer: dravlog check FILE peak RSS", fmt_bytes(peer_rss)))
    print()

    results = []  # (label, value text, target text, pass or None)

    def ratio(label, num, den, target):
        if num not in best or den not in best:
            results.append((label, "n/a", "<= %.2f" % target, None))
            return
        r = best[num] / best[den]
        results.append((label, "%.3f" % r, "<= %.2f" % target, r <= target))

    ratio("check / pandas read_csv", "check", "read_csv", TARGET_VS_READ_CSV)
    ratio("check / wc -l", "check", "wc -l", TARGET_VS_WC)
    # Inflating and parsing overlap: the compressed file should cost about
    # what inflating it alone costs.
    ratio("check gz / zcat", "check gz", "zcat", TARGET_GZ_VS_ZCAT)

    def info(label, num, den):
        if num in best and den in best:
            results.append((label, "%.3f" % (best[num] / best[den]), "-", None))

    if peer:
        info("peer: check / pandas read_csv (info)", "peer check", "read_csv")
        info("peer: check / wc -l (info)", "peer check", "wc -l")
        info("peer: check gz / zcat (info)", "peer check gz", "zcat")
        info("check / peer check (info)", "check", "peer check")
    if "check" in best:
        results.append(("check gz / (zcat + check) (info)",
                        "%.3f" % (best["check gz"] / (best["zcat"] + best["check"])), "-", None))
    if rss is not None:
        results.append(("check peak RSS / (12 B x cells + 40 MiB)",
                        "%s / %s" % (fmt_bytes(rss), fmt_bytes(budget)),
                        "<= 1", rss <= budget))
    else:
        results.append(("check peak RSS / (12 B x cells + 40 MiB)",
                        "n/a / %s" % fmt_bytes(budget), "<= 1", None))
    ratio("save / pandas to_csv+fsync", "save", "to_csv+fsync", TARGET_VS_TO_CSV)
    if "save" in best:
        results.append(("save / pandas to_csv (no fsync, info)",
                         "%.3f" % (best["save"] / best["to_csv"]), "-", None))

    print("%-44s %26s %9s  %s" % ("ratio", "value", "target", "verdict"))
    print("-" * 90)
    missed = False
    for label, value, target, ok in results:
        verdict = "-" if ok is None and target == "-" else (
            "SKIP" if ok is None else ("PASS" if ok else "FAIL"))
        missed = missed or ok is False
        print("%-44s %26s %9s  %s" % (label, value, target, verdict))
    print()
    if have_dravlog:
        print("dravlog loaded the input cleanly: %s; its saved copy loads cleanly: %s"
              % ("yes" if clean else "NO",
                 "not saved" if saved_clean is None else "yes" if saved_clean else "NO"))

    if args.strict and (missed or not clean or not have_dravlog):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
