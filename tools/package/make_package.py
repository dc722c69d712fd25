#!/usr/bin/env python3
"""Writes one Orvanta package: a zip of the folder Orvanta\\ with the program,
its version history, Tikkron and a README, from a Windows build's bin folder.

    make_package.py --bin build/win64/bin --version 1.9 --arch win64 \\
                    --date 1700000000 --out dist/Orvanta-1.9-win64.zip

The same files and date give the same bytes: the entries in a fixed order,
each with the given date, MS-DOS attributes (archive only), no extra fields
and no comment. The programs go in as the build left them, which a Release
build strips (their debug files stay in the build's .debug folders); a
program that still holds debug sections or symbols is refused. The README is README.txt beside this script, written as the
version history is (UTF-16LE with a BOM and CR LF), so that Notepad shows it.
"""
import argparse
import os
import struct
import sys
import tempfile
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))

# (name in the package, path below the bin folder)
BUILT = [
    ("Orvanta/Orvanta.exe", "Orvanta.exe"),
    ("Orvanta/history.txt", "history.txt"),
    ("Orvanta/Tikkron/Tikkron.exe", os.path.join("Tikkron", "Tikkron.exe")),
]
README = "Orvanta/README.txt"
ARCH_NAMES = {"win64": "64-разрядная Windows", "win32": "32-разрядная Windows"}
FILE_ATTRIBUTE_ARCHIVE = 0x20


def readme_bytes(version, arch):
    with open(os.path.join(HERE, "README.txt"), encoding="utf-8") as f:
        text = f.read()
    text = text.replace("@VERSION@", version).replace("@ARCH@", ARCH_NAMES[arch])
    text = text.replace("\r\n", "\n").replace("\n", "\r\n")
    return b"\xff\xfe" + text.encode("utf-16-le")


def debug_contents(data):
    """What of a PE program's debug information is still in it: its COFF
    symbols and its .debug_* sections (empty for a stripped program)."""
    if data[:2] != b"MZ":
        return ["no PE header"]
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        return ["no PE header"]
    _, sections, _, symbol_table, symbols, optional_size, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
    found = ["%d symbols" % symbols] if symbols else []
    strings = symbol_table + 18 * symbols
    table = pe + 24 + optional_size
    for i in range(sections):
        name = data[table + 40 * i:table + 40 * i + 8].rstrip(b"\0")
        if name.startswith(b"/") and name[1:].isdigit() and symbol_table:
            start = strings + int(name[1:])  # a long name, from the string table
            name = data[start:data.index(b"\0", start)]
        if name.startswith(b".debug"):
            found.append(name.decode("ascii", "replace"))
    return found


def zip_date(epoch):
    # A zip stores a local date without a zone; this one is the UTC date,
    # whatever the zone of the machine that packs. The format starts in 1980
    # and counts seconds in twos.
    t = time.gmtime(max(epoch, 315532800))
    return (t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec - t.tm_sec % 2)


def entry(name, date):
    info = zipfile.ZipInfo(name, date_time=date)
    info.create_system = 0  # MS-DOS: the attributes are Windows'
    info.external_attr = FILE_ATTRIBUTE_ARCHIVE
    info.compress_type = zipfile.ZIP_DEFLATED
    info.extra = b""
    info.comment = b""
    return info


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", required=True, help="the build's bin folder")
    parser.add_argument("--version", required=True)
    parser.add_argument("--arch", required=True, choices=sorted(ARCH_NAMES))
    parser.add_argument("--date", required=True, type=int, help="seconds since 1970 for every entry")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    files = []
    for name, relative in BUILT:
        path = os.path.join(args.bin, relative)
        if not os.path.isfile(path):
            sys.exit(f"make_package: {path} is missing")
        with open(path, "rb") as f:
            data = f.read()
        if name.endswith(".exe"):
            left = debug_contents(data)
            if left:
                sys.exit(f"make_package: {path} is not stripped ({', '.join(left)}); the packages hold "
                         "the programs as a Release build leaves them: build it again as Release")
        files.append((name, data))
    files.append((README, readme_bytes(args.version, args.arch)))
    files.sort()

    date = zip_date(args.date)
    out_dir = os.path.dirname(os.path.abspath(args.out))
    os.makedirs(out_dir, exist_ok=True)
    # Written whole under another name first: no half package is left.
    fd, part = tempfile.mkstemp(prefix=".package-", dir=out_dir)
    try:
        with os.fdopen(fd, "wb") as raw:
            with zipfile.ZipFile(raw, "w") as package:
                for name, data in files:
                    package.writestr(entry(name, date), data, compress_type=zipfile.ZIP_DEFLATED,
                                     compresslevel=9)
        os.chmod(part, 0o644)
        os.replace(part, args.out)
    except BaseException:
        os.unlink(part)
        raise


if __name__ == "__main__":
    main()
