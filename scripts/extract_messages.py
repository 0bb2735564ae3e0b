#!/usr/bin/python3
"""Extracts the translatable texts of DravData into po/dravdata.pot.

Sources:
  * C++ files under src/, through xgettext. The program looks texts up with
    Tr("..."); texts of the log-file layer that are translated later are
    marked with wxTRANSLATE("..."); _("...") is accepted as well. Comments
    starting with "TRANSLATORS:" right before a text reach the translators.
  * XRC resources (resources/**/*.xrc): the texts of the elements label,
    title, help, longhelp, tooltip, htmlcode, message, caption and hint, and
    the <item> texts of <content> lists (with their tooltip and helptext
    attributes), unless the element carries translate="0". A text is written
    as the XRC loader looks it up: in the elements above "_" becomes "&",
    "__" becomes "_", and the escapes \\n, \\t, \\r and \\\\ become a line
    feed, a tab, a carriage return and a backslash (resource version
    2.5.3.0 and later; older versions as the loader treats them). <item>
    texts are looked up exactly as written.

po/dravdata-log.pot (texts read from log files) is kept by hand; this script
does not rewrite it.

Usage:
  extract_messages.py            rewrite po/dravdata.pot
  extract_messages.py --update   also merge both templates into every
                                 po/<lang>/<domain>.po (msgmerge) and print
                                 how much of each is translated
  extract_messages.py --check    exit 1 when po/dravdata.pot is out of date
                                 or a translation misses a text of the
                                 sources or has a fuzzy one (the tests run it)

The template is rewritten only when its messages changed, so that its
creation date does not change on every run.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import xml.parsers.expat

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PO_DIR = os.path.join(ROOT, "po")
DOMAIN = "dravdata"
LOG_DOMAIN = DOMAIN + "-log"
PACKAGE = "DravData"

CPP_EXTENSIONS = (".cpp", ".cc", ".cxx", ".h", ".hpp")
XGETTEXT_KEYWORDS = ["-kTr", "-kwxTRANSLATE", "-k_"]

# Elements whose text the XRC loader reads with GetText (escapes applied,
# then translated).
XRC_TEXT_ELEMENTS = frozenset(
    ["label", "title", "help", "longhelp", "tooltip", "htmlcode", "message", "caption", "hint"])
# Attributes of <item> that the loader translates (radio box items).
XRC_ITEM_ATTRIBUTES = ("tooltip", "helptext")


def parse_version(text):
    """The resource version as a 4-tuple; (0, 0, 0, 0) when absent or malformed."""
    parts = (text or "").split(".")
    if len(parts) != 4:
        return (0, 0, 0, 0)
    try:
        return tuple(int(p) for p in parts)
    except ValueError:
        return (0, 0, 0, 0)


def xrc_text(raw, version):
    """Converts an XRC text the way the loader does before its lookup."""
    amp = "_" if version >= (2, 3, 0, 1) else "$"
    unescape_backslash = version >= (2, 5, 3, 0)
    out = []
    i, n = 0, len(raw)
    while i < n:
        c = raw[i]
        if c == amp:
            if i + 1 >= n:
                out.append(amp)
            elif raw[i + 1] == amp:
                out.append(amp)
                i += 1
            else:
                out.append("&" + raw[i + 1])
                i += 1
        elif c == "\\" and i + 1 < n:
            e = raw[i + 1]
            i += 1
            if e == "n":
                out.append("\n")
            elif e == "t":
                out.append("\t")
            elif e == "r":
                out.append("\r")
            elif e == "\\" and unescape_backslash:
                out.append("\\")
            else:
                out.append("\\" + e)
        else:
            out.append(c)
        i += 1
    return "".join(out)


class _Element:
    __slots__ = ("name", "attrs", "line", "text", "children")

    def __init__(self, name, attrs, line):
        self.name = name
        self.attrs = attrs
        self.line = line
        self.text = []
        self.children = 0


def extract_xrc(path, relpath):
    """Returns [(msgid, reference, comment)] of one XRC file, in file order."""
    stack = []
    found = []
    version = [(0, 0, 0, 0)]
    parser = xml.parsers.expat.ParserCreate()

    def owner():
        # The innermost enclosing object with a name, for the translators.
        for el in reversed(stack):
            if el.name == "object" and el.attrs.get("name"):
                return "%s %s" % (el.attrs.get("class", "object"), el.attrs["name"])
        return ""

    def add(text, line, what):
        if text.strip():
            comment = " ".join(x for x in (owner(), what) if x)
            found.append((text, "%s:%d" % (relpath, line), comment))

    def start(name, attrs):
        if stack:
            stack[-1].children += 1
        elif name == "resource":
            version[0] = parse_version(attrs.get("version"))
        stack.append(_Element(name, attrs, parser.CurrentLineNumber))

    def end(name):
        el = stack.pop()
        if el.attrs.get("translate") == "0":
            return
        parent = stack[-1].name if stack else ""
        # The loader takes the first text node; text split by child elements
        # is not something it translates as one.
        text = "".join(el.text)
        if el.name == "item" and parent == "content":
            if not el.children:
                add(text, el.line, "item")
            for attr in XRC_ITEM_ATTRIBUTES:
                if el.attrs.get(attr):
                    add(el.attrs[attr], el.line, "item " + attr)
        elif el.name in XRC_TEXT_ELEMENTS and not el.children:
            add(xrc_text(text, version[0]), el.line, el.name)

    def chars(data):
        if stack:
            stack[-1].text.append(data)

    parser.StartElementHandler = start
    parser.EndElementHandler = end
    parser.CharacterDataHandler = chars
    with open(path, "rb") as f:
        parser.ParseFile(f)
    return found


def po_string(text):
    """A PO string literal; texts with inner line feeds are split after each."""
    def quote(s):
        return '"' + (s.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
                      .replace("\r", "\\r").replace("\n", "\\n")) + '"'
    pieces = re.findall(r"[^\n]*\n|[^\n]+$", text)
    if len(pieces) <= 1:
        return quote(text)
    return '""\n' + "\n".join(quote(p) for p in pieces)


def write_xrc_po(entries, path):
    with open(path, "w", encoding="utf-8") as f:
        f.write('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n')
        for msgid, ref, comment in entries:
            f.write("\n")
            if comment:
                f.write("#. XRC: %s\n" % comment)
            f.write("#: %s\n" % ref)
            f.write("msgid %s\nmsgstr \"\"\n" % po_string(msgid))


def files_under(folder, extensions):
    result = []
    for dirpath, dirnames, filenames in os.walk(os.path.join(ROOT, folder)):
        dirnames.sort()
        for name in sorted(filenames):
            if name.endswith(extensions):
                result.append(os.path.relpath(os.path.join(dirpath, name), ROOT))
    return result


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        m = re.search(r"project\(\s*\w+\s+VERSION\s+([0-9.]+)", f.read())
    return m.group(1) if m else ""


def run(cmd, quiet_warnings=(), **kwargs):
    """Runs a gettext tool in the repository root; stops the script on failure."""
    if quiet_warnings:
        kwargs.update(stderr=subprocess.PIPE, text=True)
    result = subprocess.run(cmd, cwd=ROOT, **kwargs)
    if quiet_warnings and result.stderr:
        # Drop the named warnings (with their indented continuation lines).
        keep, skipping = [], False
        for line in result.stderr.splitlines():
            if line.startswith((" ", "\t")) and skipping:
                continue
            skipping = any(w in line for w in quiet_warnings)
            if not skipping:
                keep.append(line)
        if keep:
            print("\n".join(keep), file=sys.stderr)
    if result.returncode != 0:
        sys.exit("extract_messages: %s failed with status %d" % (cmd[0], result.returncode))
    return result


def build_template(out_path):
    """Writes the new template to out_path; returns (C++ files, XRC texts)."""
    sources = files_under("src", CPP_EXTENSIONS)
    # The header options again on the second call, which rewrites the header.
    header = ["--package-name=" + PACKAGE, "--package-version=" + project_version(),
              "--copyright-holder=" + PACKAGE]
    quiet = ("--msgid-bugs-address",)
    run(["xgettext", "--language=C++", "--from-code=UTF-8", *XGETTEXT_KEYWORDS,
         "--add-comments=TRANSLATORS:", "--force-po", *header, "-o", out_path, *sources],
        quiet_warnings=quiet)

    xrc_entries = []
    for rel in files_under("resources", (".xrc",)):
        xrc_entries.extend(extract_xrc(os.path.join(ROOT, rel), rel))
    if xrc_entries:
        with tempfile.TemporaryDirectory() as tmp:
            xrc_po = os.path.join(tmp, "xrc.po")
            write_xrc_po(xrc_entries, xrc_po)
            run(["xgettext", "--join-existing", "--from-code=UTF-8", *header, "-o", out_path,
                 xrc_po], quiet_warnings=quiet)
    with open(out_path, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("# SOME DESCRIPTIVE TITLE.", "# Texts of the DravData program and its resources.", 1)
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(text)
    return len(sources), len(xrc_entries)


def without_date(text):
    return re.sub(r'^"POT-Creation-Date: [^"]*"\n', "", text, flags=re.M)


def merge_catalogues():
    for lang in sorted(os.listdir(PO_DIR)):
        folder = os.path.join(PO_DIR, lang)
        if not os.path.isdir(folder):
            continue
        for domain in (DOMAIN, LOG_DOMAIN):
            po = os.path.join(folder, domain + ".po")
            pot = os.path.join(PO_DIR, domain + ".pot")
            if not os.path.exists(po):
                print("%s: missing (copy %s.pot and translate it)" % (os.path.relpath(po, ROOT), domain))
                continue
            run(["msgmerge", "--quiet", "--update", "--backup=none", "--previous", po, pot])
            stats = run(["msgfmt", "--check", "--statistics", "-o", os.devnull, po],
                        capture_output=True, text=True)
            print("%s: %s" % (os.path.relpath(po, ROOT), stats.stderr.strip()))


def incomplete_catalogues(new_pot):
    """The translations that lack a text of the templates or hold a fuzzy one,
    each with msgfmt's count; the sources' current texts count, not the
    committed template's."""
    incomplete = []
    for lang in sorted(os.listdir(PO_DIR)):
        folder = os.path.join(PO_DIR, lang)
        if not os.path.isdir(folder):
            continue
        for domain, pot in ((DOMAIN, new_pot), (LOG_DOMAIN, os.path.join(PO_DIR, LOG_DOMAIN + ".pot"))):
            po = os.path.join(folder, domain + ".po")
            if not os.path.exists(po):
                incomplete.append("%s: missing" % os.path.relpath(po, ROOT))
                continue
            with tempfile.TemporaryDirectory() as tmp:
                merged = os.path.join(tmp, domain + ".po")
                run(["msgmerge", "--quiet", "-o", merged, po, pot])
                stats = run(["msgfmt", "--check", "--statistics", "-o", os.devnull, merged],
                            capture_output=True, text=True).stderr.strip()
            if "fuzzy" in stats or "untranslated" in stats:
                incomplete.append("%s: %s" % (os.path.relpath(po, ROOT), stats))
    return incomplete


