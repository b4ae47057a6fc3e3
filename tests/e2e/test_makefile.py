"""The Makefile's own behaviour: clean keeps saved characters, and a package
that cannot be installed stops make with a clear line."""

import os
import shutil
import subprocess
import tempfile
import unittest

import installed

SAVED = b"saved character\r\n" * 66


def make(*args, env=None):
    base = {k: v for k, v in os.environ.items()
            if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "MAKEOVERRIDES")}
    base.update(env or {})
    return subprocess.run([shutil.which("make"), "-C", installed.SOURCE_DIR, "--no-print-directory"]
                          + list(args), env=base, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          timeout=120)


class Clean(unittest.TestCase):

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="vg-clean-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def path(self, *parts):
        return os.path.join(self.work, *parts)

    def write(self, rel, data=b"x"):
        os.makedirs(os.path.dirname(self.path(rel)), exist_ok=True)
        with open(self.path(rel), "wb") as f:
            f.write(data)

    def test_clean_removes_builds_and_copied_data_but_never_a_saved_character(self):
        for name in installed.DATA_FILES + ["readme.txt"]:
            self.write("play/" + name)
        self.write("play/VRTLCHAR.TXT", SAVED)
        self.write("build/CMakeCache.txt")
        self.write("build/gamedata/SKILLS.DAT")
        # A build folder someone played in, and a folder that is no build.
        self.write("build-asan/CMakeCache.txt")
        self.write("build-asan/run/VRTLCHAR.TXT", SAVED)
        self.write("notabuild/keep.txt")
        p = make("clean", "BUILD=" + self.path("build"), "ASAN_BUILD=" + self.path("build-asan"),
                 "CLANG_BUILD=" + self.path("notabuild"), "DEB_BUILD=" + self.path("missing"),
                 "FUZZ_BUILD=" + self.path("missing"), "WEB_BUILD=" + self.path("missing"),
                 "PLAY=" + self.path("play"))
        self.assertEqual(p.returncode, 0, p.stdout)
        self.assertFalse(os.path.exists(self.path("build")))
        for rel in ("play/VRTLCHAR.TXT", "build-asan/run/VRTLCHAR.TXT"):
            with open(self.path(rel), "rb") as f:
                self.assertEqual(f.read(), SAVED, rel)
        self.assertEqual(os.listdir(self.path("play")), ["VRTLCHAR.TXT"])
        self.assertTrue(os.path.exists(self.path("notabuild", "keep.txt")))
        self.assertIn("holds a saved character file", p.stdout)
        self.assertIn("is not a build folder", p.stdout)

    def test_clean_removes_an_empty_play_folder(self):
        for name in installed.DATA_FILES + ["readme.txt"]:
            self.write("play/" + name)
        p = make("clean", "BUILD=" + self.path("b1"), "ASAN_BUILD=" + self.path("b2"),
                 "CLANG_BUILD=" + self.path("b3"), "DEB_BUILD=" + self.path("b4"),
                 "FUZZ_BUILD=" + self.path("b5"), "WEB_BUILD=" + self.path("b6"),
                 "PLAY=" + self.path("play"))
        self.assertEqual(p.returncode, 0, p.stdout)
        self.assertFalse(os.path.exists(self.path("play")))


class PackageInstall(unittest.TestCase):

    def test_a_failed_apt_get_stops_make_with_one_clear_line(self):
        if not (os.geteuid() == 0 or os.access("/var/lib/dpkg", os.W_OK)):
            self.skipTest("installing is only tried where dpkg's database is writable")
        work = tempfile.mkdtemp(prefix="vg-apt-")
        self.addCleanup(shutil.rmtree, work, True)
        # A PATH with bash and sort but none of the build tools, and an
        # apt-get that fails: every tool is missing and cannot be installed.
        for tool in ("bash", "sort"):
            os.symlink(shutil.which(tool), os.path.join(work, tool))
        with open(os.path.join(work, "apt-get"), "w") as f:
            f.write("#!/bin/bash\necho \"$*\" >> %s/apt.log\n"
                    "[ \"$1\" = update ] && exit 0\necho 'E: no such package' >&2\nexit 100\n"
                    % work)
        os.chmod(os.path.join(work, "apt-get"), 0o755)
        p = make("-n", "run", env={"PATH": work})
        self.assertNotEqual(p.returncode, 0, p.stdout)
        lines = p.stdout.splitlines()
        self.assertTrue(lines[0].startswith(
            "vortelgen: installing the missing Debian packages with apt-get: cmake g++ "),
            p.stdout)
        self.assertIn("E: no such package", lines)
        self.assertTrue(any("apt-get could not install cmake" in l and "*** " in l
                            for l in lines), p.stdout)
        # make -n prints the recipe it would run; it must not get that far.
        self.assertNotIn("cmake -S .", p.stdout)
        with open(os.path.join(work, "apt.log")) as f:
            self.assertEqual(f.read().split("\n")[0], "update -qq")


if __name__ == "__main__":
    unittest.main(verbosity=2)
