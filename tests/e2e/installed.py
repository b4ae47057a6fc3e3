"""What an installation of vortelgen holds, and a run of an installed program.

Shared by the install test (make install into a temporary prefix) and the
package test (the .deb unpacked into a temporary root)."""

import os
import subprocess
import tempfile

import harness

SOURCE_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                           "..", ".."))
DATA_FILES = ["SKILLS.DAT", "SKILLSX.DAT", "CAREERS.DAT", "CAREERSX.DAT",
              "LANGS.DAT", "CLNYLIST.DAT", "EARTHNAT.DAT", "NAMES.DAT"]
SOURCES = ["skills.toml", "careers.toml", "languages.toml", "nations.toml",
           "colonies.toml", "names.toml"]
MAN_PAGES = ["share/man/man6/vortelgen.6.gz", "share/man/man1/vortel-data.1.gz"]


def layout(games, debian):
    """Every file and link below the prefix: path -> link target (None for a file)."""
    files = {
        games + "/vortelgen": "vortelgen-fast",
        games + "/vortelgen-fast": None,
        games + "/vortelgen-slow": None,
        games + "/vortel-data": None,
        "share/man/man6/vortelgen.6.gz": None,
        "share/man/man6/vortelgen-fast.6.gz": "vortelgen.6.gz",
        "share/man/man6/vortelgen-slow.6.gz": "vortelgen.6.gz",
        "share/man/man1/vortel-data.1.gz": None,
        "share/bash-completion/completions/vortelgen": None,
        "share/bash-completion/completions/vortelgen-fast": "vortelgen",
        "share/bash-completion/completions/vortelgen-slow": "vortelgen",
        "share/bash-completion/completions/vortel-data": None,
        "share/doc/vortelgen/readme.txt": None,
        "share/doc/vortelgen/data-format.md": None,
        "share/doc/vortelgen/character.schema.json": None,
    }
    for name in DATA_FILES:
        files["share/vortelgen/" + name] = None
    for name in SOURCES:
        files["share/doc/vortelgen/examples/data/" + name] = None
    if debian:
        files["share/doc/vortelgen/copyright"] = None
        files["share/doc/vortelgen/changelog.Debian.gz"] = None
    else:
        files["share/doc/vortelgen/LICENSE"] = None
    return files


def tree(root):
    """The files and links below root, as layout() gives them."""
    found = {}
    for top, dirs, names in os.walk(root):
        for name in names + [d for d in dirs if os.path.islink(os.path.join(top, d))]:
            path = os.path.join(top, name)
            rel = os.path.relpath(path, root)
            found[rel] = os.readlink(path) if os.path.islink(path) else None
    return found


def make(test, *args, timeout=600):
    """make in the source tree, as a user types it (not as a sub-make of the
    make that runs the tests)."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "MAKEOVERRIDES", "DESTDIR")}
    jobs = str(max(2, (os.cpu_count() or 2) // 2))
    p = subprocess.run(["make", "-C", SOURCE_DIR, "--no-print-directory", "JOBS=" + jobs]
                       + list(args), env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                       timeout=timeout)
    test.assertEqual(p.returncode, 0, "make %s failed:\n%s" % (" ".join(args), p.stdout[-4000:]))
    return p.stdout


def assert_man_pages_render(test, root):
    for page in MAN_PAGES + ["share/man/man6/vortelgen-fast.6.gz"]:
        p = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", os.path.join(root, page)],
                           env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"),
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        test.assertEqual((p.returncode, p.stderr), (0, ""), page)
        test.assertIn("SYNOPSIS", p.stdout, page)


def assert_runs_from_empty_folder(test, program, env):
    """The installed program, started in an empty folder away from the build
    tree, finds the installed game data by itself and saves a character
    there.  `env` adds to an environment in which no user data folder and
    no system data folder holds the data."""
    with tempfile.TemporaryDirectory(prefix="vg-nodata-") as nowhere:
        env = dict({"XDG_DATA_HOME": os.path.join(nowhere, "home"),
                    "XDG_DATA_DIRS": os.path.join(nowhere, "system")}, **env)
        with harness.Run(args=["--seed", "5"], binary=program, data=False, env=env,
                         unset=["VORTEL_DATA"]) as r:
            test.assertEqual(os.listdir(r.cwd), [])
            screen = r.wait_for("Press enter/return key to continue.")
            test.assertIn("FAST", screen[0])
            r.answer_until(None)
            test.assertEqual(r.wait_exit(), 0, r.stderr())
            test.assertEqual(r.stderr(), "")
            saved = os.path.join(r.cwd, "VRTLCHAR.TXT")
            with open(saved, "rb") as f:
                lines = f.read().split(b"\r\n")
            test.assertEqual(len(lines), 67)  # 66 lines, each ended by CR LF
            test.assertEqual(lines[-1], b"")
            # The line after the run names the file, under the plain name (it
            # may wrap on the 80-column pane: compared without white space).
            text = "".join(r.text().split())
            test.assertIn("\nvortelgen: ", r.text())
            test.assertIn("appendedto%s(page1,diceseed5,code" % saved, text)
