"""make install into a temporary prefix, the installed programs run from
another folder, and make uninstall."""

import os
import shutil
import subprocess
import tempfile
import unittest

import installed


class InstallTest(unittest.TestCase):

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="vg-install-")
        self.addCleanup(shutil.rmtree, self.work, True)
        self.prefix = os.path.join(self.work, "p")
        self.build = os.path.join(self.work, "build")

    def test_install_run_and_uninstall(self):
        # GNU's lowercase prefix names the prefix too.
        record = os.path.join(self.work, "install-record")
        installed.make(self, "install", "prefix=" + self.prefix, "BUILD=" + self.build,
                       "INSTALL_RECORD=" + record)
        # A build for running and installing has no tests in it.
        self.assertFalse(os.path.exists(os.path.join(self.build, "tests")))
        self.assertEqual(installed.tree(self.prefix), installed.layout("bin", debian=False))
        for name in ("vortelgen", "vortelgen-fast", "vortelgen-slow", "vortel-data"):
            self.assertTrue(os.access(os.path.join(self.prefix, "bin", name), os.X_OK), name)

        # The plain name is the FAST build and says so under its own name.
        p = subprocess.run([os.path.join(self.prefix, "bin", "vortelgen"), "--version"],
                           stdout=subprocess.PIPE, text=True)
        self.assertEqual(p.returncode, 0)
        self.assertEqual(p.stdout.splitlines()[0], "vortelgen (vortelgen) 1.3 FAST")
        # Its --help names the layout of --json where the install put it.
        p = subprocess.run([os.path.join(self.prefix, "bin", "vortelgen"), "--help"],
                           stdout=subprocess.PIPE, text=True)
        schema = os.path.join(self.prefix, "share", "doc", "vortelgen", "character.schema.json")
        self.assertIn("the layout is %s)" % schema, " ".join(p.stdout.split()))
        self.assertTrue(os.path.isfile(schema))
        p = subprocess.run([os.path.join(self.prefix, "bin", "vortel-data"), "check",
                            os.path.join(self.prefix, "share", "vortelgen")],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.assertEqual((p.returncode, p.stdout), (0, ""))
        with open(os.path.join(self.prefix, "share/doc/vortelgen/readme.txt")) as f, \
                open(os.path.join(installed.SOURCE_DIR, "readme.txt")) as g:
            self.assertEqual(f.read(), g.read())
        # The manual pages name the installed data folder.
        p = subprocess.run(["man", "-l", os.path.join(self.prefix, installed.MAN_PAGES[0])],
                           env=dict(os.environ, MANWIDTH="200"), stdout=subprocess.PIPE, text=True)
        self.assertIn(os.path.join(self.prefix, "share", "vortelgen"), p.stdout)
        installed.assert_man_pages_render(self, self.prefix)

        # The data is found where the build put it: the prefix's share/vortelgen.
        installed.assert_runs_from_empty_folder(
            self, os.path.join(self.prefix, "bin", "vortelgen"), {})

        # The record of the install outlives the build folder.
        # (Every other build folder named away from the source tree's own,
        # which clean would remove too.)
        elsewhere = [v + "=" + os.path.join(self.work, "none") for v in
                     ("ASAN_BUILD", "CLANG_BUILD", "FUZZ_BUILD", "DEB_BUILD", "WEB_BUILD", "PLAY")]
        installed.make(self, "clean", "BUILD=" + self.build, *elsewhere)
        self.assertFalse(os.path.exists(self.build))
        installed.make(self, "uninstall", "INSTALL_RECORD=" + record)
        self.assertEqual(installed.tree(self.prefix), {})
        # The folders the install made went with it; the record too.
        self.assertFalse(os.path.exists(self.prefix))
        self.assertFalse(os.path.exists(record))


if __name__ == "__main__":
    unittest.main(verbosity=2)
