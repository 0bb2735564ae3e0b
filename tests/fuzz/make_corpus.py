#!/usr/bin/python3
"""Write the seed corpora of the fuzz targets: the log-file targets' into
tests/fuzz/corpus, the download target's into tests/fuzz/download_corpus.

The seeds are small on purpose: the fuzzer mutates them, so each should show
one feature of the format (a mode, a damage, an encoding) in few bytes.
Run from anywhere; the output is deterministic.
"""

import gzip
import os
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(HERE, "corpus")
DOWNLOAD_OUT = os.path.join(HERE, "download_corpus")

EXAMPLE = """#HEADER
T01, Site 7, 05/03/09, 14:20:00
Product, A100, 12345
HW, 1.00, 2.00, SW, 3.10, 1.02
#PARAMETER
CH1
OUTSIDE DIAMETER, 114.3, mm
WALL THICKNESS, 6.02, mm
FLUID, Water,
SENSOR, A1-1234,
UNITS, m3/h,
#PARAMETER
COMMON
INTERVAL, 10, s
DATE FORMAT, dd/mm/yy,
#Data
START, 05/03/09, 14:20:00
CH1:FLOW[m3/h], CH1:TOT[m3]
12.5, 100.2
---,
STOP, 05/03/09, 14:20:10
"""

TWO_CHANNELS = """#HEADER
T02,Site 8,05/03/09,14:20:00
Product,A100,12345
HW,1.00,2.00,SW,3.10,1.02
#PARAMETER
Channel 1
OUTSIDE DIAMETER,114.3,mm
#PARAMETER
CH2
OUTSIDE DIAMETER,60.3,mm
#PARAMETER
COMMON
INTERVAL,10,s
DATE FORMAT,dd/mm/yy,
#Data
START,05/03/09,14:20:00
CH1:FLOW[m3/h],CH2:FLOW[m3/h],CH2:TOT[m3]
1,2,3
4,5
STOP,05/03/09,14:20:10
"""

# Software revision 1.5: compat and strict; the common lines end the channel block.
COMPAT = """#HEADER
T03,Old,12/31/99,23:59:50
Product,A90,7
HW,1.00,1.00,SW,1.50,1.00
#PARAMETER
CH1
OUTSIDE DIAMETER,88.9,mm
INTERVAL,5,s
DATE FORMAT,mm/dd/yy,
#Data
START,12/31/99,23:59:50
CH1:FLOW[m3/h],CH1:TOT[m3]
1.5,2
E05,???
!!!,***
STOP,12/31/99,23:59:60
"""

# Software revision 2.5: strict but not compat, dates year first, half-second rows.
STRICT = """#HEADER
T04,Strict,09/03/05,08:00:00
Product,A100,99
HW,2.00,2.00,SW,2.50,1.00
#PARAMETER
CH1
SENSOR,B2-77,
#PARAMETER
COMMON
INTERVAL,0.5,s
DATE FORMAT,yy/mm/dd,
#Data
START,09/03/05,08:00:00
CH1:FLOW[m3/h],CH1:VEL[m/s],CH1:TOT[m3]
1,2,3
+++,-1e-3,4
1.25,e07
STOP,09/03/05,08:00:01
"""

# Unrecognised lines in every block, which a save keeps.
EXTRA = """preamble line
#HEADER
T05,Extra,01/01/20,00:00:00
Product,A100,1
HW,1,2,SW,3.5,1
note after the header
#PARAMETER
CH1
FLUID,Oil,
#comment line of the channel
kept,too
#PARAMETER
COMMON
INTERVAL,60,S
DATE FORMAT,DD/MM/YY,
#Data
START,01/01/20,00:00:00
CH1:FLOW
1
n/a
STOP,01/01/20,00:01:00
trailer of the table
"""

# The data section runs into the end line: no STOP line.
NO_STOP = """#HEADER
T06,Cut,01/01/20,00:00:00
Product,A100,1
HW,1,2,SW,3.5,1
#PARAMETER
CH1
#PARAMETER
COMMON
INTERVAL,1.5,s
DATE FORMAT,dd/mm/yy,
#Data
START,01/01/20,00:00:00
CH1:FLOW[m3/h]
1
2
"""


def with_end(counted, eol="\n"):
    data = counted.encode("cp1252") if isinstance(counted, str) else counted
    data = data.replace(b"\n", eol.encode())
    return data + b"#END,%d,%08x%s" % (len(data), zlib.adler32(data), eol.encode())


def tagged(tag):
    return EXAMPLE.replace("T01", tag)


