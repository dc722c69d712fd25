#!/usr/bin/env python3
"""tools/check-imports.py against programs whose imports are known.

usage: check_imports_test.py <check-imports.py> <clean program> <probe>=<what it must name>...

The clean program imports only KnownDLLs and must pass; each probe imports
one DLL or forwarder that the loader looks for in the program's folder, and
must fail with that named. A copy of the clean program with one imported
DLL's name changed in its import table must fail too.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECKER = CLEAN = None
PROBES = []


def check(*programs):
    done = subprocess.run([sys.executable, CHECKER, *programs], capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


class CheckImports(unittest.TestCase):
    def test_a_program_of_known_dlls_passes(self):
        code, out, err = check(CLEAN)
        self.assertEqual(code, 0, err)
        self.assertIn("USER32.dll", out)
        self.assertIn("only KnownDLLs", out)

    def test_each_probe_fails_with_its_import_named(self):
        for probe, named in PROBES:
            with self.subTest(probe=os.path.basename(probe)):
                code, out, err = check(probe)
                self.assertEqual(code, 1, out + err)
                self.assertIn(named, err)
                self.assertIn("FAILED", out)

    def test_one_bad_program_among_good_ones_fails_the_run(self):
        code, _, err = check(CLEAN, PROBES[0][0])
        self.assertEqual(code, 1)
        self.assertNotIn(CLEAN + ":", err)

    def test_an_unknown_dll_name_in_the_import_table_fails(self):
        work = tempfile.mkdtemp(prefix="check-imports-")
        self.addCleanup(shutil.rmtree, work)
        program = os.path.join(work, "renamed.exe")
        with open(CLEAN, "rb") as f:
            data = f.read()
        # The import table names its DLLs in this letter case.
        at = data.find(b"USER32.dll\0")
        self.assertGreater(at, 0)
        with open(program, "wb") as f:
            f.write(data[:at] + b"USERXX.dll\0" + data[at + 11:])
        code, _, err = check(program)
        self.assertEqual(code, 1)
        self.assertIn("imports USERXX.dll", err)
        self.assertIn("no KnownDLL", err)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__.strip().splitlines()[2])
    CHECKER, CLEAN = sys.argv[1:3]
    PROBES = [tuple(argument.split("=", 1)) for argument in sys.argv[3:]]
    unittest.main(argv=sys.argv[:1], verbosity=2)
