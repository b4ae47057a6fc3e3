"""make deb: the Debian package's metadata and file list as dpkg-deb reads
them, and the package unpacked into a temporary root run from another folder."""

import glob
import gzip
import os
import shutil
import subprocess
import tempfile
import unittest

import installed


def dpkg_deb(*args):
    p = subprocess.run(["dpkg-deb"] + list(args), stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, text=True)
    if p.returncode != 0:
        raise AssertionError("dpkg-deb %s: %s" % (" ".join(args), p.stderr))
    return p.stdout


class PackageTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="vg-deb-")
        try:
            cls.output = installed.make(cls(), "deb", "DEB_BUILD=" + os.path.join(cls.work, "b"))
            debs = glob.glob(os.path.join(cls.work, "b", "*.deb"))
            arch = subprocess.run(["dpkg", "--print-architecture"], stdout=subprocess.PIPE,
                                  text=True).stdout.strip()
            cls.arch = arch
            cls.deb = os.path.join(cls.work, "b", "vortelgen_1.3-1_%s.deb" % arch)
            if debs != [cls.deb]:
                raise AssertionError("expected one package %s, found %s" % (cls.deb, debs))
        except BaseException:
            shutil.rmtree(cls.work, True)
            raise

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, True)

    def test_metadata(self):
        field = lambda name: dpkg_deb("-f", self.deb, name).strip()
        self.assertEqual(field("Package"), "vortelgen")
        self.assertEqual(field("Version"), "1.3-1")
        self.assertEqual(field("Architecture"), self.arch)
        self.assertEqual(field("Section"), "games")
        self.assertEqual(field("Priority"), "optional")
        self.assertRegex(field("Maintainer"), r"^[^<>]+ <[^@<>\s]+@[^@<>\s]+>$")
        summary = field("Description").splitlines()[0]
        self.assertLess(len(summary), 80)
        self.assertFalse(summary.lower().startswith("vortelgen"))
        # The libraries the programs link to, found by dpkg-shlibdeps.
        depends = [d.split()[0] for d in field("Depends").split(", ")]
        for lib in ("libc6", "libncursesw6", "libstdc++6", "libtinfo6", "libcairo2",
                    "libpango-1.0-0", "libpangocairo-1.0-0"):
            self.assertIn(lib, depends)
        # The font of vortel-data print, which no library names.
        self.assertIn("fonts-dejavu-core", depends)
        self.assertEqual(field("Suggests"), "bash-completion")

    def test_files_owners_and_modes(self):
        listing = {}
        for line in dpkg_deb("-c", self.deb).splitlines():
            mode, owner, _size, _date, _time, name = line.split(None, 5)
            target = None
            if " -> " in name:
                name, target = name.split(" -> ")
            listing[name] = (mode, owner, target)
        self.assertTrue(all(owner == "root/root" for _m, owner, _t in listing.values()))
        files = {n[len("./usr/"):]: t for n, (m, _o, t) in listing.items() if m[0] != "d"}
        self.assertEqual(files, installed.layout("games", debian=True))
        for name, (mode, _owner, _target) in listing.items():
            if mode[0] == "d":
                self.assertEqual(mode, "drwxr-xr-x", name)
            elif mode[0] == "-":
                program = name.startswith("./usr/games/")
                want = "-rwxr-xr-x" if program else "-rw-r--r--"
                self.assertEqual(mode, want, name)

    def test_unpacked_package_runs_from_another_folder(self):
        root = os.path.join(self.work, "root")
        dpkg_deb("-x", self.deb, root)
        usr = os.path.join(root, "usr")
        # The programs are stripped.
        info = subprocess.run(["file", "-L", os.path.join(usr, "games", "vortelgen")],
                              stdout=subprocess.PIPE, text=True).stdout
        self.assertIn("stripped", info)
        self.assertNotIn("not stripped", info)
        # Manual pages and changelog compressed with gzip -9n: no file name
        # and no time stamp in the header, so a rebuild gives the same bytes.
        for rel in installed.MAN_PAGES + ["share/doc/vortelgen/changelog.Debian.gz"]:
            with open(os.path.join(usr, rel), "rb") as f:
                head = f.read(10)
            self.assertEqual(head[:3], b"\x1f\x8b\x08", rel)
            self.assertEqual(head[3] & 0x08, 0, rel + ": has a file name")
            self.assertEqual(head[4:8], b"\0\0\0\0", rel + ": has a time stamp")
            self.assertEqual(head[8], 2, rel + ": not compressed with -9")
        installed.assert_man_pages_render(self, usr)
        with gzip.open(os.path.join(usr, "share/doc/vortelgen/changelog.Debian.gz"), "rt") as f:
            self.assertTrue(f.readline().startswith("vortelgen (1.3-1) "))
        with open(os.path.join(usr, "share/doc/vortelgen/copyright")) as f:
            copyright_text = f.read()
        self.assertTrue(copyright_text.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("\nLicense: Expat\n", copyright_text)
        # --help names the layout of --json where the package puts it.
        p = subprocess.run([os.path.join(usr, "games", "vortelgen"), "--help"],
                           stdout=subprocess.PIPE, text=True)
        schema = "/usr/share/doc/vortelgen/character.schema.json"
        self.assertIn("the layout is %s)" % schema, " ".join(p.stdout.split()))
        self.assertTrue(os.path.isfile(root + schema))
        # Unpacked, not installed: the data is found through the system data
        # folders, with the unpacked usr/share among them.
        installed.assert_runs_from_empty_folder(
            self, os.path.join(usr, "games", "vortelgen"),
            {"XDG_DATA_DIRS": os.path.join(usr, "share")})


if __name__ == "__main__":
    unittest.main(verbosity=2)
