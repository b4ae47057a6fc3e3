"""Every output of vortel-data (print, sheets in each form, dump, the files
of build), to a file named with -o or on standard output: a file is replaced
only by a whole output and left byte for byte as it was when a write fails;
a device or a named pipe is written in place and never removed; a named pipe
that no program reads is refused at once; a failed write is one line on
stderr and status 1."""

import os
import re
import resource
import shutil
import signal
import stat
import subprocess
import tempfile
import threading
import time
import unittest

import harness

# The outputs, each as the arguments before its -o; "{sheets}" and "{langs}"
# stand for a sheet file and a data file.
COMMANDS = [
    ("print", ["print", "{sheets}"]),
    ("sheets", ["sheets", "{sheets}"]),
    ("sheets --summary", ["sheets", "--summary", "{sheets}"]),
    ("sheets --stats", ["sheets", "--stats", "{sheets}"]),
    ("sheets --csv", ["sheets", "--csv", "{sheets}"]),
    ("dump", ["dump", "{langs}"]),
]

OLD = b"the good output of an earlier run\n"
SOURCES = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                        "data"))


def tool_path():
    return os.path.join(harness.build_dir(), "tools", "vortel-data")


def same_document(data):
    """An output without what differs from run to run: a PDF's date."""
    return re.sub(rb"/CreationDate \(D:[^)]*\)", b"", data)


def file_size_limit(limit):
    return lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))


