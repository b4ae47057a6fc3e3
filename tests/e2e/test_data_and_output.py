"""Where the generator finds its data and where the character goes: the
data folders in their order, --data, --output, the line after a finished
run, and every fault of the output file, on the real binary."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

import harness

FILES = ["SKILLS.DAT", "SKILLSX.DAT", "CAREERS.DAT", "CAREERSX.DAT",
         "LANGS.DAT", "CLNYLIST.DAT", "EARTHNAT.DAT"]
FIRST_PAGE = "Press enter/return key to continue."
CLOSING = "The program is done."
SUMMARY = re.compile(r"^vortelgen-fast: (.+) appended to (\S+) \((?:page (\d+), )?dice seed (\d+), "
                     r"code ([A-Za-z0-9_-]+), \d+ answers\)$",
                     re.M)


def gamedata():
    return os.path.join(harness.build_dir(), "gamedata")


def fill(folder, names=FILES):
    os.makedirs(folder, exist_ok=True)
    for name in names:
        shutil.copy(os.path.join(gamedata(), name), folder)


def whole_run(test, r, status=0):
    """Answers every question to the end; returns the pane's joined text."""
    r.answer_until(None)
    test.assertEqual(r.wait_exit(), status, r.stderr())
    r.wait_for("vortelgen-e2e: exited")
    return r.joined_text()


def lines_of(path):
    with open(path, "rb") as f:
        return f.read().split(b"\r\n")