def main():
    parser = argparse.ArgumentParser(description="Extract DravData's translatable texts.")
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--update", action="store_true",
                      help="also merge the templates into every po/<lang>/*.po")
    mode.add_argument("--check", action="store_true",
                      help="exit with status 1 when po/dravdata.pot is out of date or a "
                           "translation is incomplete")
    args = parser.parse_args()

    pot = os.path.join(PO_DIR, DOMAIN + ".pot")
    with tempfile.TemporaryDirectory() as tmp:
        new_pot = os.path.join(tmp, DOMAIN + ".pot")
        cpp_count, xrc_count = build_template(new_pot)
        with open(new_pot, encoding="utf-8") as f:
            new_text = f.read()
        incomplete = incomplete_catalogues(new_pot) if args.check else []

    old_text = ""
    if os.path.exists(pot):
        with open(pot, encoding="utf-8") as f:
            old_text = f.read()
    changed = without_date(new_text) != without_date(old_text)

    if args.check:
        print("po/%s.pot is %s" % (DOMAIN, "out of date" if changed else "up to date"))
        for line in incomplete:
            print("incomplete translation: " + line)
        return 1 if changed or incomplete else 0

    if changed:
        os.makedirs(PO_DIR, exist_ok=True)
        with open(pot, "w", encoding="utf-8") as f:
            f.write(new_text)
    count = len(re.findall(r'^msgid "', new_text, flags=re.M)) - 1
    print("po/%s.pot: %d messages from %d C++ files and %d XRC texts%s"
          % (DOMAIN, count, cpp_count, xrc_count, "" if changed else " (unchanged)"))

    if args.update:
        merge_catalogues()
    return 0


if __name__ == "__main__":
    sys.exit(main())