class Outputs(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.data = tempfile.mkdtemp(prefix="vortel-outputs-")
        gamedata = os.path.join(harness.build_dir(), "gamedata")
        for name in os.listdir(gamedata):
            shutil.copy(os.path.join(gamedata, name), cls.data)
        made = subprocess.run([harness.binary_path("fast"), "--batch", "3", "--seed", "70"],
                              cwd=cls.data, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=120)
        assert made.returncode == 0, made.stderr
        cls.inputs = {"sheets": os.path.join(cls.data, "VRTLCHAR.TXT"),
                      "langs": os.path.join(cls.data, "LANGS.DAT")}
        # What each command writes on standard output when all goes well.
        cls.expected = {}
        for name, _ in COMMANDS:
            p = subprocess.run(cls.command(name), stdin=subprocess.DEVNULL, capture_output=True,
                               timeout=120)
            assert p.returncode == 0 and p.stderr == b"" and p.stdout, (name, p.stderr)
            cls.expected[name] = p.stdout

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.data)

    @classmethod
    def command(cls, name, *more):
        args = dict(COMMANDS)[name]
        return [tool_path()] + [a.format(**cls.inputs) for a in args[:-1]] + list(more) + \
               [args[-1].format(**cls.inputs)]

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vortel-out-")
        self.addCleanup(shutil.rmtree, self.dir)

    def path(self, name):
        return os.path.join(self.dir, name)

    def run_tool(self, name, out, **kw):
        return subprocess.run(self.command(name, "-o", out), stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=60, **kw)

    def assert_failed_write(self, p, message):
        self.assertEqual((p.returncode, p.stdout), (1, b""), p.stderr)
        self.assertEqual(p.stderr.decode(), "vortel-data: %s\n" % message)

    def test_a_new_file_and_an_existing_one_are_written_whole(self):
        for name, _ in COMMANDS:
            with self.subTest(command=name):
                new, old = self.path("new.out"), self.path("old.out")
                for f in (new, old):
                    if os.path.exists(f):
                        os.remove(f)
                with open(old, "wb") as f:
                    f.write(OLD * 1000)
                os.chmod(old, 0o604)
                for out in (new, old):
                    p = self.run_tool(name, out, preexec_fn=lambda: os.umask(0o027))
                    self.assertEqual((p.returncode, p.stdout, p.stderr), (0, b"", b""))
                    with open(out, "rb") as f:
                        self.assertEqual(same_document(f.read()),
                                         same_document(self.expected[name]))
                # A new file gets the umask's mode; a replaced one keeps its own.
                self.assertEqual(stat.S_IMODE(os.stat(new).st_mode), 0o640)
                self.assertEqual(stat.S_IMODE(os.stat(old).st_mode), 0o604)
                self.assertEqual(sorted(os.listdir(self.dir)), ["new.out", "old.out"])

    def test_a_file_at_its_size_limit_stays_as_it_was(self):
        out = self.path("good.out")
        for name, _ in COMMANDS:
            with self.subTest(command=name):
                with open(out, "wb") as f:
                    f.write(OLD)
                limit = len(self.expected[name]) // 2
                self.assertGreater(limit, len(OLD))
                p = self.run_tool(name, out, preexec_fn=file_size_limit(limit))
                self.assert_failed_write(p, "cannot write %s: File too large" % out)
                with open(out, "rb") as f:
                    self.assertEqual(f.read(), OLD)
                self.assertEqual(os.listdir(self.dir), ["good.out"])

    def test_a_device_that_takes_nothing_is_never_removed(self):
        if os.geteuid() != 0:
            self.skipTest("making a device node (a copy of /dev/full) needs root")
        full = self.path("full")
        os.mknod(full, 0o666 | stat.S_IFCHR, os.makedev(1, 7))
        for name, _ in COMMANDS:
            with self.subTest(command=name):
                p = self.run_tool(name, full)
                self.assert_failed_write(p, "cannot write %s: No space left on device" % full)
                st = os.stat(full)
                self.assertTrue(stat.S_ISCHR(st.st_mode))
                self.assertEqual(st.st_rdev, os.makedev(1, 7))
                self.assertEqual(os.listdir(self.dir), ["full"])

    def test_a_named_pipe_without_a_reader_is_refused_at_once(self):
        fifo = self.path("pipe")
        os.mkfifo(fifo)
        for name, _ in COMMANDS:
            with self.subTest(command=name):
                # The time-out only keeps a program that waits from hanging
                # the tests: refused at once, it ends long before.
                p = self.run_tool(name, fifo)
                self.assert_failed_write(
                    p, "cannot write %s: it is a named pipe that no program is reading" % fifo)
                self.assertTrue(stat.S_ISFIFO(os.stat(fifo).st_mode))
                self.assertEqual(os.listdir(self.dir), ["pipe"])

    def test_a_named_pipe_with_a_reader_is_written_in_place(self):
        fifo = self.path("pipe")
        os.mkfifo(fifo)
        for name, _ in COMMANDS:
            with self.subTest(command=name):
                # The reader is there before the program opens the pipe, and
                # holds it open (through a writer of its own) until the
                # program has ended.
                reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
                os.set_blocking(reader, True)
                holder = os.open(fifo, os.O_WRONLY)
                got = []

                def drain(fd=reader):
                    while True:
                        chunk = os.read(fd, 65536)
                        if not chunk:
                            break
                        got.append(chunk)

                thread = threading.Thread(target=drain)
                thread.start()
                try:
                    p = self.run_tool(name, fifo)
                finally:
                    os.close(holder)
                    thread.join(60)
                    os.close(reader)
                self.assertEqual((p.returncode, p.stderr), (0, b""))
                self.assertEqual(same_document(b"".join(got)), same_document(self.expected[name]))
                self.assertTrue(stat.S_ISFIFO(os.stat(fifo).st_mode))
                self.assertEqual(os.listdir(self.dir), ["pipe"])

    def test_standard_output_that_cannot_be_written(self):
        for name, _ in COMMANDS:
            with self.subTest(command=name, output="/dev/full"):
                with open("/dev/full", "wb") as full:
                    p = subprocess.run(self.command(name), stdin=subprocess.DEVNULL, stdout=full,
                                       stderr=subprocess.PIPE, timeout=60)
                self.assertEqual(p.returncode, 1)
                self.assertEqual(p.stderr.decode(),
                                 "vortel-data: write error: No space left on device\n")
            with self.subTest(command=name, output="a pipe nobody reads"):
                read_end, write_end = os.pipe()
                os.close(read_end)
                try:
                    p = subprocess.run(self.command(name), stdin=subprocess.DEVNULL,
                                       stdout=write_end, stderr=subprocess.PIPE, timeout=60)
                finally:
                    os.close(write_end)
                self.assertEqual(p.returncode, 1)
                self.assertEqual(p.stderr.decode(), "vortel-data: write error: Broken pipe\n")

    def test_a_link_leads_to_the_file_replaced(self):
        target = self.path("target.out")
        link = self.path("link.out")
        with open(target, "wb") as f:
            f.write(OLD)
        os.symlink("target.out", link)
        p = self.run_tool("sheets --csv", link)
        self.assertEqual((p.returncode, p.stderr), (0, b""))
        self.assertEqual(os.readlink(link), "target.out")
        with open(target, "rb") as f:
            self.assertEqual(f.read(), self.expected["sheets --csv"])
        self.assertEqual(sorted(os.listdir(self.dir)), ["link.out", "target.out"])

    def test_an_output_over_its_own_input_is_refused(self):
        for name, _ in COMMANDS:
            source = self.inputs["langs" if name == "dump" else "sheets"]
            with self.subTest(command=name):
                with open(source, "rb") as f:
                    before = f.read()
                p = self.run_tool(name, source)
                self.assertEqual(p.returncode, 2)
                what = "the PDF" if name == "print" else "the output"
                self.assertEqual(p.stderr.decode(), "vortel-data: %s: %s would be written over %s\n"
                                 % (name.split()[0], what, source))
                with open(source, "rb") as f:
                    self.assertEqual(f.read(), before)

    def test_a_signal_that_ends_it_leaves_no_temporary_file(self):
        # The sheet file is a named pipe that nobody writes: the program has
        # made its temporary file and waits to read.
        source = self.path("sheets.pipe")
        os.mkfifo(source)
        out = self.path("out.pdf")
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                with open(out, "wb") as f:
                    f.write(OLD)
                p = subprocess.Popen([tool_path(), "print", "-o", out, source],
                                     stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE)
                try:
                    deadline = time.monotonic() + 60
                    while len(os.listdir(self.dir)) < 3 and time.monotonic() < deadline:
                        time.sleep(0.02)
                    self.assertEqual(len(os.listdir(self.dir)), 3, "no temporary file was made")
                    p.send_signal(sig)
                    p.communicate(timeout=60)
                finally:
                    if p.poll() is None:
                        p.kill()
                        p.communicate()
                self.assertEqual(p.returncode, -sig)
                self.assertEqual(sorted(os.listdir(self.dir)), ["out.pdf", "sheets.pipe"])
                with open(out, "rb") as f:
                    self.assertEqual(f.read(), OLD)


