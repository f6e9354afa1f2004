#!/usr/bin/env python3
"""The layer check: the real tree passes, and a wrong arrow fails naming file,
line and both folders."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CHECK = os.path.join(ROOT, "tools", "layers", "check_layers.py")

TABLE = """\
layer ffi
layer model
layer controls
features alpha beta gamma
layer shell main.cpp

alpha -> beta
"""


def run(src):
    done = subprocess.run([sys.executable, CHECK, src], capture_output=True, text=True)
    return done.returncode, done.stderr


def tree(files, table=TABLE):
    """A small src/ folder: the table and sources of a few lines each."""
    folder = tempfile.TemporaryDirectory()
    with open(os.path.join(folder.name, "layers.txt"), "w") as out:
        out.write(table)
    for path, text in files.items():
        full = os.path.join(folder.name, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as out:
            out.write(text)
    return folder


class LayerCheck(unittest.TestCase):
    def test_the_application_keeps_its_layers(self):
        code, errors = run(os.path.join(ROOT, "src"))
        self.assertEqual(code, 0, errors)

    def test_allowed_includes(self):
        cases = {
            "downward": {"controls/Button.cpp": '#include "model/User.h"\n'},
            "own folder": {"controls/Button.cpp": '#include "controls/Button.h"\n'},
            "a feature's dialogs folder": {
                "alpha/dialogs/Ask.cpp": '#include "alpha/Page.h"\n#include "controls/B.h"\n'},
            "along the written arrow": {"alpha/Page.cpp": '#include "beta/Form.h"\n'},
            "system and generated headers": {
                "model/User.cpp": '#include <QWidget>\n#include "moc_User.cpp"\n'},
            "the executable at the top": {"main.cpp": '#include "shell/Window.h"\n'},
        }
        for name, files in cases.items():
            with self.subTest(name), tree(files) as src:
                code, errors = run(src)
                self.assertEqual(code, 0, errors)

    def test_wrong_arrows_fail_naming_file_line_and_folders(self):
        cases = {
            "upward": ({"controls/Button.cpp": '// a button\n\n#include "shell/Page.h"\n'},
                       "controls/Button.cpp:3: controls includes shell (shell/Page.h), "
                       "a higher layer"),
            "from a feature's dialogs upward": (
                {"beta/dialogs/Ask.h": '#pragma once\n#include "shell/Page.h"\n'},
                "beta/dialogs/Ask.h:2: beta includes shell"),
            "against the written arrow": (
                {"beta/Form.cpp": '#include "alpha/Page.h"\n'},
                "beta/Form.cpp:1: beta includes alpha (alpha/Page.h), but the table "
                "lets beta use only no other feature"),
            "between features with no arrow": (
                {"alpha/Page.cpp": '#include "gamma/List.h"\n'},
                "alpha/Page.cpp:1: alpha includes gamma (gamma/List.h), but the table "
                "lets alpha use only beta"),
            "a folder in no layer": ({"extra/Thing.cpp": "\n"},
                                     "the folder extra stands in no layer"),
        }
        for name, (files, expected) in cases.items():
            with self.subTest(name), tree(files) as src:
                code, errors = run(src)
                self.assertEqual(code, 1, errors)
                self.assertIn(expected, errors)

    def test_a_broken_table_is_refused(self):
        cases = {
            "arrows in a circle": TABLE + "beta -> gamma\ngamma -> alpha\n",
            "a folder in two layers": TABLE + "layer model\n",
            "an arrow from no feature": TABLE + "shell -> alpha\n",
            "a line of no kind": TABLE + "controls above model\n",
        }
        for name, table in cases.items():
            with self.subTest(name), tree({}, table) as src:
                code, errors = run(src)
                self.assertEqual(code, 2, errors)
                self.assertIn("layer check:", errors)


if __name__ == "__main__":
    unittest.main(verbosity=2)