class DataFolders(unittest.TestCase):

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="vortelgen-data-")
        self.addCleanup(shutil.rmtree, self.work)

    def env(self, **extra):
        env = {"XDG_DATA_HOME": os.path.join(self.work, "home"),
               "XDG_DATA_DIRS": os.path.join(self.work, "a") + ":" + os.path.join(self.work, "b")}
        env.update(extra)
        return env

    def test_no_folder_holds_the_data(self):
        fill(os.path.join(self.work, "b", "vortelgen"), FILES[:6])  # one file short
        with harness.Run(rows=25, data=False, env=self.env()) as r:
            self.assertEqual(r.wait_exit(), 2)
            err = r.stderr().splitlines()
            screen = r.text()
        # The terminal was never taken: one line, before any page.
        self.assertNotIn("VORTEL Character Generator", screen)
        self.assertEqual(len(err), 1, err)
        line = err[0]
        self.assertTrue(line.startswith("vortelgen-fast: runtime error 2: no folder holds the "
                                        "seven game data files"), line)
        tried = [r.cwd, os.path.join(self.work, "home", "vortelgen"),
                 os.path.join(self.work, "a", "vortelgen"),
                 os.path.join(self.work, "b", "vortelgen") + " (lacks EARTHNAT.DAT)"]
        self.assertIn("looked in " + ", ".join(tried), line)
        self.assertIn("vortel-data build SRC", line)
        self.assertIn("--data DIR", line)

    def test_each_folder_of_the_order_is_used(self):
        home = os.path.join(self.work, "home", "vortelgen")
        dirs_b = os.path.join(self.work, "b", "vortelgen")
        named = os.path.join(self.work, "named")
        cases = [
            ("xdg data home", home, {}, []),
            ("xdg data dirs", dirs_b, {}, []),
            ("VORTEL_DATA", named, {"VORTEL_DATA": named}, []),
            ("--data", named, {}, ["--data", named]),
        ]
        for label, folder, extra, args in cases:
            with self.subTest(label):
                fill(folder)
                # The current folder holds all but one file: it does not count.
                with harness.Run(args=["--seed", "3"] + args, rows=25, data=False,
                                 env=self.env(**extra),
                                 prepare=lambda cwd: fill(cwd, FILES[1:])) as r:
                    text = whole_run(self, r)
                    self.assertEqual(len(lines_of(os.path.join(r.cwd, "VRTLCHAR.TXT"))), 67)
                    self.assertRegex(text, SUMMARY)
                shutil.rmtree(folder)

    def test_the_current_folder_wins_over_the_installed_data(self):
        # House rules: a folder of the user's own data is used before the
        # data folders; a changed colony list shows which was read.
        fill(os.path.join(self.work, "home", "vortelgen"))
        def house_rules(cwd):
            fill(cwd)
            with open(os.path.join(cwd, "CLNYLIST.DAT"), "rb") as f:
                lines = f.read().split(b"\r\n")
            house = [lines[0]] + [l[:19] + b"1900" + l[23:] for l in lines[1:] if l] + [b""]
            with open(os.path.join(cwd, "CLNYLIST.DAT"), "wb") as f:
                f.write(b"\r\n".join(house))
        with harness.Run(args=["--seed", "3"], rows=25, data=False, env=self.env(),
                         prepare=house_rules) as r:
            r.answer_until("Founded")
            self.assertIn("1900", r.text())
            r.keys("C-c")
            self.assertEqual(r.wait_exit(), 130)

    def test_a_named_folder_that_is_not_whole_is_refused(self):
        named = os.path.join(self.work, "named")
        fill(named, [f for f in FILES if f != "LANGS.DAT"])
        fill(os.path.join(self.work, "home", "vortelgen"))
        for args, extra, how in ((["--data", named], {}, "--data"),
                                 ([], {"VORTEL_DATA": named}, "VORTEL_DATA")):
            with self.subTest(how), harness.Run(args=args, rows=25, env=self.env(**extra)) as r:
                self.assertEqual(r.wait_exit(), 2)
                self.assertEqual(r.stderr().splitlines(),
                                 ["vortelgen-fast: runtime error 2: the game data folder %s "
                                  "(%s) lacks LANGS.DAT" % (named, how)])


    def test_the_data_tool_builds_house_rules_into_the_users_folder(self):
        sources = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")
        tool = os.path.join(harness.build_dir(), "tools", "vortel-data")
        home = os.path.join(self.work, "pat")
        for args, env, folder in (
                (["build", sources], self.env(), os.path.join(self.work, "home", "vortelgen")),
                (["build", "--install", sources], {"HOME": home},
                 os.path.join(home, ".local", "share", "vortelgen"))):
            with self.subTest(args=args[:-1]):
                e = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
                e.update(env)
                p = subprocess.run([tool] + args, env=e, capture_output=True, text=True,
                                   timeout=120)
                self.assertEqual((p.returncode, p.stderr), (0, ""))
                self.assertEqual(p.stdout, "vortel-data: the game data is in %s\n" % folder)
                self.assertEqual(sorted(set(FILES) - set(os.listdir(folder))), [])
        # The generator, started in an empty folder, makes a character from it.
        with harness.Run(args=["--seed", "8"], rows=25, data=False, env=self.env()) as r:
            whole_run(self, r)
            self.assertEqual(len(lines_of(os.path.join(r.cwd, "VRTLCHAR.TXT"))), 67)


