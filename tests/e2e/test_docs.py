"""readme.txt, the manual pages and the bash completion agree with the
programs and with the shipped data."""

import os
import re
import shutil
import subprocess
import tempfile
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
        options |= set(re.findall(r"--[a-z]+", line))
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
            ("vortel-data.bash-completion", ["vortel-data", "sheets", "my"], ["my sheets.txt"]),
            ("vortel-data.bash-completion", ["vortel-data", "dump", "--as", ""],
             data_tool_kinds()),
            ("vortel-data.bash-completion", ["vortel-data", "sheets", "--c"], ["--csv"]),
            ("vortel-data.bash-completion", ["vortel-data", "verify", "--"],
             data_tool_options("verify")),
            ("vortel-data.bash-completion", ["vortel-data", "d"], ["dump"]),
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


if __name__ == "__main__":
    unittest.main(verbosity=2)
