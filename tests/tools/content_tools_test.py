#!/usr/bin/env python3
"""The content tools and content/ agree: each tools/make_*.py is run into a temporary folder of its
own and every file it writes must be byte for byte the one in content/. The tools may use the
Python standard library and each other only. Exit status 0 when all agree.

    content_tools_test.py [make_NAME.py ...]   (the tools named, or every one)"""
import ast
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
TOOLS = os.path.join(SOURCE, "tools")
CONTENT = os.path.join(SOURCE, "content")


def foreign_imports(path, local):
    """Modules a tool imports that are neither the standard library's nor another tool."""
    with open(path) as f:
        tree = ast.parse(f.read(), path)
    names = set()
    for node in ast.walk(tree):
        if isinstance(node, ast.Import):
            names.update(a.name.split(".")[0] for a in node.names)
        elif isinstance(node, ast.ImportFrom) and node.module and not node.level:
            names.add(node.module.split(".")[0])
    return sorted(n for n in names if n not in sys.stdlib_module_names and n not in local)


def check(script, local, tmp):
    """The failures of one tool: foreign imports, a failed run, files unlike content/'s."""
    failures = []
    bad = foreign_imports(os.path.join(TOOLS, script), local)
    if bad:
        failures.append(f"{script} imports {', '.join(bad)}: the tools use the standard library only")
    out = os.path.join(tmp, script[:-3])
    run = subprocess.run([sys.executable, os.path.join(TOOLS, script), out], stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE)
    if run.returncode:
        return failures + [f"{script} failed ({run.returncode}):\n{run.stderr.decode(errors='replace')}"]
    written = [os.path.relpath(os.path.join(d, f), out) for d, _, fs in os.walk(out) for f in fs]
    if not written:
        failures.append(f"{script} wrote nothing into the folder it was given")
    for rel in sorted(written):
        mine = os.path.join(CONTENT, rel)
        if not os.path.isfile(mine):
            failures.append(f"{script} writes {rel}, which content/ does not have")
            continue
        with open(os.path.join(out, rel), "rb") as a, open(mine, "rb") as b:
            if a.read() != b.read():
                failures.append(f"{script} writes content/{rel} differently: run it again or mend it")
    print(f"{script}: {len(written)} files")
    return failures


def main():
    scripts = sys.argv[1:] or sorted(f for f in os.listdir(TOOLS) if f.startswith("make_") and f.endswith(".py"))
    local = {f[:-3] for f in os.listdir(TOOLS) if f.endswith(".py")}
    failures = []
    with tempfile.TemporaryDirectory(prefix="lanesplit_tools_") as tmp:
        for script in scripts:
            if not os.path.isfile(os.path.join(TOOLS, script)):
                failures.append(f"no tool {script}")
                continue
            failures += check(script, local, tmp)
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
