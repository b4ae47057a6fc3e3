"""The browser the tests drive leaves nothing behind once it is closed."""

import os
import shutil
import tempfile
import unittest

import browser


class NothingLeft(unittest.TestCase):
    def test_temporary_and_home_folders_as_before(self):
        outer = tempfile.mkdtemp(prefix="vg-test-")
        self.addCleanup(shutil.rmtree, outer, True)
        home = os.path.join(outer, "home")
        os.mkdir(home)
        # The folders the browser would otherwise write into: the temporary
        # folder the tests run with, and the user's home.
        saved = {k: os.environ.get(k) for k in ("TMPDIR", "HOME", "XDG_CONFIG_HOME",
                                                "XDG_CACHE_HOME")}
        saved_tempdir = tempfile.tempdir

        def restore():
            tempfile.tempdir = saved_tempdir
            for k, v in saved.items():
                if v is None:
                    os.environ.pop(k, None)
                else:
                    os.environ[k] = v
        self.addCleanup(restore)
        os.environ.update(TMPDIR=outer, HOME=home)
        os.environ.pop("XDG_CONFIG_HOME", None)
        os.environ.pop("XDG_CACHE_HOME", None)
        tempfile.tempdir = None  # taken from TMPDIR again
        with browser.Chromium() as b:
            page = b.open("about:blank")
            self.assertEqual(page.eval("1 + 1"), 2)
        self.assertEqual(sorted(os.listdir(outer)), ["home"])
        self.assertEqual(os.listdir(home), [])


if __name__ == "__main__":
    unittest.main()
