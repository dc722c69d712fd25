#!/usr/bin/env python3
"""Checks that Windows programs were built hardened, from their PE files.

usage: check-hardening.py [--no-fortify] <program.exe>...

For each program, and failing (exit code 1) with a line for each thing
missing:
  - DllCharacteristics: DYNAMIC_BASE (ASLR) and NX_COMPAT (DEP), and for a
    64-bit (PE32+) image HIGH_ENTROPY_VA as well;
  - relocations kept: a base relocation directory of non-zero size and no
    RELOCS_STRIPPED flag, or the loader cannot move the image after all;
  - the stack protector linked in: __stack_chk_fail and __stack_chk_guard
    in the COFF symbol table. A stripped program has none; its symbols are
    then read from the debug file it names in its .gnu_debuglink section,
    looked for where gdb looks (the program's folder, then .debug/ in it),
    and only from a file whose CRC-32 is the one the program names, so that
    another build's debug file cannot vouch for this one. A stripped program
    without its debug file fails;
  - the fortified functions' checks in use: some __<name>_chk (unless
    --no-fortify, for code that calls no fortified function);
  - no DLL imported but the system's: none of mingw's runtime DLLs
    (libssp-0.dll, libstdc++-6.dll, libgcc_s_*.dll, libwinpthread-1.dll).
The imported DLLs are printed for each program.
"""
import os
import re
import struct
import sys
import zlib

DYNAMIC_BASE = 0x0040
NX_COMPAT = 0x0100
HIGH_ENTROPY_VA = 0x0020
RELOCS_STRIPPED = 0x0001
PE32 = 0x10B
PE32_PLUS = 0x20B
IMPORT_DIRECTORY = 1
BASE_RELOCATION_DIRECTORY = 5
RUNTIME_DLL = re.compile(r"^(lib.*|.*mingw.*)\.dll$", re.IGNORECASE)


