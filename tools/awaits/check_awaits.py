#!/usr/bin/env python3
"""Finds temporaries that GCC 12 destroys twice in a coroutine.

GCC 12 runs the destructor of a lambda (or a braced aggregate) made inside a
co_await expression twice: once when the expression ends and once when the
frame is torn down. A lambda that captures only `this` or references has
nothing to destroy; one that captures a QString, a QPointer, a shared
pointer or any other value by copy releases it twice, which corrupts its
reference count. The remedy is to name the lambda first and await the call
made with it.

Reads every C++ source under the folders given and prints each awaited
expression that builds a lambda capturing by copy, as "file:line: what",
then exits 1.

Usage: check_awaits.py DIR...   (default: src and tests of this checkout)
"""

import os
import re
import sys

SOURCE_ENDINGS = (".h", ".cpp")
LAMBDA = re.compile(r"\[([^\[\]]*)\]\s*(\([^()]*\))?\s*(mutable\s*)?(->[^{;]*)?\{")


def without_comments_and_strings(text):
    """Blanks comments, string and character literals, keeping line breaks."""
    pattern = re.compile(
        r'//[^\n]*|/\*.*?\*/|R"([^(]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
        re.S,
    )
    return pattern.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def awaited_expressions(code):
    """Yields (offset, text) of each co_await operand, up to its statement's end."""
    for match in re.finditer(r"\bco_await\b", code):
        depth = 0
        end = match.end()
        while end < len(code):
            char = code[end]
            if char in "([{":
                depth += 1
            elif char in ")]}":
                if depth == 0:
                    break
                depth -= 1
            elif char == ";" and depth == 0:
                break
            end += 1
        yield match.start(), code[match.end() : end]


def copied_captures(capture_list):
    captures = [c.strip() for c in capture_list.split(",") if c.strip()]
    return [c for c in captures if c != "this" and not c.startswith("&")]


def check_file(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        code = without_comments_and_strings(source.read())
    faults = []
    for offset, expression in awaited_expressions(code):
        for found in LAMBDA.finditer(expression):
            copied = copied_captures(found.group(1))
            if copied:
                line = code.count("\n", 0, offset) + 1
                faults.append(
                    f"{path}:{line}: a lambda capturing {', '.join(copied)} inside co_await;"
                    " name it first"
                )
    return faults


def main(arguments):
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folders = arguments or [os.path.join(root, "src"), os.path.join(root, "tests")]
    faults = []
    for folder in folders:
        for directory, _, files in os.walk(folder):
            for name in sorted(files):
                if name.endswith(SOURCE_ENDINGS):
                    faults += check_file(os.path.join(directory, name))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