class Output(unittest.TestCase):

    def test_output_file_closing_page_and_the_line_after_the_run(self):
        with harness.Run(args=["--seed", "00042", "-o", "out/chars.txt"], rows=25,
                         prepare=lambda cwd: os.mkdir(os.path.join(cwd, "out"))) as r:
            r.answer_until(CLOSING)
            screen = r.wait_for("Press enter/return key to exit program.")
            self.assertEqual(screen[5], "out/chars.txt ( the program will create the file if "
                                        "not found).")
            self.assertEqual(screen[10], "or just rename out/chars.txt before running the "
                                         "software again.")
            self.assertNotRegex(r.joined_text(), SUMMARY)  # not before the end
            r.keys("Enter")
            self.assertEqual(r.wait_exit(), 0, r.stderr())
            r.wait_for("vortelgen-e2e: exited")
            text = r.joined_text()
            out = os.path.join(r.cwd, "out", "chars.txt")
            self.assertFalse(os.path.exists(os.path.join(r.cwd, "VRTLCHAR.TXT")))
            page = lines_of(out)
        self.assertEqual(len(page), 67)
        m = SUMMARY.search(text)
        self.assertIsNotNone(m, text)
        # Row 4 begins with the name (which may have been left empty).
        self.assertEqual(m.group(1).encode(), page[3][:40].strip() or b"The character")
        self.assertEqual((m.group(2), m.group(3), m.group(4)), (out, "1", "42"))
        # The line comes after the terminal was given back.
        self.assertLess(text.index("vortelgen-e2e: starting"), m.start())

    def test_an_unseeded_run_can_be_repeated_from_its_line(self):
        def one_page(cwd):
            with open(os.path.join(cwd, "VRTLCHAR.TXT"), "wb") as f:
                f.write(b" \r\n" * 66)
        with harness.Run(rows=25, prepare=one_page) as r:
            m = SUMMARY.search(whole_run(self, r))
            self.assertIsNotNone(m)
            self.assertEqual(m.group(3), "2")
            first = lines_of(os.path.join(r.cwd, "VRTLCHAR.TXT"))[66:]
        with harness.Run(args=["--seed", m.group(4)], rows=25) as r:
            whole_run(self, r)
            again = lines_of(os.path.join(r.cwd, "VRTLCHAR.TXT"))
        self.assertEqual(again, first)

    def test_a_long_output_path_is_shortened_on_the_closing_page(self):
        deep = os.path.join("a" * 20, "b" * 20, "character-sheets.txt")
        with harness.Run(args=["-s", "1", "--output", deep], rows=25,
                         prepare=lambda cwd: os.makedirs(os.path.join(cwd, os.path.dirname(deep)))
                         ) as r:
            r.answer_until(CLOSING)
            screen = r.wait_for("Press enter/return key to exit program.")
            self.assertEqual(screen[5], ".../character-sheets.txt ( the program will create "
                                        "the file if not found).")
            self.assertTrue(all(len(row) <= 79 for row in screen))
            r.keys("Enter")
            self.assertEqual(r.wait_exit(), 0)

    def test_after_ctrl_c_only_the_way_to_go_on_is_said(self):
        # At the notice every answer is in: the code is a finished run's,
        # which --replay files as it is.
        with harness.Run(args=["--seed", "5"], rows=25) as r:
            r.answer_until("WHEN YOU ARE DONE LOOKING")
            r.keys("C-c")
            self.assertEqual(r.wait_exit(), 130)
            r.wait_for("vortelgen-e2e: exited")
            self.assertNotIn("appended to", r.joined_text())
            self.assertRegex(r.stderr(), r"\Avortelgen-fast: broken off after \d+ answers, nothing "
                                         r"filed; go on with: vortelgen-fast --replay "
                                         r"B[A-Za-z0-9_-]+\n\Z")