def write(name, data, folder=OUT):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def polls(*answers):
    """The download target's input: each poll is a length byte and that many
    bytes; None is a poll that brought nothing, a bytes object is cut into
    polls of at most 200 bytes, and an int is that many bytes of the
    previous text per poll."""
    out = bytearray()
    step = 200
    for answer in answers:
        if answer is None:
            out.append(0)
        elif isinstance(answer, int):
            step = answer
        else:
            for at in range(0, len(answer), step):
                piece = answer[at:at + step]
                out.append(len(piece))
                out += piece
    return bytes(out)


def write_download_seeds():
    os.makedirs(DOWNLOAD_OUT, exist_ok=True)
    for old in os.listdir(DOWNLOAD_OUT):
        os.remove(os.path.join(DOWNLOAD_OUT, old))
    log = with_end(EXAMPLE)
    header = b"DRAV LOGGER\r\nSIZE , %d\r\nFREE , 1000\r\nOK\r\n" % len(log)
    no_size = b"DRAV LOGGER\r\nFREE , 1000\r\nUSED , 0\r\nOK\r\n"

    def seed(name, *answers):
        write(name, polls(*answers), DOWNLOAD_OUT)

    seed("sized_with_end_line.bin", header, None, None, log, None)
    seed("end_line_without_size.bin", no_size, None, None, log, None)
    seed("size_reached_without_end.bin", header, None, None, log[:-12], b"x" * 12, None)
    seed("end_marker_split_lower_case.bin", no_size, None, None,
         EXAMPLE.encode() + b"\n#e", b"nd,1234\r", b"\n", None)
    seed("header_in_single_bytes.bin", 1, b"size,0\nsize ,\t42\nA\n", None, b"B\n", None, None, 64, log)
    seed("three_header_lines_wait.bin", b"A\nB\nC\n", None, None, None, log)
    seed("noise_between_quiet_polls.bin", header, None, b"late\r\n", None, None, log, None)


def main():
    os.makedirs(OUT, exist_ok=True)
    for old in os.listdir(OUT):
        os.remove(os.path.join(OUT, old))

    sample = open(os.path.join(ROOT, "resources", "samples", "sample.log"), "rb").read()
    write("sample.log", sample)
    write("sample.log.gz", gzip.compress(sample, mtime=0))
    write("example.txt", with_end(EXAMPLE))
    write("example_crlf.txt", with_end(EXAMPLE, "\r\n"))
    write("two_channels.txt", with_end(TWO_CHANNELS))
    write("compat.txt", with_end(COMPAT))
    write("strict.txt", with_end(STRICT))
    write("extra_lines.txt", with_end(EXTRA))
    write("no_stop.txt", with_end(NO_STOP))
    write("cp1252.txt", with_end(EXAMPLE.replace("Water", "Wasser \xb0C")))
    write("utf8.txt", with_end(EXAMPLE.replace("Water", "Wasser \u00b0C").encode("utf-8")))
    # The second of three data sets is malformed (a row too few).
    damaged = tagged("T01") + tagged("T02").replace("---,\n", "") + tagged("T03")
    write("second_of_three_damaged.txt", with_end(damaged))
    write("truncated.txt", EXAMPLE.encode()[:-30])
    # Whole data sets, the end line lost (a download that stopped after them).
    write("end_line_missing.txt", (tagged("T01") + tagged("T02")).encode())
    write("checksum_failed.txt", with_end(EXAMPLE).replace(b"12.5", b"12.6"))
    write("only_end.txt", b"#END\n")
    write("end_without_checksum.txt", EXAMPLE.encode() + b"#END\n")
    packed = gzip.compress(with_end(EXAMPLE), mtime=0)
    write("example.gz", packed)
    write("gzip_cut.gz", packed[:-6])
    half = len(EXAMPLE) // 2
    write("gzip_two_members.gz", gzip.compress(EXAMPLE[:half].encode(), mtime=0) +
          gzip.compress(with_end(EXAMPLE)[half:], mtime=0))
    write("zlib_stream.txt", b"\x1f\x8b" + zlib.compress(with_end(EXAMPLE))[2:])

    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "bench.txt")
        subprocess.run([sys.executable, os.path.join(ROOT, "bench", "make_logfile.py"),
                        "--rows", "40", "--sets", "2", "--seed", "3", "--gzip", out],
                       check=True, stdout=subprocess.DEVNULL)
        write("bench_generator.txt", open(out, "rb").read())
        write("bench_generator.txt.gz", open(out + ".gz", "rb").read())
    write_download_seeds()


if __name__ == "__main__":
    main()
