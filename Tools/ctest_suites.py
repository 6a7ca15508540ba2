#!/usr/bin/env python3
"""Registers a GoogleTest binary with ctest one entry per test suite.

Each entry runs the binary on one suite (`--gtest_filter=Suite.*`), so a run starts one process
per suite instead of one per test: the binaries take longer to start (shared libraries, their
static registrations) than most of their tests take to run. The entries are named
"<binary>:<suite>", so `ctest -R <suite>` still finds them.

Usage: ctest_suites.py <binary> <output .cmake> <timeout seconds> [VAR=value ...]
The VAR=value pairs are the entries' environment, and the environment the listing runs in.
"""
import os
import subprocess
import sys


def suites_of(binary, env):
    listing = subprocess.run([binary, "--gtest_list_tests"], env=env, check=True, timeout=120,
                             stdout=subprocess.PIPE, universal_newlines=True).stdout
    suites = []
    for line in listing.splitlines():
        # Suite lines start in column 0 and end in "." (a typed or parameterised suite adds
        # "  # TypeParam = ..." or "  # GetParam() = ..." after it); test lines are indented.
        if not line or line[0].isspace():
            continue
        name = line.split("#", 1)[0].strip()
        if not name.endswith("."):
            raise SystemExit("%s: unexpected line in the test list: %r" % (binary, line))
        name = name[:-1]
        if name not in suites:
            suites.append(name)
    return suites


def cmake_quote(text, keep_list=False):
    """A CMake quoted argument; with keep_list its semicolons still part it into a list."""
    text = text.replace("\\", "\\\\").replace('"', '\\"').replace("$", "\\$")
    return '"' + (text if keep_list else text.replace(";", "\\;")) + '"'


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    binary, output, timeout = sys.argv[1], sys.argv[2], sys.argv[3]
    variables = sys.argv[4:]
    env = dict(os.environ)
    for pair in variables:
        key, _, value = pair.partition("=")
        env[key] = value
    suites = suites_of(binary, env)
    if not suites:
        raise SystemExit("%s lists no tests" % binary)
    stem = os.path.basename(binary)
    environment = cmake_quote(";".join(variables), keep_list=True)
    lines = ["# Written by Tools/ctest_suites.py from %s --gtest_list_tests." % stem]
    for suite in suites:
        name = cmake_quote("%s:%s" % (stem, suite))
        lines.append("add_test(%s %s %s)" % (name, cmake_quote(binary), cmake_quote("--gtest_filter=%s.*" % suite)))
        lines.append("set_tests_properties(%s PROPERTIES ENVIRONMENT %s TIMEOUT %s)"
                     % (name, environment, timeout))
    temporary = output + ".new"
    with open(temporary, "w") as out:
        out.write("\n".join(lines) + "\n")
    os.replace(temporary, output)


if __name__ == "__main__":
    main()
