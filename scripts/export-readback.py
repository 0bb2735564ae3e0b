#!/usr/bin/python3
"""Exports a log file in each dialect with `dravlog export` and reads every
data set's table back with pandas `read_csv`, using the dialect's separator
and decimal sign: the numbers, the time stamps and the headings must be those
the log file holds (as `dravlog dump` reports them).

Usage: /usr/bin/python3 scripts/export-readback.py [--dravlog PATH] [LOGFILE]
Exits 1 when a dialect reads back wrong. German dialects need the de_DE
locale; it is generated into a temporary folder with localedef when the
system has none.
"""

import argparse
import datetime
import io
import json
import math
import os
import subprocess
import sys
import tempfile

import pandas as pd

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# name, separator, --decimal, --dates, language, decimal sign read back,
# time-stamp format as written (None: each data set's own date format)
DIALECTS = [
    ("csv, point, file dates", ",", "point", "file", "C.UTF-8", ".", None),
    ("semicolon, point, file dates", ";", "point", "file", "C.UTF-8", ".", None),
    ("tab, point, locale dates", "\t", "point", "locale", "C.UTF-8", ".", "%m/%d/%y %H:%M:%S"),
    ("German: semicolon, comma", ";", "locale", "locale", "de_DE.UTF-8", ",", "%d.%m.%Y %H:%M:%S"),
    ("German: comma, quoted numbers", ",", "locale", "locale", "de_DE.UTF-8", ",", "%d.%m.%Y %H:%M:%S"),
]


def run(cmd, env):
    done = subprocess.run(cmd, env=env, capture_output=True, text=True)
    if done.returncode not in (0, 1):
        raise SystemExit("%s failed (%d): %s" % (" ".join(cmd), done.returncode, done.stderr))
    return done.stdout


def tables(text):
    """Each data set's table: the heading line and its rows, between START and STOP."""
    lines = text.split("\r\n")
    found = []
    i = 0
    while i < len(lines):
        if lines[i].startswith("START"):
            j = i + 1
            while j < len(lines) and lines[j] and not lines[j].startswith(("#", "STOP")):
                j += 1
            found.append("\n".join(lines[i + 1:j]))
            i = j
        else:
            i += 1
    return found


def german_locale(env, scratch):
    if "de_DE.utf8" in subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout:
        return True
    target = os.path.join(scratch, "locale")
    os.makedirs(target, exist_ok=True)
    made = subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8",
                           os.path.join(target, "de_DE.UTF-8")], capture_output=True)
    if made.returncode not in (0, 1):
        return False
    env["LOCPATH"] = target
    return True


def parse_stamp(text, stamp_format):
    """A time stamp as written, with milliseconds after a point or a comma."""
    date, _, clock = text.rpartition(" ")
    seconds, _, fraction = clock.replace(",", ".").partition(".")
    stamp = pd.Timestamp(datetime.datetime.strptime(date + " " + seconds, stamp_format))
    return stamp + pd.Timedelta(milliseconds=int(fraction)) if fraction else stamp


def check(frame, headings, pair, stamp_format, sign, translated_ok):
    data = pair["data"]
    columns = data["columns"]
    problems = []
    # Headings are shown in the user's language (translated when the file
    # is loaded); channel and unit stay as logged.
    def fixed_parts(heading):
        return heading.split(":")[0], heading.partition("[")[2]
    if [fixed_parts(h) for h in headings] != [fixed_parts(c["heading"]) for c in columns]:
        problems.append("headings %s" % headings)
    elif translated_ok is False and headings != [c["heading"] for c in columns]:
        problems.append("headings %s" % headings)
    if len(frame) != data["rows"]:
        problems.append("%d rows, not %d" % (len(frame), data["rows"]))
    if stamp_format is None:
        stamp_format = pair["common"]["dateFormat"] + " %H:%M:%S"
    stamps = pd.Series([parse_stamp(str(t), stamp_format) for t in frame.iloc[:, 0]])
    start = pd.Timestamp(data["start"])
    step = pd.Timedelta(seconds=data["interval"])
    expected = pd.Series([start + k * step for k in range(len(frame))])
    if not (stamps.reset_index(drop=True) == expected).all():
        problems.append("time stamps differ, first %s" % stamps.iloc[0])
    for k, column in enumerate(columns):
        cells = frame.iloc[:, k + 1]
        if cells.dtype == object:
            # A column with status marks ("E05") stays text in read_csv;
            # its numbers still carry the dialect's decimal sign.
            cells = cells.astype(str).str.replace(sign, ".", regex=False)
        got = pd.to_numeric(cells, errors="coerce").tolist()
        for row, (want, have) in enumerate(zip(column["values"], got)):
            if want is None:
                if not math.isnan(have):
                    problems.append("%s row %d: %r for a mark" % (column["heading"], row, have))
            elif math.isnan(have) or abs(have - want) > 1e-9 * max(1.0, abs(want)):
                problems.append("%s row %d: %r, not %r" % (column["heading"], row, have, want))
    return problems


def data_sets(dravlog, logfile, env):
    """One dump entry per data set (the dump lists each channel of a data set
    with the data set's whole table; the export writes that table once)."""
    pairs = []
    for pair in json.loads(run([dravlog, "dump", logfile], env))["pairs"]:
        if not pairs or pairs[-1]["number"] != pair["number"]:
            pairs.append(pair)
    return pairs


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dravlog", default=os.path.join(ROOT, "build", "bin", "dravlog"))
    parser.add_argument("logfile", nargs="?",
                        default=os.path.join(ROOT, "resources", "samples", "sample.log"))
    args = parser.parse_args()
    failed = 0
    with tempfile.TemporaryDirectory() as scratch:
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(scratch, "config"), TZ="UTC")
        env.pop("LC_ALL", None)
        have_german = german_locale(env, scratch)
        for name, sep, decimal, dates, lang, sign, stamp_format in DIALECTS:
            if lang.startswith("de") and not have_german:
                print("%-32s skipped: no de_DE locale" % name)
                continue
            pairs = data_sets(args.dravlog, args.logfile, dict(env, LANG="C.UTF-8"))
            out = os.path.join(scratch, "out.csv")
            run([args.dravlog, "export", args.logfile, out, "--sep", sep, "--decimal", decimal,
                 "--dates", dates, "--texts", "raw"], dict(env, LANG=lang))
            with open(out, encoding="utf-8", newline="") as f:
                text = f.read()
            found = tables(text)
            problems = []
            if len(found) != len(pairs):
                problems.append("%d tables for %d data sets" % (len(found), len(pairs)))
            for table, pair in zip(found, pairs):
                # The heading line names the measurement columns; the rows
                # start with their time stamp.
                heading, _, rows = table.partition("\n")
                headings = next(iter(pd.read_csv(io.StringIO(heading), sep=sep, header=None)
                                     .astype(str).values.tolist()))
                frame = pd.read_csv(io.StringIO(rows), sep=sep, decimal=sign, quotechar='"',
                                    header=None, keep_default_na=False, na_values=["---", "???"])
                problems += check(frame, headings, pair, stamp_format, sign, lang.startswith("de"))
            print("%-32s %s" % (name, "read back right" if not problems else "WRONG"))
            for p in problems[:10]:
                print("    " + p)
            failed += bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
