"""readme.txt, the manual pages and the bash completion agree with the
programs and with the shipped data, and every example of README.md,
readme.txt and the manual pages shows what the programs show."""

import fcntl
import os
import re
import select
import shlex
import shutil
import signal
import struct
import subprocess
import tempfile
import termios
import time
import tomllib
import unittest

import harness
import installed

SOURCE = installed.SOURCE_DIR
README = os.path.join(SOURCE, "readme.txt")


def read_readme():
    with open(README, "rb") as f:
        return f.read()


def man_pages():
    """The manual pages as the build wrote them (before compression)."""
    stage = os.path.join(harness.build_dir(), "packaging")
    return {name: os.path.join(stage, name) for name in ("vortelgen.6", "vortel-data.1")}


def render(path, width=80):
    return subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", path],
                          env=dict(os.environ, MANWIDTH=str(width), LC_ALL="C.UTF-8"),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def help_options():
    """The options vortelgen's --help lists, short and long."""
    p = harness.run_plain(["--help"])
    options = set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", p.stdout))
    options |= set(re.findall(r"^ +(-[A-Za-z]),", p.stdout, re.M))
    return sorted(options)


class Readme(unittest.TestCase):

    def test_plain_text_of_79_columns(self):
        data = read_readme()
        text = data.decode("ascii")  # plain ASCII: fails on anything else
        self.assertTrue(text.endswith("\n"))
        for number, line in enumerate(text.split("\n"), 1):
            self.assertLessEqual(len(line), 79, "line %d: %r" % (number, line))
            self.assertNotIn("\t", line, "line %d" % number)
            self.assertNotIn("\r", line, "line %d" % number)
            self.assertEqual(line, line.rstrip(), "line %d ends in blanks" % number)

    def test_a_page_is_as_the_readme_says(self):
        # "66 lines ... at most 80 columns wide, with DOS line ends (CR LF)",
        # ASCII with the shipped data, and only an empty line ends in a blank.
        text = " ".join(read_readme().decode("ascii").split())
        self.assertIn("Each character is one page of exactly 66 lines of plain text, at most 80 "
                      "columns wide, with DOS line ends (CR LF).", text)
        self.assertIn("A line with nothing on it holds one blank, so no line of a page is empty; "
                      "no other line ends in a blank.", text)
        here = tempfile.mkdtemp(prefix="vortel-page-")
        self.addCleanup(shutil.rmtree, here)
        for edition in ("rulebook", "extended"):
            p = harness.run_plain(["--batch", "300", "--seed", "1", "--edition", edition,
                                   "--player", "Table 3 ", "-o", edition + ".txt"],
                                  cwd=here, env={"VORTEL_DATA": harness.gamedata_dir()})
            self.assertEqual(p.returncode, 0, p.stderr)
            with open(os.path.join(here, edition + ".txt"), "rb") as f:
                data = f.read()
            self.assertTrue(data.endswith(b"\r\n"))
            lines = data[:-2].split(b"\r\n")
            self.assertEqual(len(lines), 300 * 66, edition)
            blank = 0
            for number, line in enumerate(lines, 1):
                where = "%s line %d: %r" % (edition, number, line)
                self.assertLessEqual(len(line), 80, where)
                self.assertTrue(all(32 <= b < 127 for b in line), where)
                self.assertNotEqual(line, b"", where)
                if line.endswith(b" "):
                    self.assertEqual(line, b" ", where)
                    blank += 1
            self.assertGreater(blank, 300, edition)

    def careers(self):
        with open(os.path.join(SOURCE, "data", "careers.toml"), "rb") as f:
            return {c["name"]: c for c in tomllib.load(f)["career"]}

    def section(self, first, following):
        text = read_readme().decode("ascii")
        return " ".join(text[text.index(first):text.index(following)].split())

    def test_names_every_career_that_grants_english(self):
        careers = self.careers()
        english = [n for n, c in careers.items() if "English" in c.get("languages", [])]
        self.assertGreaterEqual(len(english), 4)
        section = self.section("2.2 Careers that grant English", "2.3 The Academic's")
        for name in english:
            self.assertIn(name, section)
            for language in careers[name]["languages"]:
                self.assertIn(language, section)

    def test_academic_and_info_warrior_as_the_data_has_them(self):
        careers = self.careers()
        academic = self.section("2.3 The Academic's specialties", "2.4 The Info Warrior")
        groups = careers["Academic"]["specialty"]
        self.assertEqual([g["points"] for g in groups], [1, 1, 1])
        for group in groups:
            for skill in group["skills"]:
                self.assertIn(skill, academic)
        warrior = careers["Info Warrior"]
        text = self.section("2.4 The Info Warrior career", "3. THE OUTPUT FILE")
        for skill in warrior["primary"] + warrior["related"]:
            self.assertIn(skill, text)
        for skill, points in warrior["given"].items():
            self.assertIn("%d points in %s" % (points, skill) if points > 1 else skill, text)
        self.assertIn("branch %s" % warrior["branch"], text)

    def test_explains_the_four_departures_and_the_options(self):
        text = " ".join(read_readme().decode("ascii").split())
        for heading in ("2.1 The mass of a female character", "2.2 Careers that grant English",
                        "2.3 The Academic's specialties", "2.4 The Info Warrior career",
                        "THE OUTPUT FILE AND HOW TO PRINT IT", "THE DATA FILES AND HOUSE RULES"):
            self.assertIn(heading, text)
        for option in help_options():
            self.assertIn(option, text)


