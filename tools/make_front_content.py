#!/usr/bin/env python3
"""Writes the front end's content: the pictures of the ten bikes for the ride's bike panel
(content/ui/bikes/bikeN.png, drawn from the bike templates), the menu scene with the garage (content/scenes/menu.json)
and the title screen of the start scene (content/scenes/start.json, whose ad manager, analytics,
tracking and consent objects are kept as they are). The garage's display models are the ride's
bike templates with everything but their visuals taken off. Python standard library only; run
it again after a change (after tools/make_ride_content.py when the bikes change).
"""
import copy
import json
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_ride_content as ride  # noqa: E402  (the bikes and the UI builders)

ROOT = ride.ROOT
C = [0.5, 0.5]
SKY = [0.55, 0.75, 0.95, 1]
ACCENT = (0.95, 0.45, 0.08, 0.9)
DARK = (0.08, 0.09, 0.12, 0.85)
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

    m = strip(src)
    m["name"] = f"DummyCar{n}"
    m["id"] = f"dummy{n}"
    if n:
        m["active"] = False
    # wheels stand on the stand: their visuals sit at the wheel colliders' height
    return m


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
    model.pop("active", None)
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


def call(target, op, arg=None):
    c = {"target": ride.ref(target), "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def show(target, on):
    return call(target, "SetActive", on)


def btn(name, caption, pos, size, click, oid=None, color=DARK, fsize=22, anchor=C, children=None):
    return ride.button(name, caption, anchor, pos, size, click, color=color, oid=oid, fsize=fsize,
                       children=children)


def bar(name, pos, size, fill_id, color=(0.2, 0.75, 1, 1), amount=1.0):
    return ride.obj(name, [ride.rect(C, pos, size), ride.image([0.2, 0.2, 0.25, 0.9])], [
        ride.obj("Fill", [ride.stretch(), ride.image(list(color), imageType="Filled", fillMethod="Horizontal",
                                                      fillAmount=amount)], id=fill_id)])


def panel(name, oid, title, children, color=(0, 0, 0, 0.78), active=False):
    return ride.panel(name, oid, title, children, color=color, active=active)


# ---------------------------------------------------------------------------------------------
# the menu scene


def stand():
    cars = [display_model(n) for n in range(10)]
    return [
        ride.obj("GarageFloor", ride.mesh("plane", [0.22, 0.23, 0.26, 1]), scale=[3, 1, 3]),
        ride.obj("GarageWall", ride.mesh("box", [0.3, 0.32, 0.38, 1]), position=[0, 4, 6], scale=[30, 8, 0.5]),
        ride.obj("StandBase", ride.mesh("cylinder", [0.12, 0.12, 0.14, 1]), position=[0, 0.05, 0],
                 scale=[3.6, 0.1, 3.6]),
        ride.obj("StandTop", ride.mesh("cylinder", [0.85, 0.45, 0.1, 1]), position=[0, 0.13, 0],
                 scale=[3.2, 0.06, 3.2]),
        ride.obj("Stand", [{"type": "TurnTable", "degreesPerSecond": 25}], cars, position=[0, 0.16, 0],
                 rotation=[0, 120, 0]),
    ]


def main_menu_panel():
    return panel("MainMenuPanel", "mainMenuPanel", None, [
        ride.label("Title", "LANESPLIT", [0.5, 1], [0, -90], [900, 110], 92),
        ride.label("Tagline", "city motorbike riding", [0.5, 1], [0, -160], [900, 40], 26, bold=False),
        btn("Garage", "PLAY", [0, 40], [320, 80], [call("menu", "MainMenuToGarage"),
                                                   call("menu", "FireBaseEvenetClick", "Play")],
            color=ACCENT, fsize=34),
        btn("FreeCoins", "FREE COINS", [0, -50], [320, 60], [call("menu", "WatchVideoAdForFreeCoin"),
                                                            call("menu", "FireBaseEvenetClick", "FreeCoins")]),
        btn("RateUs", "RATE US", [-170, -130], [300, 60], [call("menu", "RateUs"),
                                                         call("menu", "FireBaseEvenetClick", "RateUs")]),
        btn("MoreGames", "MORE GAMES", [170, -130], [300, 60], [call("menu", "MoreGames"),
                                                               call("menu", "FireBaseEvenetClick", "MoreGames")]),
        btn("Sound", "SOUND", [-170, -210], [300, 60], [call("menu", "SetSound")], children=[
            ride.obj("SoundOn", [ride.rect([1, 0.5], [-28, 0], [30, 30]), ride.image([0.3, 0.9, 0.4, 1])],
                     id="soundOn"),
            ride.obj("SoundOff", [ride.rect([1, 0.5], [-28, 0], [30, 30]), ride.image([1, 0.2, 0.2, 1])],
                     id="soundOffIcon", active=False)]),
        btn("Quit", "QUIT", [170, -210], [300, 60], [call("menu", "Quit")]),
        # the cross-promotion banner of the main menu, at the lower left out of the buttons' way
        {"name": "MenuBanner", "template": "crosspromo/banner.json",
         "overrides": {"": {"UiRect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                       "anchoredPosition": [20, 70], "sizeDelta": [384, 96]}}},
         "components": [{"type": "Vexil_Handler", "bannerID": 1}]},
        btn("Options", "OPTIONS", [-170, -282], [300, 56], [{"target": ride.ref("options"), "op": "Open"}]),
        btn("Records", "RECORDS", [170, -282], [300, 56], [{"target": ride.ref("records"), "op": "Open"}]),
        ride.label("Hint", "Arrows / d-pad move, Enter / A choose, Escape / B back", [0.5, 0], [0, 30],
                   [1000, 30], 16, bold=False),
    ], color=(0.02, 0.03, 0.06, 0.55), active=True)


def garage_panel():
    stats = []
    for k, (nm, iid) in enumerate([("SPEED", "speedStatImg"), ("ENGINE", "engineStatImg"),
                                    ("STEERING", "steerStatImg")]):
        y = -200 - 36 * k
        stats.append(ride.obj(nm.title() + "Stat", [ride.rect([0, 1], [230, y], [420, 30])], [
            ride.label("Name", nm, [0, 0.5], [60, 0], [120, 28], 18),
            ride.obj("Bar", [ride.rect([0, 0.5], [270, 0], [260, 16]), ride.image([0.2, 0.2, 0.25, 0.9])], [
                ride.obj("Fill", [ride.stretch(), ride.image([0.2, 0.75, 1, 1], imageType="Filled",
                                                              fillMethod="Horizontal")], id=iid)]),
        ]))
    buys = [btn(f"Buy{n}", "BUY", [0, -40], [220, 56], [call("menu", "Buy")], oid=f"buy{n}") for n in range(1, 10)]
    for b in buys:
        b["active"] = False
    unlock = ride.obj("UnlockBar", [ride.rect([1, 1], [-190, -230], [340, 210]), ride.image([0.05, 0.05, 0.07, 0.8])], [
        ride.label("Head", "LOCKED", [0.5, 1], [0, -24], [400, 36], 26),
        ride.label("GText", "Unlock with", [0.5, 1], [-40, -64], [240, 30], 18, "gText", bold=False),
        ride.obj("CoinImage", [ride.rect([0.5, 1], [90, -64], [26, 26]), ride.image([1, 0.8, 0.1, 1])], id="coinImage"),
        ride.label("Price", "1000", [0.5, 1], [0, -100], [400, 40], 30, "garageDes"),
        ride.label("Message", "", [0.5, 1], [0, -64], [400, 30], 16, "garageDesTexts", bold=False),
        ride.obj("BuyButtons", [ride.rect([0.5, 0.5], [0, 0], [340, 210])], buys),
    ], id="unlockBar", active=False)
    video = ride.obj("VideoADBar", [ride.rect([1, 1], [-190, -450], [340, 200]), ride.image([0.05, 0.05, 0.07, 0.8])], [
        ride.label("Head", "or watch videos", [0.5, 1], [0, -24], [400, 30], 20, bold=False),
        ride.label("Needed", "10", [0.5, 1], [-120, -60], [120, 34], 26, "priceVideos"),
        ride.label("Watched", "0 /10", [0.5, 1], [80, -60], [220, 34], 24, "videosWatched"),
        ride.obj("VideoBar", [ride.rect([0.5, 1], [0, -100], [300, 14]), ride.image([0.2, 0.2, 0.25, 0.9])], [
            ride.obj("Fill", [ride.stretch(), ride.image([0.3, 0.9, 0.4, 1], imageType="Filled",
                                                          fillMethod="Horizontal", fillAmount=0)], id="videosFill")]),
        btn("WatchVideo", "WATCH VIDEO", [0, -150], [260, 50], [call("menu", "WatchVideoAdForFreeCar"),
                                                               call("menu", "FireBaseEvenetClick", "BikeVideo")],
            anchor=[0.5, 1], color=ACCENT, fsize=20),
    ], id="videoAdBar", active=False)
    return panel("GaragePanel", "garagePanel", None, [
        ride.label("Title", "GARAGE", [0.5, 1], [0, -50], [600, 60], 44),
        ride.label("CarNo", "1/10", [0.5, 1], [0, -105], [300, 40], 28, "carNo"),
        # first, so the keyboard focus starts on it
        btn("PlayBtn", "RIDE", [0, 120], [300, 80], [call("menu", "Play"), call("menu", "FireBaseEvenetClick", "Ride")],
            oid="playBtn", color=ACCENT, fsize=36, anchor=[0.5, 0]),
        btn("Previous", "<", [-230, 0], [90, 120], [call("menu", "Previous")], fsize=48),
        btn("Next", ">", [230, 0], [90, 120], [call("menu", "Next")], fsize=48),
        *stats,
        unlock, video,
        ride.obj("SelectCarBtn", [ride.rect([0.5, 0], [0, 200], [220, 34]), ride.image([0.2, 0.6, 0.3, 0.9])], [
            ride.label("Caption", "UNLOCKED", C, [0, 0], [220, 34], 18)], id="selectCarBtn"),
        btn("Vexil", "MORE GAMES", [-150, 60], [240, 50], [call("menu", "MoreGames")], oid="vexil", anchor=[1, 0], fsize=18),
        btn("Back", "BACK", [110, 60], [180, 56], [call("menu", "GarageToMainMenu")], anchor=[0, 0]),
    ], color=(0, 0, 0, 0))


CITY_NAMES = ride.CITY_NAMES


def mode_panel():
    return panel("modeSelection", "modeSelection", "Choose a mode", [
        btn("FreeRide", "FREE RIDE", [-180, 0], [320, 140],
            [show("freeRideCities", True), show("missionCities", False), call("menu", "OpenCityPanel")], fsize=30),
        btn("Missions", "MISSIONS", [180, 0], [320, 140],
            [show("freeRideCities", False), show("missionCities", True), call("menu", "OpenCityPanel")],
            color=ACCENT, fsize=30),
        btn("Back", "BACK", [0, -200], [200, 60], [call("menu", "BackFunc")]),
    ])


def city_panel():
    def row(name, oid, op, active):
        kids = [btn(f"City{i}", CITY_NAMES[i], [-345 + 230 * i, 0], [210, 130], [call("menu", op, i)])
                for i in range(4)]
        o = ride.obj(name, [ride.rect(C, [0, 20], [960, 140])], kids, id=oid)
        if not active:
            o["active"] = False
        return o
    return panel("citySelectPanel", "citySelectPanel", "Choose a city", [
        row("FreeRideCities", "freeRideCities", "SelectCity", True),
        row("MissionCities", "missionCities", "LevelMode", False),
        btn("Back", "BACK", [0, -200], [200, 60], [call("menu", "BackFunc")]),
    ])


def coin_panels():
    coins = [ride.obj(f"NewCoin{i}", [ride.rect(C, [-80 + 80 * i, 40], [60, 60]), ride.image([1, 0.8, 0.1, 1])],
                      id=f"newCoin{i}", active=False) for i in range(3)]
    return [
        panel("comeBackClaim", "comeBackClaim", "Reward!", coins + [
            ride.label("Flying", "", C, [0, -40], [400, 60], 44, "flyingText"),
            ride.obj("ExtraCoin", [ride.rect(C, [0, -100], [300, 40])], [
                ride.label("Text", "+300 coins", C, [0, 0], [300, 40], 28)], id="extraCoin", active=False),
            btn("Ok", "OK", [0, -180], [200, 60], [show("comeBackClaim", False)]),
        ]),
        ride.obj("totalPanelofcoin", [ride.rect([1, 1], [-150, -110], [260, 36])], [
            ride.label("Text", "Watch a video: +300", C, [0, 0], [260, 36], 16, bold=False)], id="totalPanelofcoin"),
    ]


def warnings():
    return [
        panel("WarningVideo", "warningVideo", "No video available now", [
            btn("Ok", "OK", [0, -80], [200, 60], [call("menu", "WaringVideoOff")])]),
        panel("WarningVideos", "warningVideos", "Try again in a moment", [
            btn("Ok", "OK", [0, -80], [200, 60], [call("menu", "WaringVideoOff")])]),
        panel("WaringGameplay", "waringGameplay", "Finish the ride first", [
            btn("Ok", "OK", [0, -80], [200, 60], [call("menu", "WarningOff")])]),
    ]


def menu_scene():
    mm = {
        "type": "MainMenu",
        "DummyCars": [ride.ref(f"dummy{n}") for n in range(10)],
        "BuyBtns": [ride.ref(f"buy{n}") for n in range(1, 10)],
        "MainMenuPanel": ride.ref("mainMenuPanel"), "GaragePanel": ride.ref("garagePanel"),
        "QuitPanel": ride.ref("quitPanel"),
        "LoadingPanelS": ride.ref("splash"), "LoadingPanel": ride.ref("loadingPanel"),
        "loading_advert_panel": ride.ref("adLoading"),
        "modeSelection": ride.ref("modeSelection"), "citySelectPanel": ride.ref("citySelectPanel"),
        "SelectCarBtn": ride.ref("selectCarBtn"), "playBtn": ride.ref("playBtn"),
        "UnlockBar": ride.ref("unlockBar"), "VideoADBar": ride.ref("videoAdBar"),
        "Vexil": ride.ref("vexil"),
        "SoundOnIcon": ride.ref("soundOn"), "SoundOFFIcon": ride.ref("soundOffIcon"),
        "WarningVideo": ride.ref("warningVideo"), "WarningVideos": ride.ref("warningVideos"),
        "WaringGameplay": ride.ref("waringGameplay"),
        "comeBackClaim": ride.ref("comeBackClaim"), "totalPanelofcoin": ride.ref("totalPanelofcoin"),
        "extraCoin": ride.ref("extraCoin"),
        "newCoinsImage": [ride.ref(f"newCoin{i}") for i in range(3)],
        "gText": ride.ref("gText"), "coinImage": ride.ref("coinImage"),
        "CoinText": ride.ref("coinText"), "CarNoText": ride.ref("carNo"),
        "GarageDesText": ride.ref("garageDes"), "PriceVideosText": ride.ref("priceVideos"),
        "TotalVodesWatched": ride.ref("videosWatched"), "GarageDesTexts": ride.ref("garageDesTexts"),
        "flyingText": ride.ref("flyingText"),
        "LoadingFillImage": ride.ref("loadingFill"),
        "SpeedStatImg": ride.ref("speedStatImg"), "EngineStatImg": ride.ref("engineStatImg"),
        "SteerStatImg": ride.ref("steerStatImg"), "VideosFillImg": ride.ref("videosFill"),
        "Click1": "sounds/click.wav", "Click2": "sounds/click.wav",
        "ClickConfirm": "sounds/click.wav", "ClickNaa": "sounds/click.wav",
    }
    coin_bar = ride.obj("CoinBar", [ride.rect([1, 1], [-110, -40], [190, 44]), ride.image([0.05, 0.05, 0.07, 0.7])], [
        ride.obj("Coin", [ride.rect([0, 0.5], [24, 0], [28, 28]), ride.image([1, 0.8, 0.1, 1])]),
        ride.label("Coins", "100", C, [15, 0], [130, 36], 24, "coinText"),
    ])
    loading = panel("LoadingPanel", "loadingPanel", None, [
        ride.label("Text", "Loading the ride...", C, [0, 40], [800, 60], 40),
        bar("Progress", [0, -30], [600, 24], "loadingFill", color=(0.95, 0.55, 0.1, 1), amount=0),
    ], color=(0.05, 0.06, 0.1, 1))
    splash = panel("LoadingPanelS", "splash", None, [
        ride.label("Title", "LANESPLIT", C, [0, 40], [900, 120], 96),
        ride.label("By", "a Northbend Games ride", C, [0, -40], [900, 40], 24, bold=False),
    ], color=(0.05, 0.06, 0.1, 1))
    ad_loading = ride.panel("loading_advert_panel", "adLoading", "Loading ad...", [])
    ad_loading["components"].append({"type": "Adload"})
    quit_panel = panel("QuitPanel", "quitPanel", "Leave the game?", [
        btn("No", "NO", [-120, 0], [200, 70], [call("menu", "Quit")]),
        btn("Yes", "YES", [120, 0], [200, 70], [call("menu", "Quit_Yes")]),
    ])
    canvas_children = ([coin_bar, main_menu_panel(), garage_panel(), mode_panel(), city_panel()] + coin_panels()
                       + warnings() + [splash, loading, ad_loading, quit_panel])
    objects = [
        ride.obj("Main Camera", [
            {"type": "Camera", "fieldOfView": 40, "farClipPlane": 200, "backgroundColor": SKY},
            {"type": "AudioListener"},
        ], tag="MainCamera", position=[0, 1.7, -6.2], rotation=[8, 0, 0]),
        ride.obj("Sun", [{"type": "Light", "intensity": 1.0}], rotation=[45, -30, 0]),
        *stand(),
        ride.obj("MainMenu", [mm, {"type": "AudioSource", "playOnAwake": False}], id="menu"),
        {"name": "Vexil", "template": "crosspromo/vexil_manager.json"},
        {"name": "Options", "id": "options", "template": "ui/options_panel.json"},
        {"name": "Records", "id": "records", "template": "ui/records_screen.json"},
        ride.obj("Canvas", [{"type": "Canvas"}, {"type": "MenuFocus"}], canvas_children),
    ]
    return {"objects": objects}


# ---------------------------------------------------------------------------------------------
# the start scene's title screen and rating prompt


def start_canvas():
    stars = []
    for i in range(5):
        stars.append(btn(f"Star{i + 1}", str(i + 1), [-220 + 110 * i, 10], [90, 90],
                         [call("start", "Stars", i + 1), call("start", "FireBaseEvenetClick", f"Star{i + 1}")],
                         fsize=18, children=[
                             ride.obj("Lit", [ride.rect(C, [0, 0], [70, 70]), ride.image([1, 0.8, 0.1, 1], raycastTarget=False)],
                                      id=f"starLit{i + 1}", active=False)]))
    return ride.obj("Canvas", [{"type": "Canvas"}, {"type": "MenuFocus", "blockedBy": [ride.ref("AdsConsent")]}], [
        panel("TitleScreen", "titleScreen", None, [
            ride.label("Title", "LANESPLIT", [0.5, 1], [0, -110], [1000, 130], 110),
            ride.label("Tagline", "ride the city, split the lanes", [0.5, 1], [0, -190], [1000, 40], 28, bold=False),
            btn("Play", "TAP TO RIDE", [0, 90], [360, 80],
                [call("start", "FireBaseEvenetClick", "Play"), call("start", "LoadNextScene")],
                color=ACCENT, fsize=30, anchor=[0.5, 0]),
        ], color=(0, 0, 0, 0), active=True),
        ride.obj("LoadingPanel", [ride.rect([0.5, 0], [0, 30], [400, 30])], [
            ride.label("Text", "Loading...", C, [0, 0], [400, 30], 18, bold=False)], id="startLoading"),
        panel("starPanel", "starPanel", "Enjoying Lanesplit? Rate the ride", stars + [
            btn("NotNow", "NOT NOW", [0, -150], [240, 60], [call("start", "OffStar_Panel"),
                                                           call("start", "FireBaseEvenetClick", "NotNow")]),
        ]),
        panel("thankyouPanel", "thankyouPanel", "Thank you!", []),
    ])


GENERATED_IN_START = {"TitleStand", "StartScene", "Canvas", "ConsentKeys"}
OLD_PLACEHOLDERS = {"Bike", "Block 0", "Block 1", "Block 2", "Block 3", "Block 4", "Block 5"}


def start_scene():
    """The start scene file with its title screen rewritten; every other object (the ad manager,
    analytics, tracking, the consent screen, whatever else was added) stays as it is."""
    path = os.path.join(ROOT, "scenes", "start.json")
    with open(path) as f:
        old = json.load(f)
    others = [o for o in old["objects"] if o["name"] not in GENERATED_IN_START | OLD_PLACEHOLDERS]
    bike = display_model(5)
    bike.pop("active", None)
    bike["name"] = "TitleBike"
    bike.pop("id", None)
    title = [
        ride.obj("TitleStand", [{"type": "TurnTable", "degreesPerSecond": 18}], [bike], position=[0, 0, -2],
                 rotation=[0, 130, 0], scale=[2.2, 2.2, 2.2]),
        ride.obj("StartScene", [{"type": "StartScene", "LoadingPanel": ride.ref("startLoading"),
                                 "starPanel": ride.ref("starPanel"), "thankyouPanel": ride.ref("thankyouPanel"),
                                 "starImage": [ride.ref(f"starLit{i + 1}") for i in range(5)]}], id="start"),
        start_canvas(),
    ]
    at = next((k for k, o in enumerate(others) if o["name"] == "AdmobManager"), len(others))
    scene = others[:at] + title + others[at:]
    if any(o["name"] == "AdsConsent" for o in others):
        scene.append(ride.obj("ConsentKeys", [{"type": "MenuFocus", "root": ride.ref("AdsConsent")}]))
    return {"objects": scene}


def main():
    os.makedirs(os.path.join(ROOT, "ui", "bikes"), exist_ok=True)
    for n in range(10):
        with open(os.path.join(ROOT, "ui", "bikes", f"bike{n}.png"), "wb") as f:
            f.write(bike_picture(n))
    ride.write("scenes/menu.json", menu_scene())
    ride.write("scenes/start.json", start_scene())


if __name__ == "__main__":
    main()
