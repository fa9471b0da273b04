#!/usr/bin/env python3
"""Writes what the front end draws from the bike templates: the garage's display models
(templates/bikes/display0.json .. display9.json, the bikes with everything but their visuals taken
off; the menu and start scenes place them) and the pictures of the ten bikes for the ride's bike
panel (ui/bikes/bikeN.png). The scenes themselves are edited by hand. Python standard library only;
run it again after tools/make_ride_content.py when the bikes change:
    python3 tools/make_front_content.py [CONTENT_FOLDER]
"""
import copy
import math
import struct
import zlib

import make_ride_content as ride
from scene_builders import out_folder, write_bytes, write_json

VISUALS = {"MeshFilter", "MeshRenderer"}


def display_model(n):
    """Bike n's visual tree: the template without body, colliders, controller or sound."""
    src = copy.deepcopy(ride.bike(n)["objects"][0])
    # the controller puts the wheel visuals on the wheels at run time; a display model has no
    # controller, so they go there now
    by_name = {c["name"]: c for c in src.get("children", [])}
    for wheel in ("FrontWheel", "RearWheel"):
        if wheel in by_name and wheel + "Visual" in by_name:
            by_name[wheel + "Visual"]["position"] = list(by_name[wheel].get("position", [0, 0, 0]))

    def strip(o):
        o["components"] = [c for c in o.get("components", []) if c["type"] in VISUALS]
        if not o["components"]:
            del o["components"]
        o["children"] = [strip(c) for c in o.get("children", [])]
        o["children"] = [c for c in o["children"] if c.get("components") or c.get("children")]
        if not o["children"]:
            del o["children"]
        for k in ("id", "tag", "layer"):
            o.pop(k, None)
        return o

    # wheels stand on the stand: their visuals sit at the wheel colliders' height
    return strip(src)


# ---------------------------------------------------------------------------------------------
# pictures of the bikes for the ride's bike panel: each template's visuals drawn from its right
# side (orthographic), far parts first, into a PNG


def _rot(deg):
    x, y, z = (math.radians(a) for a in deg)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]
    return _mul(_mul(ry, rx), rz)


def _mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def _apply(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


def _shape_points(shape):
    if shape == "box":
        return [[x, y, z] for x in (-0.5, 0.5) for y in (-0.5, 0.5) for z in (-0.5, 0.5)]
    if shape == "cylinder":
        ring = [(0.5 * math.sin(2 * math.pi * i / 20), 0.5 * math.cos(2 * math.pi * i / 20)) for i in range(20)]
        return [[a, y, b] for a, b in ring for y in (-1, 1)]
    pts = []
    for i in range(1, 8):
        t = math.pi * i / 8
        for j in range(16):
            p = 2 * math.pi * j / 16
            pts.append([0.5 * math.sin(t) * math.cos(p), 0.5 * math.cos(t), 0.5 * math.sin(t) * math.sin(p)])
    return pts + [[0, 0.5, 0], [0, -0.5, 0]]


def _hull(points):
    pts = sorted(set(points))
    if len(pts) < 3:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def _parts(o, rot=None, pos=(0, 0, 0), scl=(1, 1, 1), out=None):
    rot = rot or [[1, 0, 0], [0, 1, 0], [0, 0, 1]]
    out = [] if out is None else out
    lp = o.get("position", [0, 0, 0])
    p = [pos[i] + v for i, v in enumerate(_apply(rot, [lp[k] * scl[k] for k in range(3)]))]
    r = _mul(rot, _rot(o.get("rotation", [0, 0, 0])))
    s = [scl[k] * o.get("scale", [1, 1, 1])[k] for k in range(3)]
    comps = {c["type"]: c for c in o.get("components", [])}
    if "MeshFilter" in comps and "MeshRenderer" in comps:
        world = [[p[i] + v for i, v in enumerate(_apply(r, [q[k] * s[k] for k in range(3)]))]
                 for q in _shape_points(comps["MeshFilter"]["mesh"])]
        out.append((sum(w[0] for w in world) / len(world), world, comps["MeshRenderer"]["materials"][0]["color"]))
    for c in o.get("children", []):
        _parts(c, r, p, s, out)
    return out


def _png(width, height, rgba):
    rows = b"".join(b"\x00" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def bike_picture(n, width=360, height=200, ss=2):
    model = display_model(n)
    parts = sorted(_parts(model), key=lambda t: t[0])  # far (left) side first, seen from +x
    W, H = width * ss, height * ss
    buf = [[0.0, 0.0, 0.0, 0.0] for _ in range(W * H)]
    scale = H / 2.0  # 2 m of bike fill the height
    ox, oy = W / 2, H * 0.9

    def to_screen(w):
        return (ox + w[2] * scale, oy - w[1] * scale)
    xs = [w[0] for _, pts, _ in parts for w in pts]
    near, far = max(xs), min(xs)
    for depth, pts, color in parts:
        poly = _hull([to_screen(w) for w in pts])
        if len(poly) < 3:
            continue
        shade = 0.7 + 0.3 * ((depth - far) / (near - far + 1e-6))
        col = [min(1.0, color[k] * shade) for k in range(3)] + [1.0]
        y0, y1 = max(0, int(min(q[1] for q in poly))), min(H - 1, int(max(q[1] for q in poly)) + 1)
        for y in range(y0, y1 + 1):
            yc = y + 0.5
            xs_hit = []
            for i in range(len(poly)):
                (ax, ay), (bx, by) = poly[i], poly[(i + 1) % len(poly)]
                if (ay <= yc < by) or (by <= yc < ay):
                    xs_hit.append(ax + (yc - ay) * (bx - ax) / (by - ay))
            if len(xs_hit) < 2:
                continue
            for x in range(max(0, int(min(xs_hit) + 0.5)), min(W, int(max(xs_hit) + 0.5))):
                buf[y * W + x] = col
    out = bytearray(width * height * 4)
    for y in range(height):
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for dy in range(ss):
                for dx in range(ss):
                    px = buf[(y * ss + dy) * W + x * ss + dx]
                    for k in range(3):
                        acc[k] += px[k] * px[3]
                    acc[3] += px[3]
            a = acc[3] / (ss * ss)
            i = (y * width + x) * 4
            if acc[3] > 0:
                for k in range(3):
                    out[i + k] = int(255 * acc[k] / acc[3] + 0.5)
            out[i + 3] = int(255 * a + 0.5)
    return _png(width, height, out)


def display_template(n):
    m = display_model(n)
    m["name"] = f"Display {n}"
    return {"objects": [m]}


def main():
    out = out_folder()
    for n in range(10):
        write_bytes(out, f"ui/bikes/bike{n}.png", bike_picture(n))
        write_json(out, f"templates/bikes/display{n}.json", display_template(n))


if __name__ == "__main__":
    main()