class ManPages(unittest.TestCase):

    def test_render_without_warnings(self):
        for name, path in man_pages().items():
            for width in (80, 132):
                with self.subTest(page=name, width=width):
                    p = render(path, width)
                    self.assertEqual((p.returncode, p.stderr), (0, ""))
                    for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS",
                                    "SEE ALSO"):
                        self.assertIn("\n" + section + "\n", p.stdout)

    def test_document_every_option_and_command(self):
        text = render(man_pages()["vortelgen.6"], 200).stdout
        for option in help_options():
            self.assertIn(option, text)
        text = render(man_pages()["vortel-data.1"], 200).stdout
        usage = subprocess.run([os.path.join(harness.build_dir(), "tools", "vortel-data"), "--help"],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout
        words = set(re.findall(r"vortel-data ([a-z]+)", usage)) | set(re.findall(r"--[a-z]+", usage))
        words |= {"-h", "--help"}
        self.assertTrue({"build", "check", "dump", "--as", "sheets", "print", "--csv",
                         "--paper"} <= words, usage)
        for word in words:
            self.assertIn(word, text)


def data_tool_usage():
    return subprocess.run([os.path.join(harness.build_dir(), "tools", "vortel-data"), "--help"],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout


def data_tool_commands():
    """The commands and the options of their own that vortel-data's --help names."""
    return sorted(set(re.findall(r"^(?:Usage:| +) vortel-data ([a-z]+)", data_tool_usage(),
                                 re.M)) | {"--help", "--version"})


def data_tool_options(command):
    """The options vortel-data's --help gives one command."""
    options = set()
    # A usage line and the lines that go on with it (indented, no command).
    for line in re.findall(r"vortel-data %s (.*(?:\n {20,}\[.*)*)" % command, data_tool_usage()):
        options |= set(re.findall(r"--[a-z][a-z-]*[a-z]", line))
    return sorted(options)


def data_tool_kinds():
    """The kinds of data file that vortel-data's --help gives dump --as."""
    return sorted(re.search(r"--as ([a-z|]+)", data_tool_usage()).group(1).split("|"))


def extended_careers():
    """The careers of the extended edition, as the program lists them."""
    p = harness.run_plain(["--batch", "1", "--edition", "extended", "--career", "\t",
                           "-o", "/dev/null"], cwd=harness.gamedata_dir())
    return sorted(line[2:].replace(" ", "\\ ") for line in p.stderr.splitlines()
                  if line.startswith("  "))


class BashCompletion(unittest.TestCase):

    def setUp(self):
        # The programs of the build are found as an installed one would be.
        self.here = tempfile.mkdtemp(prefix="vortel-complete-")
        self.addCleanup(shutil.rmtree, self.here)
        for name in os.listdir(harness.gamedata_dir()):
            shutil.copy(os.path.join(harness.gamedata_dir(), name), self.here)
        open(os.path.join(self.here, "my sheets.txt"), "w").close()
        self.bin = os.path.join(self.here, "bin")
        os.mkdir(self.bin)
        os.symlink(harness.binary_path("fast"), os.path.join(self.bin, "vortelgen"))

    def complete(self, script, words):
        """COMPREPLY for the command line `words` (the last one being typed)."""
        path = os.path.join(SOURCE, "packaging", script)
        line = " ".join(words)
        program = ('source %s; COMP_WORDS=(%s); COMP_CWORD=%d; COMP_LINE=%s; '
                   'COMP_POINT=${#COMP_LINE}; f=$(complete -p %s | sed "s/.*-F \\([^ ]*\\).*/\\1/"); '
                   '$f; printf "%%s\\n" "${COMPREPLY[@]}"' % (
                       path, " ".join("'%s'" % w for w in words), len(words) - 1,
                       "'%s'" % line, words[0]))
        env = dict(os.environ, PATH=self.bin + os.pathsep + os.environ["PATH"])
        env.pop("VORTEL_DATA", None)
        p = subprocess.run(["bash", "--norc", "--noprofile", "-c", program], cwd=self.here,
                           env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.assertEqual(p.stderr, "")
        return sorted(w for w in p.stdout.split("\n") if w)

    def test_completes_options_and_commands(self):
        cases = [
            ("vortelgen.bash-completion", ["vortelgen", "--se"], ["--seed"]),
            ("vortelgen.bash-completion", ["vortelgen-slow", "--"],
             [o for o in help_options() if o.startswith("--")]),
            ("vortelgen.bash-completion", ["vortelgen-fast", "-"], help_options()),
            ("vortelgen.bash-completion", ["vortelgen", "--seed", ""], []),
            ("vortel-data.bash-completion", ["vortel-data", ""], data_tool_commands()),
            ("vortel-data.bash-completion", ["vortel-data", "sheets", "--"],
             data_tool_options("sheets")),
            ("vortel-data.bash-completion", ["vortel-data", "print", "--paper", ""],
             ["a4", "letter"]),
            ("vortel-data.bash-completion", ["vortel-data", "print", "-"],
             data_tool_options("print") + ["-o"]),
            ("vortel-data.bash-completion", ["vortel-data", "print", "--layout", ""],
             ["cards", "form", "page"]),
            ("vortel-data.bash-completion", ["vortel-data", "sheets", "my"], ["my sheets.txt"]),
            ("vortel-data.bash-completion", ["vortel-data", "dump", "--as", ""],
             data_tool_kinds()),
            ("vortel-data.bash-completion", ["vortel-data", "sheets", "--c"], ["--csv"]),
            ("vortel-data.bash-completion", ["vortel-data", "verify", "--"],
             data_tool_options("verify")),
            ("vortel-data.bash-completion", ["vortel-data", "d"], ["dump"]),
            ("vortel-data.bash-completion", ["vortel-data", "roster", "-"],
             data_tool_options("roster") + ["-o"]),
            ("vortel-data.bash-completion", ["vortel-data", "roster", "--paper", "l"],
             ["letter"]),
            ("vortel-data.bash-completion", ["vortel-data", "dump", "--as", "c"],
             ["careers", "colonies"]),
            ("vortelgen.bash-completion", ["vortelgen", "--batch=3", "--edition", ""],
             ["extended", "rulebook"]),
            ("vortelgen.bash-completion", ["vortelgen", "--gender", "f"], ["female"]),
            ("vortelgen.bash-completion", ["vortelgen", "--gender", "=", ""], ["female", "male"]),
            ("vortelgen.bash-completion", ["vortelgen", "--edition", "=", "ex"], ["extended"]),
            ("vortelgen.bash-completion", ["vortelgen", "--homeworld", "="],
             ["core", "frontier"]),
            ("vortelgen.bash-completion", ["vortelgen", "-o", "my"], ["my sheets.txt"]),
            ("vortelgen.bash-completion", ["vortelgen", "--career", "Mar"],
             ["Marine\\ Commando"]),
            ("vortelgen.bash-completion", ["vortelgen", "--edition", "=", "extended", "--career", ""],
             extended_careers()),
        ]
        for script, words, want in cases:
            with self.subTest(words=" ".join(words)):
                self.assertEqual(self.complete(script, words), sorted(want))


# --- The examples, run ------------------------------------------------------------
#
# An example is a block whose first line is a command after the prompt "$ ".
# The lines after a command, up to the next prompt, are what it shows on a
# terminal: standard output and standard error as they come.  A line that
# ends in a backslash goes on in the next one: for a command that is the
# shell's own rule; for a line of output too long for the page the backslash
# and the next line's indentation are left out.  The blocks are README.md's
# indented code blocks, readme.txt's indented blocks and the manual pages'
# .EX/.EE blocks (their roff escapes undone).
#
# Each example runs in a folder of its own that holds the game data, as the
# folder play/ of `make run` does, with the programs of the build on PATH
# under their installed names.  The docs call that folder /home/pat, and it
# is put in its place in what a command shows; nothing else is masked, but
# for the code of a run on the terminal, which carries the day of the run
# (see test_the_take_back_example).

DOC_HOME = "/home/pat"
PROGRAMS = {"vortelgen": "vortelgen-fast", "vortelgen-fast": "vortelgen-fast",
            "vortelgen-slow": "vortelgen-slow", "vortel-data": os.path.join("tools", "vortel-data")}
MARK = "\x1e"  # ends what one command showed, in a block's output
ROFF = {"-": "-", "e": "\\", "&": "", "(dq": '"', "(aq": "'", "(ti": "~", "(ha": "^"}


def unroff(line):
    """An example line of a manual page as it reads on the page."""
    def one(m):
        if m.group(1) not in ROFF:
            raise AssertionError("an example holds the roff escape \\%s: %r" % (m.group(1), line))
        return ROFF[m.group(1)]
    return re.sub(r"\\(\(..|.)", one, line)


def indented_blocks(lines, first):
    """(line number, lines) of each block of `lines` that begins at a line
    matching `first` (its group 1 the block's indentation): the lines indented
    that far from there on, blank lines too while the block goes on after
    them, without the indentation."""
    blocks = []
    i = 0
    while i < len(lines):
        m = re.match(first, lines[i])
        if not m:
            i += 1
            continue
        indent = m.group(1)
        start, block = i, []
        while i < len(lines):
            if lines[i].startswith(indent) and lines[i].strip():
                block.append(lines[i][len(indent):])
            elif (lines[i] == "" and i + 1 < len(lines) and lines[i + 1].strip()
                  and lines[i + 1].startswith(indent)):
                block.append("")
            else:
                break
            i += 1
        blocks.append((start + 1, block))
    return blocks


def doc_examples():
    """{document name: [(line number, block lines)]}: every example of the docs."""
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        examples = {"README.md": indented_blocks(f.read().split("\n"), r"^(    )\$ ")}
    examples["readme.txt"] = indented_blocks(read_readme().decode("ascii").split("\n"),
                                             r"^( +)\$ ")
    for name, path in man_pages().items():
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        examples[name] = []
        for number, line in enumerate(lines):
            if line == ".EX":
                block = [unroff(text) for text in lines[number + 1:lines.index(".EE", number)]]
                if block and block[0].startswith("$ "):
                    examples[name].append((number + 2, block))
    return examples


def commands(block):
    """[(command, the lines it shows)] of one example."""
    found = []
    i = 0
    while i < len(block):
        line = block[i]
        while line.endswith("\\") and i + 1 < len(block):
            i += 1
            line = line + "\n" + block[i] if line.startswith("$ ") else line[:-1] + block[i].lstrip()
        if line.startswith("$ "):
            found.append((line[2:], []))
        else:
            found[-1][1].append(line)
        i += 1
    return [(command, "\n".join(shown)) for command, shown in found]


def case_name(doc, number, block):
    return "%s line %d: %s" % (doc, number, block[0][2:].split("\\")[0].strip())


class ExampleFolder:
    """A folder holding the game data and a bin/ of the build's programs,
    under their installed names, removed again at the end."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="vortel-docs-")
        self.bin = os.path.join(self.root, "bin")
        self.here = os.path.join(self.root, "play")
        os.mkdir(self.bin)
        os.mkdir(self.here)
        for name, built in PROGRAMS.items():
            os.symlink(os.path.join(harness.build_dir(), built), os.path.join(self.bin, name))
        for name in os.listdir(harness.gamedata_dir()):
            shutil.copy(os.path.join(harness.gamedata_dir(), name), self.here)
        self.env = {k: v for k, v in os.environ.items() if k != "VORTEL_DATA"}
        self.env.update(PATH=self.bin + os.pathsep + os.environ["PATH"], TERM="dumb",
                        HOME=os.path.join(self.root, "home"), LC_ALL="C.UTF-8",
                        XDG_DATA_HOME=os.path.join(self.root, "xdg-data-home"),
                        XDG_DATA_DIRS=os.path.join(self.root, "xdg-data-dirs"))

    def close(self):
        shutil.rmtree(self.root)

    def shown(self, text):
        """What a command showed, with this folder as the docs name it."""
        return text.replace(os.path.realpath(self.here), DOC_HOME)


def on_a_terminal(script, folder, timeout=120):
    """(what the bash script shows on a terminal of 80 columns, its status)."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
    p = subprocess.Popen(["bash", "--norc", "--noprofile", "-c", script], cwd=folder.here,
                         env=folder.env, stdin=subprocess.DEVNULL, stdout=slave, stderr=slave,
                         start_new_session=True)
    os.close(slave)
    out = bytearray()
    deadline = time.monotonic() + timeout
    try:
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                os.killpg(p.pid, signal.SIGKILL)
                p.wait()
                raise AssertionError("the example did not end within %d s:\n%s" % (timeout, out))
            if not select.select([master], [], [], left)[0]:
                continue
            try:
                data = os.read(master, 65536)
            except OSError:  # every writer has gone
                break
            if not data:
                break
            out += data
    finally:
        os.close(master)
    return out.decode("utf-8", "replace").replace("\r\n", "\n"), p.wait()


def run_example(folder, steps):
    """[(what each command showed, its status)], the commands run one after
    the other in one shell (so that `echo $?` tells the status before)."""
    statuses = os.path.join(folder.root, "statuses")
    open(statuses, "w").close()
    script = ["example_status=0"]
    for command, _ in steps:
        script += ["printf '%s'; (exit $example_status)" % MARK, command,
                   "example_status=$?; echo $example_status >> %s" % shlex.quote(statuses)]
    out, _ = on_a_terminal("\n".join(script), folder)
    with open(statuses) as f:
        codes = [int(line) for line in f]
    shown = [folder.shown(part) for part in out.split(MARK)[1:]]
    return [(s[:-1] if s.endswith("\n") else s, c) for s, c in zip(shown, codes)]


def is_on_the_terminal(command):
    return "--take-back" in command


def without_code(line):
    """A line after a run with its character code left out."""
    return re.sub(r"code [A-Za-z0-9_-]+,", "code ...,", line)


class Examples(unittest.TestCase):

    maxDiff = None

    def check_examples(self, doc):
        examples = doc_examples()[doc]
        self.assertTrue(examples, "%s has no example" % doc)
        for number, block in examples:
            steps = commands(block)
            if any(is_on_the_terminal(c) for c, _ in steps):
                continue  # test_the_take_back_example
            with self.subTest(case_name(doc, number, block)):
                folder = ExampleFolder()
                try:
                    ran = run_example(folder, steps)
                finally:
                    folder.close()
                self.assertEqual(len(ran), len(steps), ran)
                for i, ((command, want), (got, status)) in enumerate(zip(steps, ran)):
                    where = "%s line %d: $ %s" % (doc, number, command)
                    self.assertEqual(got, want, where)
                    # A failure is shown as one: the next command tells its status.
                    if status != 0:
                        self.assertTrue(i + 1 < len(steps) and steps[i + 1][0] == "echo $?",
                                        "%s ends with status %d" % (where, status))

    def test_readme_md_examples(self):
        self.check_examples("README.md")

    def test_readme_txt_examples(self):
        self.check_examples("readme.txt")

    def test_vortelgen_6_examples(self):
        self.check_examples("vortelgen.6")

    def test_vortel_data_1_examples(self):
        self.check_examples("vortel-data.1")

    def test_the_take_back_example(self):
        # --take-back hands the run to the terminal at the character's name,
        # the code's last answer: it is typed as the line the example shows
        # names it, and the rest answered with Enter.  A run on the terminal
        # is dated by the day it is made, and so is its code: that one word
        # is left out of the comparison (the code the example shows is
        # replayed in test_every_code_replays).
        found = 0
        for doc, examples in doc_examples().items():
            for number, block in examples:
                steps = commands(block)
                if not any(is_on_the_terminal(c) for c, _ in steps):
                    continue
                found += 1
                with self.subTest(case_name(doc, number, block)):
                    self.assertEqual(len(steps), 1, block)
                    command, want = steps[0]
                    words = shlex.split(command.replace("\\\n", ""))
                    self.assertEqual(words[0], "vortelgen")
                    name = re.match(r"vortelgen: (.+) appended to ", want)
                    self.assertIsNotNone(name, want)
                    folder = ExampleFolder()
                    try:
                        with harness.Run(args=words[1:], binary=os.path.join(folder.bin, "vortelgen"),
                                         rows=25) as r:
                            r.wait_for("Character's Name")
                            r.type(name.group(1))
                            r.keys("Enter")
                            r.answer_until(None)
                            self.assertEqual(r.wait_exit(), 0, r.stderr())
                            r.wait_for("vortelgen-e2e: exited")
                            got = [line for line in r.joined_text().split("\n")
                                   if line.startswith("vortelgen: ")]
                            got = [line.replace(os.path.realpath(r.cwd), DOC_HOME) for line in got]
                    finally:
                        folder.close()
                    self.assertEqual(without_code("\n".join(got)), without_code(want),
                                     "%s line %d" % (doc, number))
        self.assertGreaterEqual(found, 2, "README.md and readme.txt show --take-back")

    def test_every_code_replays(self):
        # Every character code the docs show, in an example or in the text, is
        # one the program makes again from the shipped data; a line after a
        # run names its character and seed as the code's replay does.
        codes = {}
        for doc, text in doc_texts().items():
            text = re.sub(r"\\\n\s*", "", text)  # lines broken for the page
            found = set()
            for m in re.finditer(r"(?:--replay[ =]|\"code\":\"|, code )([A-Za-z0-9_-]{20,})", text):
                found.add(m.group(1))
            for m in re.finditer(r"vortelgen: (.+?) appended to \S+ \((?:page \d+, )?dice seed (\d+), "
                                 r"code ([A-Za-z0-9_-]+), \d+ answers\)", text):
                codes.setdefault(m.group(3), set()).add((m.group(1), m.group(2)))
            if doc != "vortel-data.1":  # the page of the data tool shows none
                with self.subTest(doc=doc):
                    self.assertTrue(found, "%s shows no character code" % doc)
            for code in found:
                codes.setdefault(code, set())
        for code, lines in sorted(codes.items()):
            with self.subTest(code=code):
                folder = ExampleFolder()
                try:
                    p = harness.run_plain(["--replay", code, "-o", "again.txt"], cwd=folder.here,
                                          env={"XDG_DATA_HOME": folder.env["XDG_DATA_HOME"],
                                               "XDG_DATA_DIRS": folder.env["XDG_DATA_DIRS"]})
                finally:
                    folder.close()
                self.assertEqual((p.returncode, p.stderr), (0, ""))
                m = re.match(r"vortelgen-fast: (.+) appended to \S+ \(page 1, dice seed (\d+), code (\S+), \d+ answers\)$",
                             p.stdout)
                self.assertIsNotNone(m, p.stdout)
                self.assertEqual(m.group(3), code)
                for line in lines:
                    self.assertEqual((m.group(1), m.group(2)), line)


def doc_texts():
    """The docs as they read: README.md, readme.txt and the manual pages (the
    escapes of their examples undone)."""
    texts = {}
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        texts["README.md"] = f.read()
    texts["readme.txt"] = read_readme().decode("ascii")
    for name, path in man_pages().items():
        with open(path, encoding="utf-8") as f:
            texts[name] = f.read().replace("\\-", "-").replace("\\e", "\\")
    return texts


class BuildTree(unittest.TestCase):

    def test_the_docs_say_where_the_build_puts_the_programs(self):
        # Every path of a build tree that README.md or readme.txt names
        # (build/...) is where the build put it, vortel-data's among them.
        for doc in ("README.md", "readme.txt"):
            text = doc_texts()[doc]
            paths = set(re.findall(r"(?<![\w/-])build/([\w.-]+(?:/[\w.-]+)*)", text))
            with self.subTest(doc=doc):
                self.assertIn("tools/vortel-data", paths)
                for path in sorted(paths):
                    self.assertTrue(os.path.exists(os.path.join(harness.build_dir(), path)),
                                    "%s names build/%s, which the build does not make" % (doc, path))


if __name__ == "__main__":
    unittest.main(verbosity=2)
