#!/usr/bin/env python3
"""Checks that Windows programs load no DLL through the loader's search.

usage: check-imports.py <program.exe>...

A DLL a program imports is loaded while the loader binds the imports,
before the program's first line runs and so before it can restrict the DLL
search: a DLL that is not one of the system's KnownDLLs is then looked for
in the program's folder first, where anyone who can write there may put one
of that name. For each program, and failing (exit code 1) with a line for
each fault:
  - an imported or delay-loaded DLL outside the KnownDLLs below (API sets,
    api-ms-win-*, and ntdll are allowed: the loader never searches for
    them);
  - an imported function that its KnownDLL only forwards to a DLL that is
    none (the loader loads that DLL by searching, as for an import of its
    own): advapi32's SystemFunction001-035 and Crypt* (cryptsp.dll since
    Windows 8), SystemFunction036 (RtlGenRandom), 040 and 041 (cryptbase.dll
    since Windows 7);
  - an import by ordinal, whose function cannot be told.
Each program's imported DLLs are printed with the verdict.
"""
import os
import re
import runpy
import struct
import sys

IMPORT_DIRECTORY = 1
DELAY_IMPORT_DIRECTORY = 13

# What the system loads from its own folder whatever the search says: the
# KnownDLLs of Windows 7 to 11 (and what every process holds anyway).
KNOWN_DLLS = {
    "advapi32.dll", "clbcatq.dll", "combase.dll", "comdlg32.dll", "coml2.dll", "difxapi.dll",
    "gdi32.dll", "gdiplus.dll", "imagehlp.dll", "imm32.dll", "kernel32.dll", "msctf.dll",
    "msvcrt.dll", "normaliz.dll", "nsi.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll", "psapi.dll",
    "rpcrt4.dll", "sechost.dll", "setupapi.dll", "shcore.dll", "shell32.dll", "shlwapi.dll",
    "user32.dll", "wldap32.dll", "ws2_32.dll",
}
API_SET = re.compile(r"^api-ms-win-[a-z0-9-]+\.dll$", re.IGNORECASE)

# Functions of a KnownDLL that are forwarders to a DLL that is none, as
# (DLL, pattern of the function's name, where the forwarder leads).
FORWARDERS = [
    ("advapi32.dll", re.compile(r"^SystemFunction0(36|40|41)$"), "cryptbase.dll (Windows 7 and later)"),
    ("advapi32.dll", re.compile(r"^SystemFunction0([0-2][0-9]|3[0-5])$"), "cryptsp.dll (Windows 8 and later)"),
    ("advapi32.dll", re.compile(r"^Crypt[A-Z]\w*$"), "cryptsp.dll (Windows 8 and later)"),
]


def load_pe_reader():
    """The PE reader of check-hardening.py beside this file."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-hardening.py")
    return runpy.run_path(path, run_name="check_hardening")["PeFile"]


PeFile = load_pe_reader()


def thunk_names(pe, table_rva):
    """The functions of one import's name table: names, or "#<ordinal>"."""
    wide = pe.magic == 0x20B
    size, ordinal_flag = (8, 1 << 63) if wide else (4, 1 << 31)
    names = []
    at = pe.offset(table_rva)
    while True:
        value = struct.unpack_from("<Q" if wide else "<I", pe.data, at)[0]
        if value == 0:
            return names
        if value & ordinal_flag:
            names.append("#%d" % (value & 0xFFFF))
        else:
            names.append(pe.text_at((value & 0x7FFFFFFF) + 2))  # after the hint
        at += size


def imports_of(pe):
    """[(DLL, [functions])] of the import directory: each record's name and
    its name table (or, where a linker left none, its address table)."""
    return [(pe.text_at(f[3]), thunk_names(pe, f[0] or f[4]))
            for f in pe.directory_entries(IMPORT_DIRECTORY, "<5I")]


def delay_imports_of(pe):
    """[(DLL, [functions])] of the delay-load directory (addresses are RVAs)."""
    return [(pe.text_at(f[1]), thunk_names(pe, f[4])) for f in pe.directory_entries(DELAY_IMPORT_DIRECTORY, "<8I")]


def allowed(dll):
    return dll.lower() in KNOWN_DLLS or bool(API_SET.match(dll))


def problems_of(path):
    with open(path, "rb") as f:
        pe = PeFile(f.read())
    found = []
    imports = imports_of(pe)
    delayed = delay_imports_of(pe)
    for kind, table in (("imports", imports), ("delay-loads", delayed)):
        for dll, functions in table:
            if not allowed(dll):
                found.append("%s %s (%s), which is no KnownDLL: the loader looks for it in the program's "
                             "folder first" % (kind, dll, ", ".join(functions)))
                continue
            for function in functions:
                if function.startswith("#"):
                    found.append("%s %s by ordinal %s: which function cannot be told" % (kind, dll, function))
                    continue
                for forwarding_dll, pattern, target in FORWARDERS:
                    if dll.lower() == forwarding_dll and pattern.match(function):
                        found.append("%s %s!%s, which %s forwards to %s: the loader looks for that DLL in "
                                     "the program's folder first" % (kind, dll, function, dll, target))
    print("%s: imports %s%s" % (path, ", ".join(sorted((d for d, _ in imports), key=str.lower)) or "nothing",
                                "; delay-loads " + ", ".join(d for d, _ in delayed) if delayed else ""))
    return found


def main(argv):
    paths = argv[1:]
    if not paths:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    failed = False
    for path in paths:
        try:
            problems = problems_of(path)
        except (OSError, ValueError, struct.error) as error:
            problems = ["cannot be read as a PE file: %s" % error]
        for problem in problems:
            print("%s: %s" % (path, problem), file=sys.stderr)
        print("%s: %s" % (path, "FAILED" if problems else "only KnownDLLs, no forwarder out of them"))
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
