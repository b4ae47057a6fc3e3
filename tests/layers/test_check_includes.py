"""check_includes.py on small trees of its own, with the real layers.txt."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "check_includes.py")


def check(files):
    """Runs the check on a tree of `files` (path: text); its status and output."""
    with tempfile.TemporaryDirectory(prefix="check_includes.") as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        run = subprocess.run([sys.executable, "-B", SCRIPT, root], capture_output=True, text=True)
    return run.returncode, run.stdout


# A tree with a file in each of a few layers, each including only below it.
GOOD = {
    "base/pstring.h": "#pragma once\n#include <string>\n",
    "console/console.h": '#pragma once\n#include "base/pstring.h"\n',
    "terminal/backend.cpp": '#include "console/console.h"\n#include <curses.h>\n',
    "app/core/record.h": '#pragma once\n#include "base/pstring.h"\n',
    "app/data/game_data.h": '#pragma once\n#include "app/core/record.h"\n',
    "app/sheet/filing.h": '#pragma once\n#include "app/data/game_data.h"\n#include "console/console.h"\n',
    "app/sheet/filing.cpp": '#include "app/sheet/filing.h"\n',
    "programs/main.cpp": '#include "app/sheet/filing.h"\n#include "terminal/backend.cpp"\n',
    "tests/unit/helper.h": "#pragma once\n",
    "tests/unit/filing_test.cpp": '#include "helper.h"\n#include "app/sheet/filing.h"\n',
}


class CheckIncludes(unittest.TestCase):
    def test_a_tree_that_keeps_the_order_passes(self):
        self.assertEqual(check(GOOD), (0, ""))

    def test_each_include_against_the_order_is_named_with_its_file_and_line(self):
        cases = [
            ("a lower layer including a higher one",
             "app/data/game_data.h", '#pragma once\n#include "app/core/record.h"\n#include "app/sheet/filing.h"\n',
             'app/data/game_data.h:3: #include "app/sheet/filing.h": app/sheet/filing.h (sheet) is above '
             "app/data/game_data.h (data)"),
            ("the foundation including a stage",
             "app/core/record.h", '#pragma once\n#include "app/data/game_data.h"\n',
             'app/core/record.h:2: #include "app/data/game_data.h": app/data/game_data.h (data) is above '
             "app/core/record.h (core)"),
            ("the rules including the terminal",
             "app/sheet/filing.cpp", '#include "app/sheet/filing.h"\n#include "terminal/backend.cpp"\n',
             'app/sheet/filing.cpp:2: #include "terminal/backend.cpp": terminal/backend.cpp (terminal) is '
             "aside, not used by app/sheet/filing.cpp (sheet)"),
            ("curses outside the terminal",
             "console/console.h", '#pragma once\n#include <ncursesw/curses.h>\n',
             "console/console.h:2: #include <ncursesw/curses.h>: only "
             "terminal, tests/unit/terminal_backend_test.cpp may include it"),
            ("an include of a file the tree lacks",
             "app/sheet/filing.cpp", '#include "app/sheet/filing.h"\n#include "app/run/steps.h"\n',
             'app/sheet/filing.cpp:2: #include "app/run/steps.h": no such file in the tree'),
        ]
        for description, path, text, fault in cases:
            with self.subTest(description):
                status, output = check(dict(GOOD, **{path: text}))
                self.assertEqual(status, 1)
                self.assertEqual(output, fault + "\n")

    def test_a_file_in_no_layer_is_named(self):
        status, output = check(dict(GOOD, **{"app/extra/loose.h": "#pragma once\n"}))
        self.assertEqual(status, 1)
        self.assertIn("app/extra/loose.h:1: in no layer", output)

    def test_a_relative_include_is_judged_by_the_file_it_reaches(self):
        # tests/unit/helper.h of GOOD is found beside its includer; so is this one.
        status, output = check(dict(GOOD, **{"app/core/dice.h": '#pragma once\n#include "../sheet/filing.h"\n'}))
        self.assertEqual(status, 1)
        self.assertEqual(output, 'app/core/dice.h:2: #include "../sheet/filing.h": app/sheet/filing.h (sheet) '
                                 "is above app/core/dice.h (core)\n")


if __name__ == "__main__":
    unittest.main()