class OutputFaults(unittest.TestCase):

    def test_an_output_file_that_cannot_be_written_is_refused_before_the_first_page(self):
        cases = [
            (["-o", "no/such/folder/x.txt"], None, 2,
             "cannot write no/such/folder/x.txt: No such file or directory"),
            ([], "dir", 21, "cannot write VRTLCHAR.TXT: Is a directory"),
        ]
        for args, make, status, message in cases:
            def prepare(cwd, make=make):
                if make == "dir":
                    os.mkdir(os.path.join(cwd, "VRTLCHAR.TXT"))
            with self.subTest(args=args, make=make), \
                    harness.Run(args=args, rows=25, prepare=prepare) as r:
                self.assertEqual(r.wait_exit(), status)
                self.assertEqual(r.stderr().splitlines(),
                                 ["vortelgen-fast: runtime error %d: %s" % (status, message)])
                self.assertNotIn("VORTEL Character Generator", r.text())
                self.assertFalse(os.path.exists(os.path.join(r.cwd, "no")))

    def check_failed_save(self, r, status, message):
        """After a whole run whose save failed: the error line, then the
        whole page on stderr; no closing page; the terminal given back."""
        r.answer_until(None)
        self.assertEqual(r.wait_exit(), status, r.stderr())
        rows = r.wait_for("vortelgen-e2e: exited")
        self.assertNotIn(CLOSING, "\n".join(rows))
        before, after = r.stty()
        self.assertEqual(before, after)
        first, page = r.stderr_bytes().split(b"\n", 1)
        self.assertEqual(first.decode(), "vortelgen-fast: runtime error %d: %s" % (status, message))
        lines = page.split(b"\r\n")
        self.assertEqual(len(lines), 67)
        self.assertIn(b"VORTEL CHARACTER DATA", lines[1])
        self.assertNotIn("appended to", r.joined_text())
        return page

    def test_a_disk_that_fills_midway_leaves_the_file_as_it_was(self):
        old = b"x" * 4094 + b"\r\n"  # 8 blocks of 512 bytes; room for 1 more

        def prepare(cwd):
            with open(os.path.join(cwd, "VRTLCHAR.TXT"), "wb") as f:
                f.write(old)
        with harness.Run(args=["--seed", "6"], rows=25, ulimit="-f 9", prepare=prepare) as r:
            path = os.path.join(r.cwd, "VRTLCHAR.TXT")
            page = self.check_failed_save(r, 27, "cannot write VRTLCHAR.TXT: File too large")
            with open(path, "rb") as f:
                self.assertEqual(f.read(), old)
        self.assertGreater(len(page), 512)

    def test_a_disk_that_fills_midway(self):
        # A small tmpfs of its own: the last block of the file has room for
        # 96 bytes and there is no other free block.
        disk = tempfile.mkdtemp(prefix="vortelgen-disk-")
        self.addCleanup(os.rmdir, disk)
        p = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk],
                           capture_output=True, text=True)
        if p.returncode != 0:
            self.skipTest("a tmpfs cannot be mounted here: " + p.stderr.strip())
        self.addCleanup(subprocess.run, ["umount", disk], check=True)
        path = os.path.join(disk, "VRTLCHAR.TXT")
        old = b"y" * 3998 + b"\r\n"
        with open(path, "wb") as f:
            f.write(old)
        try:
            with open(os.path.join(disk, "filler"), "wb", buffering=0) as f:
                while True:
                    f.write(b"z" * 4096)
        except OSError:
            pass
        with harness.Run(args=["--seed", "6", "-o", path], rows=25) as r:
            self.check_failed_save(r, 28, "cannot write %s: No space left on device" % path)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), old)

    def test_a_device_that_takes_nothing(self):
        with harness.Run(args=["--seed", "6", "-o", "/dev/full"], rows=25) as r:
            self.check_failed_save(r, 28, "cannot write /dev/full: No space left on device")

    def test_a_named_pipe_without_a_reader_never_hangs(self):
        with harness.Run(args=["--seed", "6"], rows=25,
                         prepare=lambda cwd: os.mkfifo(os.path.join(cwd, "VRTLCHAR.TXT"))) as r:
            self.check_failed_save(r, 6, "cannot write VRTLCHAR.TXT: it is a named pipe that "
                                         "no program is reading")

    def test_a_last_line_without_its_line_end(self):
        def notes(cwd):
            with open(os.path.join(cwd, "VRTLCHAR.TXT"), "wb") as f:
                f.write(b"notes typed by hand")
        with harness.Run(args=["--seed", "6"], rows=25, prepare=notes) as r:
            path = os.path.join(r.cwd, "VRTLCHAR.TXT")
            whole_run(self, r)
            with open(path, "rb") as f:
                saved = f.read()
        self.assertTrue(saved.startswith(b"notes typed by hand\r\n \r\n"), saved[:40])
        self.assertEqual(saved.count(b"\r\n"), 67)


if __name__ == "__main__":
    harness.main()