class PeFile:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("no MZ header")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        coff = pe + 4
        (_, self.section_count, _, self.symbol_table, self.symbol_count, optional_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", data, coff)
        optional = coff + 20
        self.magic = struct.unpack_from("<H", data, optional)[0]
        if self.magic not in (PE32, PE32_PLUS):
            raise ValueError("unknown optional header magic 0x%x" % self.magic)
        self.dll_characteristics = struct.unpack_from("<H", data, optional + 70)[0]
        directories = optional + (112 if self.magic == PE32_PLUS else 96)
        directory_count = struct.unpack_from("<I", data, directories - 4)[0]
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i)
                            for i in range(directory_count)]
        self.sections = []
        self.section_data = {}
        table = optional + optional_size
        for i in range(self.section_count):
            (raw_name, virtual_size, address, raw_size, raw_pointer) = struct.unpack_from(
                "<8sIIII", data, table + 40 * i)
            self.sections.append((address, max(virtual_size, raw_size), raw_pointer))
            name = self.section_name(raw_name)
            if raw_pointer and name not in self.section_data:
                self.section_data[name] = data[raw_pointer:raw_pointer + min(virtual_size or raw_size,
                                                                              raw_size)]

    def string_table_text(self, offset):
        """A name from the COFF string table, which follows the symbol table."""
        start = self.symbol_table + 18 * self.symbol_count + offset
        return self.data[start:self.data.index(b"\0", start)].decode("ascii", "replace")

    def section_name(self, raw):
        # A name longer than 8 characters is "/<offset into the string table>".
        name = raw.rstrip(b"\0").decode("ascii", "replace")
        if name.startswith("/") and name[1:].isdigit() and self.symbol_table:
            return self.string_table_text(int(name[1:]))
        return name

    def debug_link(self):
        """(file name, CRC-32) from the .gnu_debuglink section, or None."""
        data = self.section_data.get(".gnu_debuglink")
        if not data or b"\0" not in data:
            return None
        end = data.index(b"\0")
        crc_at = (end + 4) & ~3  # the name, its NUL, padding to 4, the CRC
        if len(data) < crc_at + 4:
            return None
        return data[:end].decode("utf-8", "replace"), struct.unpack_from("<I", data, crc_at)[0]

    def directory(self, index):
        return self.directories[index] if index < len(self.directories) else (0, 0)

    def offset(self, rva):
        for address, size, raw in self.sections:
            if address <= rva < address + size:
                return raw + rva - address
        raise ValueError("address 0x%x is in no section" % rva)

    def text_at(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii", "replace")

    def directory_entries(self, index, layout):
        """The records of a data directory that is a table of fixed-size
        records ended by one of zeros (the imports, the delay-loads), each
        unpacked by its struct layout."""
        rva, size = self.directory(index)
        if rva == 0 or size == 0:
            return
        at = self.offset(rva)
        step = struct.calcsize(layout)
        while True:
            fields = struct.unpack_from(layout, self.data, at)
            if not any(fields):
                return
            yield fields
            at += step

    def imported_dlls(self):
        return [self.text_at(fields[3]) for fields in self.directory_entries(IMPORT_DIRECTORY, "<5I")]

    def symbols(self):
        """The names in the COFF symbol table, leading underscores removed."""
        names = set()
        if self.symbol_table == 0 or self.symbol_count == 0:
            return names
        strings = self.symbol_table + 18 * self.symbol_count
        i = 0
        while i < self.symbol_count:
            entry = self.symbol_table + 18 * i
            raw = self.data[entry:entry + 8]
            if raw[:4] == b"\0\0\0\0":
                start = strings + struct.unpack_from("<I", raw, 4)[0]
                name = self.data[start:self.data.index(b"\0", start)]
            else:
                name = raw.rstrip(b"\0")
            names.add(name.decode("ascii", "replace").lstrip("_"))
            aux = self.data[entry + 17]
            i += 1 + aux
        return names


def symbols_from_debug_file(path, pe, found):
    """The symbols of a stripped program, from the debug file it names."""
    link = pe.debug_link()
    if link is None:
        found.append("no symbol table and no .gnu_debuglink (stripped without keeping its debug "
                     "file?): the stack protector and fortify cannot be checked")
        return set(), None
    name, crc = link
    folder = os.path.dirname(os.path.abspath(path))
    candidates = [os.path.join(folder, name), os.path.join(folder, ".debug", name)]
    others = []
    for candidate in candidates:
        if not os.path.isfile(candidate):
            continue
        with open(candidate, "rb") as f:
            data = f.read()
        actual = zlib.crc32(data)
        if actual != crc:
            others.append("%s (CRC-32 0x%08x)" % (candidate, actual))
            continue
        symbols = PeFile(data).symbols()
        if not symbols:
            found.append("debug file %s has no symbol table" % candidate)
        return symbols, candidate
    if others:
        found.append("debug file %s is not this program's: it names CRC-32 0x%08x, found %s"
                     % (name, crc, ", ".join(others)))
    else:
        found.append("stripped, and its debug file %s is in neither %s nor %s: the stack protector "
                     "and fortify cannot be checked" % (name, folder, os.path.join(folder, ".debug")))
    return set(), None


def problems_of(path, want_fortify):
    with open(path, "rb") as f:
        pe = PeFile(f.read())
    found = []
    wide = pe.magic == PE32_PLUS
    flags = [(DYNAMIC_BASE, "DYNAMIC_BASE (ASLR; link with --dynamicbase)"),
             (NX_COMPAT, "NX_COMPAT (DEP; link with --nxcompat)")]
    if wide:
        flags.append((HIGH_ENTROPY_VA, "HIGH_ENTROPY_VA (64-bit ASLR; link with --high-entropy-va)"))
    for bit, what in flags:
        if not pe.dll_characteristics & bit:
            found.append("DllCharacteristics 0x%04x lacks %s" % (pe.dll_characteristics, what))
    if pe.directory(BASE_RELOCATION_DIRECTORY)[1] == 0:
        found.append("no base relocations: the image cannot be moved (ASLR)")
    if pe.characteristics & RELOCS_STRIPPED:
        found.append("RELOCS_STRIPPED is set: the image cannot be moved (ASLR)")
    symbols = pe.symbols()
    symbol_source = None
    if not symbols:
        symbols, symbol_source = symbols_from_debug_file(path, pe, found)
    if symbols:
        for name in ("stack_chk_fail", "stack_chk_guard"):
            if name not in symbols:
                found.append("no __%s: built without the stack protector (-fstack-protector-strong)" % name)
        checks = sorted(s for s in symbols if re.fullmatch(r"[a-z0-9]+_chk", s) and not s.startswith("stack"))
        if want_fortify and not checks:
            found.append("no __*_chk function: built without _FORTIFY_SOURCE (or with no optimisation)")
    imports = pe.imported_dlls()
    for name in imports:
        if RUNTIME_DLL.match(name):
            found.append("imports %s, which is no system DLL (link the runtime statically)" % name)
    kind = "PE32+" if wide else "PE32"
    print("%s: %s, DllCharacteristics 0x%04x, imports %s" % (path, kind, pe.dll_characteristics,
                                                            ", ".join(imports) or "nothing"))
    if symbol_source:
        print("  symbols from its debug file %s" % symbol_source)
    if symbols:
        print("  fortified checks: %s" % (", ".join("__" + c for c in checks) or "none"))
    return found


def main(argv):
    want_fortify = True
    paths = []
    for argument in argv[1:]:
        if argument == "--no-fortify":
            want_fortify = False
        else:
            paths.append(argument)
    if not paths:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    failed = False
    for path in paths:
        try:
            problems = problems_of(path, want_fortify)
        except (OSError, ValueError, struct.error) as error:
            problems = ["cannot be read as a PE file: %s" % error]
        for problem in problems:
            print("%s: %s" % (path, problem), file=sys.stderr)
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
