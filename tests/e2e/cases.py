"""Lists the end-to-end test cases, one a line, for CTest to register each
on its own (python3 cases.py test_a.py test_b.py ...): a test method as
module.Class.test_name, or a whole class when its cases share a fixture
made once for the class (setUpClass)."""

import os
import sys
import unittest


def cases(module_name):
    suite = unittest.defaultTestLoader.loadTestsFromName(module_name)
    seen = []

    def walk(s):
        for t in s:
            if isinstance(t, unittest.TestSuite):
                walk(t)
                continue
            cls = type(t)
            if "setUpClass" in vars(cls):
                name = "%s.%s" % (module_name, cls.__name__)
            else:
                name = "%s.%s.%s" % (module_name, cls.__name__, t._testMethodName)
            if name not in seen:
                seen.append(name)

    walk(suite)
    return seen


def main():
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    for path in sys.argv[1:]:
        for name in cases(os.path.splitext(os.path.basename(path))[0]):
            print(name)


if __name__ == "__main__":
    main()
