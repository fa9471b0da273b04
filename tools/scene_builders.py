"""Small helpers shared by the content tools: scene objects and references in the scene format, and
where a tool writes. Every tool takes the content folder to write into as its only argument (by
default this checkout's content/), so a test can run it into a temporary folder and compare."""
import json
import os
import sys

CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))


def out_folder():
    """The content folder named on the command line, or this checkout's."""
    return os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else CONTENT


def write_json(out, rel, data):
    path = os.path.join(out, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def write_bytes(out, rel, data):
    path = os.path.join(out, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def obj(name, components=None, children=None, **props):
    o = {"name": name}
    o.update(props)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def ref(i):
    return {"ref": i}
