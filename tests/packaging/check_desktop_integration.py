#!/usr/bin/env python3
"""Checks that the desktop files agree with each other and with the project.

The validators look at one file at a time; what breaks a desktop integration
in practice is a name that differs between them (an icon the menu entry does
not find, a MIME type the entry does not claim, a release the metadata does
not list). Also checks that the udev rule only ever sets
ID_MM_DEVICE_IGNORE: it must never widen access to serial ports.

    check_desktop_integration.py SOURCE_DIR PROJECT_VERSION
"""

import configparser
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET

APP_ID = "org.dravdata.DravData"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
MIME_NS = "{http://www.freedesktop.org/standards/shared-mime-info}"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def split_list(value):
    return [item for item in value.split(";") if item]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def check_udev_rule(path):
    allowed_assignment = 'ENV{ID_MM_DEVICE_IGNORE}="1"'
    guarded = False
    rules = 0
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        if re.fullmatch(r'SUBSYSTEM!="tty", GOTO="(\w+)"', line):
            guarded = True
            continue
        if re.fullmatch(r'(ACTION=="remove", GOTO|LABEL)="\w+"', line):
            continue
        where = "%s:%d" % (os.path.basename(path), number)
        check(guarded, where + ": rule before the tty subsystem guard")
        # Every key with a single "=", "+=" or ":=" is an assignment.
        assignments = re.findall(r'([A-Z_]+(?:\{[^}]*\})?)\s*(?:\+|:)?=(?!=)\s*"([^"]*)"', line)
        check(assignments and all('%s="%s"' % a == allowed_assignment for a in assignments),
              where + ": may only set " + allowed_assignment)
        check(re.search(r'ATTRS\{idVendor\}=="[0-9a-f]{4}"', line)
              and re.search(r'ATTRS\{idProduct\}=="[0-9a-f]{4}(\|[0-9a-f]{4})*"', line),
              where + ": must match a USB vendor and product id")
        rules += 1
    check(rules > 0, "the udev rule matches no adapter")


def main():
    source_dir, version = sys.argv[1], sys.argv[2]
    desktop_dir = os.path.join(source_dir, "resources", "desktop")

    # Types the MIME package declares.
    mime = ET.parse(os.path.join(desktop_dir, APP_ID + ".mime.xml")).getroot()
    mime_types = {t.get("type") for t in mime.iter(MIME_NS + "mime-type")}
    check(mime_types, "the MIME package declares no type")

    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(os.path.join(desktop_dir, APP_ID + ".desktop"), encoding="utf-8")
    section = entry["Desktop Entry"]
    check(section.get("Icon") == APP_ID, "desktop entry Icon is not " + APP_ID)
    check(section.get("Exec", "").split() == ["dravdata", "%F"],
          "desktop entry Exec is not 'dravdata %F'")
    check(set(split_list(section.get("MimeType", ""))) == mime_types,
          "desktop entry MimeType differs from the MIME package: %s" % sorted(mime_types))

    meta = ET.parse(os.path.join(desktop_dir, APP_ID + ".metainfo.xml")).getroot()
    check(meta.findtext("id") == APP_ID, "metainfo id is not " + APP_ID)
    check(meta.findtext("launchable") == APP_ID + ".desktop", "metainfo launchable is not the desktop entry")
    provides = meta.find("provides")
    check({b.text for b in provides.iter("binary")} == {"dravdata", "dravlog"},
          "metainfo must provide the binaries dravdata and dravlog")
    check({m.text for m in provides.iter("mediatype")} == mime_types,
          "metainfo mediatypes differ from the MIME package")
    releases = [r.get("version") for r in meta.iter("release")]
    check(releases and releases[0] == version,
          "the newest metainfo release is %s, the project is %s" % (releases[:1], version))

    with open(os.path.join(desktop_dir, "changelog"), encoding="utf-8") as f:
        top = f.readline()
    check(top.startswith("dravdata (%s) " % version),
          "the package changelog starts with '%s', not version %s" % (top.strip(), version))

    icons = os.path.join(source_dir, "resources", "icons", "hicolor")
    for size in ICON_SIZES:
        path = os.path.join(icons, "%dx%d" % (size, size), "apps", APP_ID + ".png")
        if not os.path.exists(path):
            check(False, "missing icon " + path)
            continue
        check(png_size(path) == (size, size), "%s is not a %dx%d PNG" % (path, size, size))

    check_udev_rule(os.path.join(desktop_dir, "60-dravdata-serial.rules"))

    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("ok: desktop entry, metainfo, MIME package, icons, changelog and udev rule agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
