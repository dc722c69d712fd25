#!/usr/bin/env python3
"""tools/check-hardening.py against programs whose faults are known.

usage: check_hardening_test.py <check-hardening.py> <hardening_probe.exe> <unhardened_probe.exe>

Both probes are stripped, with their debug files in .debug/ beside them, as
the shipped programs are. The hardened probe must pass; the unhardened one
must fail with each of its faults named; a copy of the hardened probe must
fail without its debug file, with a debug file that is not its own, and with
a hardening flag cleared in its header.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

CHECKER = HARDENED = UNHARDENED = None


def check(*programs):
    done = subprocess.run([sys.executable, CHECKER, *programs], capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def is_pe32_plus(path):
    with open(path, "rb") as f:
        data = f.read(4096)
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    return struct.unpack_from("<H", data, pe + 24)[0] == 0x20B


def debug_file_of(program):
    folder, name = os.path.split(program)
    return os.path.join(folder, ".debug", name + ".debug")


class CheckHardening(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="check-hardening-")
        self.addCleanup(shutil.rmtree, self.work)

    def copy_of_hardened(self, with_debug_file=True):
        program = os.path.join(self.work, os.path.basename(HARDENED))
        shutil.copyfile(HARDENED, program)
        if with_debug_file:
            os.makedirs(os.path.join(self.work, ".debug"))
            shutil.copyfile(debug_file_of(HARDENED), debug_file_of(program))
        return program

    def test_the_hardened_probe_passes_from_its_debug_file(self):
        code, out, err = check(HARDENED)
        self.assertEqual(code, 0, err)
        self.assertIn("symbols from its debug file " + os.path.abspath(debug_file_of(HARDENED)), out)
        self.assertRegex(out, r"fortified checks: __\w+_chk")

    def test_the_probes_are_stripped(self):
        for program in (HARDENED, UNHARDENED):
            with open(program, "rb") as f:
                data = f.read()
            self.assertNotIn(b".debug_info", data, program)
            self.assertNotIn(b"__stack_chk_guard", data, program)

    def test_each_fault_of_the_unhardened_probe_is_named(self):
        code, _, err = check(UNHARDENED)
        self.assertEqual(code, 1, err)
        expected = ["lacks DYNAMIC_BASE", "lacks NX_COMPAT",
                    "no __stack_chk_fail: built without the stack protector",
                    "no __stack_chk_guard: built without the stack protector",
                    "no __*_chk function: built without _FORTIFY_SOURCE"]
        if is_pe32_plus(UNHARDENED):
            expected.append("lacks HIGH_ENTROPY_VA")
        for fault in expected:
            self.assertIn(fault, err)

    def test_one_bad_program_among_good_ones_fails_the_run(self):
        code, _, err = check(HARDENED, UNHARDENED)
        self.assertEqual(code, 1)
        self.assertNotIn(HARDENED + ":", err)

    def test_a_stripped_program_without_its_debug_file_fails(self):
        program = self.copy_of_hardened(with_debug_file=False)
        code, _, err = check(program)
        self.assertEqual(code, 1)
        self.assertIn("its debug file %s is in neither" % os.path.basename(debug_file_of(program)), err)

    def test_a_debug_file_that_is_not_the_programs_own_is_refused(self):
        # The same symbols, but not the same bytes: another build's file.
        program = self.copy_of_hardened()
        with open(debug_file_of(program), "ab") as f:
            f.write(b"\0")
        code, _, err = check(program)
        self.assertEqual(code, 1)
        self.assertIn("is not this program's", err)
        self.assertNotIn("stack_chk", err)

    def test_the_debug_file_beside_the_program_is_found_too(self):
        program = self.copy_of_hardened()
        os.rename(debug_file_of(program), os.path.join(self.work, os.path.basename(debug_file_of(program))))
        code, out, err = check(program)
        self.assertEqual(code, 0, err)
        self.assertIn("symbols from its debug file", out)

    def test_a_cleared_header_flag_fails(self):
        program = self.copy_of_hardened()
        with open(program, "r+b") as f:
            data = f.read(4096)
            pe = struct.unpack_from("<I", data, 0x3C)[0]
            at = pe + 24 + 70  # the optional header's DllCharacteristics
            flags = struct.unpack_from("<H", data, at)[0]
            self.assertTrue(flags & 0x0100)
            f.seek(at)
            f.write(struct.pack("<H", flags & ~0x0100))
        code, _, err = check(program)
        self.assertEqual(code, 1)
        self.assertIn("lacks NX_COMPAT", err)
        self.assertNotIn("stack_chk", err)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[2])
    CHECKER, HARDENED, UNHARDENED = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
