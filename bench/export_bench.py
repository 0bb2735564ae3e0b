#!/usr/bin/python3
"""Export speed of dravlog against pandas DataFrame.to_csv.

"dravlog export" writes a whole log file as comma-separated values with a
time stamp at the start of every measurement row.  Its peer is pandas
writing the same rows with a datetime column first.  As in load_bench.py,
every figure is taken in this run on this machine, each measurement is
repeated with the contenders interleaved, and the best run counts.

Usage:
    /usr/bin/python3 bench/export_bench.py [--dravlog PATH] [--runs N]
                                           [--rows N] [--data-dir DIR] [--strict]

Exit status 0 whatever the figures, unless --strict is given: then 1 when the
target is missed or dravlog does not export the file cleanly.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import load_bench  # noqa: E402  (input file, peers' conventions)

TARGET_VS_TO_CSV = 0.15


def data_sets(dravlog, log):
    """(start, interval in seconds, rows) of every data set, from dravlog's summary."""
    r = subprocess.run([dravlog, "dump", "--summary", log], capture_output=True, text=True,
                       check=True)
    sets = []
    for pair in json.loads(r.stdout)["pairs"]:
        data = pair["data"]
        sets.append((data["start"], data["interval"], data["rows"]))
    return sets


def frame_with_time(pd, table, sets):
    """The measurement rows with a datetime column first, as the export has them."""
    frame = pd.read_csv(table, na_values=load_bench.NA_MARKS, keep_default_na=True)
    stamps = [pd.Series(pd.date_range(start, periods=rows, freq=pd.Timedelta(seconds=interval)))
              for start, interval, rows in sets]
    time_column = pd.concat(stamps, ignore_index=True)
    if len(time_column) != len(frame):
        raise SystemExit("the table has %d rows, the data sets %d" % (len(frame), len(time_column)))
    frame.insert(0, "time", time_column)
    return frame


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--dravlog", default=os.environ.get("DRAVLOG", load_bench.DEFAULT_DRAVLOG),
                    help="dravlog executable, run from its build tree "
                         "(default: $DRAVLOG or %s)" % load_bench.DEFAULT_DRAVLOG)
    ap.add_argument("--runs", type=int, default=5, help="runs per figure; the best counts")
    ap.add_argument("--rows", type=int, default=2000000, help="measurement rows (default 2000000)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--data-dir", default=os.path.join(HERE, "data"))
    ap.add_argument("--strict", action="store_true", help="exit 1 when the target is missed")
    args = ap.parse_args(argv)

    import pandas as pd

    dravlog = os.path.abspath(args.dravlog)
    if not os.access(dravlog, os.X_OK):
        print("dravlog not found at %s; build it first (see bench/README.md)" % dravlog)
        return 1 if args.strict else 0

    log, table = load_bench.ensure_data(args.data_dir, args.rows, args.seed)
    export_out = os.path.join(args.data_dir, "exported_by_dravlog.csv")
    pandas_out = os.path.join(args.data_dir, "exported_by_pandas.csv")
    print("input:   %s (%s)" % (log, load_bench.fmt_bytes(os.path.getsize(log))))
    print("pandas:  %s, to_csv timed in this process (the call only)" % pd.__version__)
    print("dravlog: %s" % dravlog)

    # An empty settings store (the built-in dialect: the language's decimal
    # sign and dates, translated texts) and a fixed language, so that the
    # figures do not depend on the settings of whoever runs this.
    config = tempfile.mkdtemp(prefix="export-bench-")
    env = dict(os.environ, XDG_CONFIG_HOME=config, LC_ALL="C.UTF-8")
    env.pop("LANGUAGE", None)
    commands = {
        "export": [dravlog, "export", log, export_out, "--sep", ","],
        "export raw": [dravlog, "export", log, export_out, "--sep", ",", "--decimal", "point",
                       "--dates", "file", "--texts", "raw"],
    }

    frame = frame_with_time(pd, table, data_sets(dravlog, log))
    for path in (log, table):
        with open(path, "rb") as f:
            while f.read(1 << 24):
                pass

    best = {}
    clean = True

    def keep(name, seconds):
        best[name] = min(best.get(name, float("inf")), seconds)

    for run in range(args.runs):
        print("run %d/%d ..." % (run + 1, args.runs), flush=True)
        # dravlog syncs its file before it renames it into place; pandas
        # gets the same sync, else disk writes would be compared with cache
        # writes.
        t0 = time.perf_counter()
        with open(pandas_out, "w", newline="") as f:
            frame.to_csv(f, index=False)
            t1 = time.perf_counter()
            f.flush()
            os.fsync(f.fileno())
        t2 = time.perf_counter()
        keep("to_csv", t1 - t0)
        keep("to_csv+fsync", t2 - t0)

        for name, cmd in commands.items():
            t0 = time.perf_counter()
            status = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL).returncode
            keep(name, time.perf_counter() - t0)
            clean = clean and status == 0

    sizes = {"dravlog": os.path.getsize(export_out), "pandas": os.path.getsize(pandas_out)}
    with open(export_out, "rb") as f:
        head = [next(f) for _ in range(20)]
    for path in (export_out, pandas_out):
        os.remove(path)
    shutil.rmtree(config, ignore_errors=True)

    print()
    print("%d rows x %d columns (time column included), best of %d runs"
          % (frame.shape[0], frame.shape[1], args.runs))
    print("output: dravlog %s (all blocks, CRLF), pandas %s"
          % (load_bench.fmt_bytes(sizes["dravlog"]), load_bench.fmt_bytes(sizes["pandas"])))
    print("first row of the export: %s" % head[-2].decode("utf-8").rstrip())
    print()
    print("%-62s %10s" % ("measurement", "best"))
    print("-" * 73)
    for label, key in [
        ("pandas DataFrame.to_csv (datetime column first)", "to_csv"),
        ("pandas DataFrame.to_csv + fsync", "to_csv+fsync"),
        ("dravlog export FILE OUT --sep ,", "export"),
        ("dravlog export ... --decimal point --dates file --texts raw", "export raw"),
    ]:
        print("%-62s %8.3f s" % (label, best[key]))
    print()

    ratio = best["export"] / best["to_csv+fsync"]
    ok = ratio <= TARGET_VS_TO_CSV
    print("%-44s %10s %9s  %s" % ("ratio", "value", "target", "verdict"))
    print("-" * 76)
    print("%-44s %10.3f %9s  %s" % ("export / pandas to_csv+fsync", ratio,
                                     "<= %.2f" % TARGET_VS_TO_CSV, "PASS" if ok else "FAIL"))
    print("%-44s %10.3f %9s  %s" % ("export / pandas to_csv (no fsync, info)",
                                     best["export"] / best["to_csv"], "-", "-"))
    print("%-44s %10.3f %9s  %s" % ("export raw / pandas to_csv+fsync (info)",
                                     best["export raw"] / best["to_csv+fsync"], "-", "-"))
    print()
    print("dravlog exported the input cleanly: %s" % ("yes" if clean else "NO"))
    if args.strict and (not ok or not clean):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