class Build(unittest.TestCase):
    """build writes the data files into a folder all whole, or none."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vortel-out-")
        self.addCleanup(shutil.rmtree, self.dir)
        self.names = sorted(os.listdir(os.path.join(harness.build_dir(), "gamedata")))
        for name in self.names:
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(OLD)

    def build(self, **kw):
        return subprocess.run([tool_path(), "build", SOURCES, self.dir], stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=120, **kw)

    def test_files_too_large_for_the_limit_leave_every_file_as_it_was(self):
        largest = max(self.names, key=lambda n: os.path.getsize(
            os.path.join(harness.build_dir(), "gamedata", n)))
        p = self.build(preexec_fn=file_size_limit(100000))
        self.assertEqual((p.returncode, p.stdout), (1, b""))
        self.assertEqual(p.stderr.decode(), "vortel-data: cannot write %s: File too large\n"
                         % os.path.join(self.dir, largest))
        self.assertEqual(sorted(os.listdir(self.dir)), self.names)
        for name in self.names:
            with open(os.path.join(self.dir, name), "rb") as f:
                self.assertEqual(f.read(), OLD, name)

    def test_a_whole_build_replaces_every_file(self):
        p = self.build()
        self.assertEqual((p.returncode, p.stdout, p.stderr), (0, b"", b""))
        self.assertEqual(sorted(os.listdir(self.dir)), self.names)
        for name in self.names:
            with open(os.path.join(self.dir, name), "rb") as f, \
                    open(os.path.join(harness.build_dir(), "gamedata", name), "rb") as g:
                self.assertEqual(f.read(), g.read(), name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
