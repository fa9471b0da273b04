#!/usr/bin/env python3
"""Writes the ride's content: the gameplay scene (content/scenes/ride.json), the ten bike
templates (content/templates/bikes/bike0.json .. bike9.json) and the template of city 0
(content/templates/city_lowpoly.json). Python standard library only; run it again after a change.

Every city is one root object with a CityGenerator (its streets, buildings, water and lanes come
from its description in content/cities/) whose first child holds the loose props and their
UnfreezeManager.
"""
import json
import os

from scene_builders import obj, ref  # noqa: F401 (the front tool uses them through this one)

import make_mission_content as missions

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

# ---------------------------------------------------------------------------------------------
# small builders


def mesh(shape, color, navigation=False):
    mf = {"type": "MeshFilter", "mesh": shape}
    if navigation:
        mf["navigationDrivable"] = True
    return [mf, {"type": "MeshRenderer", "materials": [{"name": "Mat", "color": color}]}]


def solid(name, pos, scale, color, layer="Default", shape="box", collider=True, **kw):
    comps = mesh(shape, color, kw.pop("navigation", False))
    if collider:
        comps.append({"type": "BoxCollider"})
    return obj(name, comps, position=pos, scale=scale, layer=layer, **kw)


def visual(name, pos, scale, color, shape="box", rotation=None):
    o = obj(name, mesh(shape, color), position=pos, scale=scale)
    if rotation:
        o["rotation"] = rotation
    return o


# ---------------------------------------------------------------------------------------------
# bikes: handling grows with the number, in step with the garage's statistics


BIKE_COLORS = [
    [0.85, 0.15, 0.12, 1], [0.1, 0.35, 0.85, 1], [0.95, 0.75, 0.1, 1], [0.1, 0.6, 0.25, 1],
    [0.55, 0.2, 0.7, 1], [0.95, 0.45, 0.05, 1], [0.1, 0.7, 0.75, 1], [0.9, 0.9, 0.92, 1],
    [0.15, 0.15, 0.17, 1], [0.8, 0.1, 0.5, 1],
]


def bike(n):
    color = BIKE_COLORS[n]
    dark = [0.08, 0.08, 0.09, 1]
    metal = [0.6, 0.6, 0.65, 1]
    skin = [0.85, 0.65, 0.5, 1]
    suit = [0.12 + 0.05 * (n % 3), 0.12, 0.16 + 0.04 * (n % 4), 1]
    sport = n >= 5  # low fairing and a tucked rider on the fast half of the garage
    wheelbase = 0.72 + 0.02 * n
    body = [
        visual("Frame", [0, 0.55, 0], [0.22, 0.22, wheelbase * 2 - 0.2], dark),
        visual("Tank", [0, 0.78, 0.2], [0.36, 0.24, 0.5], color),
        visual("Seat", [0, 0.8, -0.3], [0.3, 0.1, 0.55], dark),
        visual("Engine", [0, 0.42, 0.05], [0.3, 0.3, 0.4], metal),
        visual("Exhaust", [0.2, 0.38, -0.45], [0.09, 0.6, 0.09], metal, "cylinder", [90, 0, 0]),
        visual("Fork", [0, 0.7, wheelbase - 0.05], [0.08, 0.6, 0.08], metal, "cylinder", [-20, 0, 0]),
        visual("Bars", [0, 1.0, wheelbase - 0.2], [0.7, 0.05, 0.05], dark),
        visual("Headlight", [0, 0.85, wheelbase - 0.02], [0.16, 0.16, 0.06], [1, 0.95, 0.7, 1], "sphere"),
        visual("Tail", [0, 0.85, -wheelbase + 0.05], [0.26, 0.12, 0.3], color),
    ]
    if sport:
        body.append(visual("Fairing", [0, 0.8, wheelbase - 0.25], [0.42, 0.45, 0.45], color))
        body.append(visual("Screen", [0, 1.07, wheelbase - 0.3], [0.3, 0.16, 0.04], [0.5, 0.7, 0.9, 0.8]))
    if n in (2, 6, 9):
        body.append(visual("Stripe", [0, 0.91, 0.2], [0.06, 0.02, 0.5], [1, 1, 1, 1]))
    lean = 0.25 if sport else 0.0
    rider = obj("Rider", children=[
        visual("Legs", [0, 0.85, -0.15], [0.42, 0.22, 0.5], suit),
        visual("Torso", [0, 1.2 - lean * 0.4, 0.0 + lean * 0.3], [0.42, 0.55, 0.28], suit, rotation=[lean * 100, 0, 0]),
        visual("Head", [0, 1.6 - lean * 0.5, 0.05 + lean * 0.6], [0.3, 0.3, 0.32], color, "sphere"),
        visual("Visor", [0, 1.6 - lean * 0.5, 0.2 + lean * 0.6], [0.22, 0.1, 0.04], [0.05, 0.05, 0.08, 1]),
        visual("ArmL", [-0.26, 1.15 - lean * 0.2, 0.3 + lean * 0.2], [0.1, 0.1, 0.5], suit, rotation=[25, 0, 0]),
        visual("ArmR", [0.26, 1.15 - lean * 0.2, 0.3 + lean * 0.2], [0.1, 0.1, 0.5], suit, rotation=[25, 0, 0]),
        visual("Hands", [0, 1.02, wheelbase - 0.2], [0.6, 0.08, 0.08], skin),
    ])

    def wheel(name, z, wid):
        return obj(name, [{
            "type": "WheelCollider", "radius": 0.33, "suspensionDistance": 0.25, "mass": 15,
            "suspensionSpring": {"spring": 30000, "damper": 3000, "targetPosition": 0.5},
            "forwardFriction": {"extremumSlip": 0.4, "extremumValue": 1.1, "asymptoteSlip": 0.8,
                                "asymptoteValue": 0.6, "stiffness": 1.2},
            "sidewaysFriction": {"extremumSlip": 0.25, "extremumValue": 1.2, "asymptoteSlip": 0.6,
                                 "asymptoteValue": 0.8, "stiffness": 1.4},
        }], id=wid, position=[0, 0.45, z])

    def wheel_visual(name, vid):
        tyre_w = 0.14 + 0.01 * n
        return obj(name, id=vid, children=[
            visual("Tyre", [0, 0, 0], [0.66, tyre_w, 0.66], dark, "cylinder", [0, 0, 90]),
            visual("Rim", [0, 0, 0], [0.4, tyre_w + 0.02, 0.4], metal if n % 2 else color, "cylinder", [0, 0, 90]),
        ])

    controller = {
        "type": "MotorbikeController",
        "maxSpeed": 15 * n + 60,
        "engineTorque": 7 * n + 35,
        "maxSteerAngle": 24 + (6 * n + 10) * 0.25,
        "steerSpeed": 3 + 0.2 * n,
        # the garage's steering figure also sets how hard the bike corners and leans at speed
        "maxCornering": round(6 + (6 * n + 10) * 0.1, 2),
        "maxLean": 22 + (6 * n + 10) * 0.4,
        "frontWheel": ref("frontWheel"), "rearWheel": ref("rearWheel"),
        "frontWheelVisual": ref("frontWheelVisual"), "rearWheelVisual": ref("rearWheelVisual"),
        "leanVisual": ref("lean"), "engineSound": ref("engineSound"),
    }
    root = obj(f"Bike {n}", [
        {"type": "Rigidbody", "mass": 240, "angularDrag": 2, "centerOfMass": [0, 0.35, 0]},
        {"type": "BoxCollider", "center": [0, 0.75, 0], "size": [0.5, 0.5, wheelbase * 2 + 0.3]},
        controller,
        {"type": "AudioSource", "id": "engineSound", "clip": "sounds/engine_loop.wav", "loop": True,
         "playOnAwake": True, "volume": 0.45},
    ], [
        obj("Lean", id="lean", children=body + [rider]),
        obj("RiderCollider", [{"type": "BoxCollider", "center": [0, 1.25, 0], "size": [0.5, 0.7, 0.6]}],
            tag="Player_collider", layer="Player"),
        wheel("FrontWheel", wheelbase, "frontWheel"),
        wheel("RearWheel", -wheelbase, "rearWheel"),
        wheel_visual("FrontWheelVisual", "frontWheelVisual"),
        wheel_visual("RearWheelVisual", "rearWheelVisual"),
    ], tag="Player", layer="Player")
    return {"objects": [root]}


# ---------------------------------------------------------------------------------------------
# test cities: a grid of streets between blocks of buildings, a pond, loose props


# ---------------------------------------------------------------------------------------------
# the riding display and the panels


def rect(anchor, pos, size, pivot=None):
    r = {"type": "UiRect", "anchorMin": anchor, "anchorMax": anchor, "anchoredPosition": pos, "sizeDelta": size}
    if pivot:
        r["pivot"] = pivot
    return r


def stretch():
    return {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def image(color, **kw):
    i = {"type": "Image", "color": color}
    i.update(kw)
    return i


def text(t, size=22, color=(1, 1, 1, 1), align="MiddleCenter", bold=True, **kw):
    c = {"type": "Text", "text": t, "fontSize": size, "color": list(color), "alignment": align,
         "font": "DejaVuSans-Bold" if bold else "DejaVuSans"}
    c.update(kw)
    return c


def label(name, t, anchor, pos, size, fsize=22, oid=None, **kw):
    o = obj(name, [rect(anchor, pos, size), text(t, fsize, **kw)])
    if oid:
        o["id"] = oid
    return o


def call(op, arg=None):
    c = {"target": ref("gm"), "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, caption, anchor, pos, size, click=None, down=None, up=None, color=(0.1, 0.1, 0.12, 0.75),
           oid=None, fsize=20, children=None):
    b = {"type": "Button"}
    if click:
        b["onClick"] = click
    if down:
        b["onPointerDown"] = down
    if up:
        b["onPointerUp"] = up
    kids = [label("Caption", caption, [0.5, 0.5], [0, 0], size, fsize)] if caption else []
    o = obj(name, [rect(anchor, pos, size), image(list(color)), b], kids + (children or []))
    if oid:
        o["id"] = oid
    return o


def panel(name, oid, title, children, color=(0, 0, 0, 0.78), active=False, title_last=False):
    head = [label("Title", title, [0.5, 1], [0, -70], [900, 60], 38)] if title else []
    o = obj(name, [stretch(), image(list(color))], children + head if title_last else head + children, id=oid)
    if not active:
        o["active"] = False
    return o


def hold(name, caption, anchor, pos, size, op, on, off):
    return button(name, caption, anchor, pos, size, down=[call(op, on)], up=[call(op, off)])


CITY_NAMES = ["Low-poly town", "Mega city", "Harbour", "Hills"]


def gameplay_ui():
    BR, BL, TR, TL, TC = [1, 0], [0, 0], [1, 1], [0, 1], [0.5, 1]
    dash = obj("Dashboard", [rect([0.5, 0], [0, 95], [360, 170]), image([0.05, 0.05, 0.07, 0.6])], [
        obj("Tachometer", [rect([0.5, 0.5], [-90, 0], [140, 140]), image([0.15, 0.15, 0.18, 0.9])], [
            obj("Needle", [rect([0.5, 0.5], [0, 0], [6, 62], [0.5, 0.05]), image([1, 0.25, 0.1, 1])], id="needle"),
            label("Rpm", "x1000 rpm", [0.5, 0], [0, 14], [140, 20], 12, bold=False),
        ]),
        label("Speed", "0", [0.5, 0.5], [70, 25], [170, 70], 54, "speed"),
        label("Kmh", "km/h", [0.5, 0.5], [70, -15], [170, 24], 16, bold=False),
        label("Gear", "N", [0.5, 0.5], [140, 25], [40, 40], 30, "gear"),
        obj("BoostBar", [rect([0.5, 0.5], [70, -55], [170, 16]), image([0.2, 0.2, 0.25, 0.9])], [
            obj("Fill", [stretch(), image([0.2, 0.75, 1, 1], imageType="Filled", fillMethod="Horizontal")], id="boostFill"),
        ]),
    ])
    fuel1 = obj("FuelPanel1", [rect(TL, [150, -40], [260, 40]), image([0.05, 0.05, 0.07, 0.6])], [
        label("Icon", "FUEL", [0, 0.5], [35, 0], [60, 30], 16),
        obj("Gauge", [rect([0.5, 0.5], [20, 0], [140, 16]), image([0.2, 0.2, 0.25, 0.9])], [
            obj("Fill", [stretch(), image([0.95, 0.7, 0.1, 1], imageType="Filled"), {"type": "BlinkAnimator", "enabled": False}], id="fuelFill"),
        ]),
        label("Percent", "100%", [1, 0.5], [-25, 0], [50, 30], 14, "fuelPercent"),
    ], id="fuelPanel1")
    fuel2 = obj("FuelPanel2", [rect(TL, [150, -85], [260, 36]), image([0.05, 0.05, 0.07, 0.6])], [
        obj("ExtraGauge", [rect([0.5, 0.5], [20, 0], [140, 12]), image([0.2, 0.2, 0.25, 0.9])], [
            obj("Fill", [stretch(), image([0.3, 0.9, 0.4, 1], imageType="Filled", fillAmount=0)], id="extraFill"),
        ]),
        button("VideoIconFor2xFuel", "2x", [0, 0.5], [30, 0], [44, 28], [call("WatchVideoAdForFreeFuel")], oid="video2x", fsize=14),
        obj("LowFuel", [rect([1, 0.5], [-22, 0], [28, 28]), image([1, 0.2, 0.1, 1])], id="lowFuel", active=False),
    ], id="fuelPanel2")
    lr = obj("LRBtn", [stretch()], [
        hold("Left", "<", BL, [90, 90], [130, 130], "Steering", -1.0, 0.0),
        hold("Right", ">", BL, [240, 90], [130, 130], "Steering", 1.0, 0.0),
    ], id="lrBtn")
    cash = obj("CashBar", [rect(TR, [-110, -40], [190, 44]), image([0.05, 0.05, 0.07, 0.6])], [
        obj("Coin", [rect([0, 0.5], [24, 0], [28, 28]), image([1, 0.8, 0.1, 1])]),
        label("Cash", "100", [0.5, 0.5], [15, 0], [130, 36], 24, "cash"),
    ], id="cashBar")
    return panel("GamePlay", "gameplay", None, [
        dash, fuel1, fuel2, lr, cash,
        hold("Throttle", "GAS", BR, [-90, 110], [130, 170], "Accelration", 1.0, 0.0),
        hold("Brake", "BRAKE", BR, [-235, 90], [130, 130], "Brake", 1.0, 0.0),
        hold("HandBrake", "HAND", BR, [-235, 215], [110, 80], "HandBrake", True, False),
        hold("Nitro", "BOOST", BR, [-90, 260], [110, 90], "Nitro", True, False),
        button("TiltMode", "TILT", TL, [50, -140], [80, 40], [call("ControlType", True), call("FireBaseEvenetClick", "Tilt")], fsize=14),
        button("ButtonMode", "BUTTONS", TL, [150, -140], [110, 40], [call("ControlType", False), call("FireBaseEvenetClick", "Buttons")], fsize=14),
        button("Camera", "CAM", TR, [-50, -100], [80, 50], [call("ChangeCamera"), call("FireBaseEvenetClick", "Camera")], fsize=16),
        button("Reset", "RESET", TR, [-140, -100], [90, 50], [call("Reset_player"), call("FireBaseEvenetClick", "Reset")], fsize=16),
        button("Rate", "RATE", TR, [-240, -100], [90, 50], [{"target": ref("starPanel"), "op": "SetActive", "arg": True}], oid="rateBtn", fsize=16),
        button("Bikes", "BIKES", TR, [-240, -160], [90, 50], [call("OpenBikeSelection", 0), call("FireBaseEvenetClick", "Bikes")], fsize=16),
        button("CityBtn", "CITY", TR, [-50, -160], [80, 50], [call("CitySelectPanelStatus", True), call("FireBaseEvenetClick", "City")], oid="cityBtn", fsize=16),
        button("Pause", "II", TC, [0, -40], [70, 50], [call("Pause_Resume")], fsize=22),
        button("WatchAd", "+300", TR, [-140, -160], [90, 50], [call("WatchVideoAdForFreeCoin")], oid="watchAd", fsize=16),
        label("KeysHint", "F1: keys", [0, 0], [70, 190], [120, 20], 13, bold=False),
        obj("HealthBarEnemy", [rect(TC, [0, -100], [300, 18]), image([0.8, 0.1, 0.1, 1], imageType="Filled")], id="healthEnemy", active=False),
        *missions.riding_displays(rect, image, label),
    ], color=(0, 0, 0, 0), active=False)


def city_chooser():
    kids = [button(f"City{i}", CITY_NAMES[i], [0.5, 0.5], [-330 + 220 * i, 0], [200, 120],
                   [call("SelectCity", i), call("FireBaseEvenetClick", "City" + str(i))]) for i in range(4)]
    kids.append(button("Close", "CLOSE", [0.5, 0.5], [0, -160], [200, 60], [call("CitySelectPanelStatus", False)]))
    return panel("CitySelectionPanel", "cityPanel", "Choose a city", kids)


def later_panels():
    C = [0.5, 0.5]
    out = []
    out.append(panel("PausePanel", "pausePanel", "Paused", [
        button("Resume", "RESUME", C, [0, 120], [280, 60], [call("Pause_Resume")]),
        button("Restart", "RESTART", C, [0, 50], [280, 60], [call("RestartGame")]),
        button("Garage", "GARAGE", C, [0, -20], [280, 60], [call("CallBackHomeAd")]),
        button("Home", "MAIN MENU", C, [0, -90], [280, 60], [call("BackToMainMenu")]),
        button("Sound", "SOUND", C, [0, -160], [280, 60], [call("SoundSet")], children=[
            obj("SoundOff", [rect([1, 0.5], [-25, 0], [30, 30]), image([1, 0.2, 0.2, 1])], id="soundOff", active=False)]),
        button("Options", "OPTIONS", C, [0, -230], [280, 60], [{"target": ref("options"), "op": "Open"}]),
        # the cross-promotion banner of the pause screen, in the corner out of the buttons' way
        {"name": "PauseBanner", "template": "crosspromo/banner.json",
         "overrides": {"": {"UiRect": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                       "anchoredPosition": [-20, 20], "sizeDelta": [384, 96]}}},
         "components": [{"type": "Vexil_Handler", "bannerID": 2}]},
    ]))
    out.append(panel("Quit_panel", "quitPanel", "Leave the game?", [
        button("Yes", "YES", C, [-120, 0], [200, 70], [call("Quit_Yes")]),
        button("No", "NO", C, [120, 0], [200, 70], [call("Quit")], oid="quitNo"),
    ]))
    out.append(panel("Fuel_Panel", "fuelPanel", "Out of fuel", [
        button("Continue", "FILL UP", C, [-150, -120], [240, 70], [call("OnClickFuelFill")]),
        button("WatchVideo", "FREE FUEL", C, [150, -120], [240, 70], [call("WatchVideoAdForFreeFuel")]),
        obj("Gauge", [rect(C, [0, 0], [400, 30]), image([0.2, 0.2, 0.25, 0.9])], [
            obj("Fill", [stretch(), image([0.95, 0.7, 0.1, 1], imageType="Filled", fillAmount=0)], id="fuelPanelFill")]),
        label("Percent", "0%", C, [0, 50], [200, 40], 26, "fuelPanelPercent"),
    ], title_last=True))
    pictures = [obj(f"Bike{n}", [rect(C, [0, 80], [360, 200]), image([1, 1, 1, 1], sprite=f"ui/bikes/bike{n}.png")], id=f"bikePng{n}", active=False) for n in range(10)]
    stats = []
    for k, (nm, sid, iid) in enumerate([("Speed", "speedStat", "speedStatImg"), ("Engine", "engineStat", "engineStatImg"), ("Steer", "steerStat", "steerStatImg")]):
        y = -70 - 40 * k
        stats.append(label(nm + "Label", nm.upper(), C, [-250, y], [120, 30], 18))
        stats.append(obj(nm + "Bar", [rect(C, [0, y], [300, 16]), image([0.2, 0.2, 0.25, 0.9])], [
            obj("Fill", [stretch(), image([0.2, 0.75, 1, 1], imageType="Filled")], id=iid)]))
        stats.append(label(nm + "Value", "0", C, [210, y], [80, 30], 18, sid))
    out.append(panel("BikeSelectionPanel", "bikePanel", "Choose a bike", [
        obj("BikeImage", [rect(C, [0, 80], [360, 200]), image([1, 1, 1, 1], sprite="ui/bikes/bike0.png")], id="bikeImg"),
        obj("BikePictures", children=pictures),
        label("BikeNo", "1", C, [0, 200], [200, 40], 26, "bikeNo"),
        *stats,
        obj("BikeButtons", [rect(C, [0, -185], [900, 50])], [
            button(f"Bike{n}", str(n + 1), C, [-405 + 90 * n, 0], [76, 44], [call("OpenBikeSelection", n)], fsize=18)
            for n in range(10)]),
        button("Select", "RIDE", C, [-120, -250], [200, 56], [call("SelectPlayer")]),
        button("Close", "CLOSE", C, [120, -250], [200, 56], [call("CloseBikeSelection")]),
        obj("Lock", [rect(C, [0, 80], [360, 200]), image([0, 0, 0, 0.6])], [
            label("Price", "", C, [0, 40], [360, 40], 20, "priceTxt"),
            label("PriceVideos", "", C, [0, 0], [360, 30], 18, "priceVideos"),
            label("Watched", "", C, [0, -30], [360, 30], 18, "videosWatched"),
            obj("VideoBar", [rect(C, [0, -60], [300, 14]), image([0.2, 0.2, 0.25, 0.9])], [
                obj("Fill", [stretch(), image([0.3, 0.9, 0.4, 1], imageType="Filled", fillAmount=0)], id="videosFill")]),
            label("Hint", "or watch videos in the garage", C, [0, -95], [360, 26], 16, bold=False),
            # covers the ride button while the bike is locked
            obj("SelectCover", [rect(C, [-120, -330], [200, 56]), image([0.05, 0.05, 0.07, 0.92])], [
                label("Caption", "LOCKED", C, [0, 0], [200, 56], 20)]),
        ], id="lockObj"),
    ]))
    out.append(panel("mission_Assign_panel", "missionPanel", None, [
        label("MissionTitle", "New mission", C, [0, 120], [800, 50], 34, "missionText"),
        missions.with_text_animation(label("Description", "", C, [0, 30], [800, 100], 22, "missionDes", wrap=True)),
        obj("TapArrow", [rect(C, [-150, -60], [40, 40]), image([1, 0.8, 0.1, 1])], id="tapArrow"),
        button("Go", "GO", C, [-150, -120], [200, 70], [call("GO")]),
        button("Abort", "NO THANKS", C, [150, -120], [200, 70], [call("Abort")]),
    ], color=(0, 0, 0, 0.6)))
    out.append(panel("MC_Panel", "mcPanel", "Mission complete", [
        label("Message", "", C, [0, 60], [800, 50], 26, "timerText"),
        label("Cash", "", C, [0, 0], [300, 50], 30, "cashWin"),
        button("Continue", "CONTINUE", C, [0, -120], [260, 70], [call("Continue")]),
    ]))
    out.append(panel("MF_Panel", "mfPanel", "Mission failed", [
        button("Continue", "CONTINUE", C, [0, -120], [260, 70], [call("Continue")]),
    ]))
    out.append(panel("BlackScreen", "blackScreen", None, [], color=(0, 0, 0, 1)))
    stars = [button(f"Star{i + 1}", str(i + 1), C, [-200 + 100 * i, 20], [80, 80], [call("Stars", i + 1)], oid=f"star{i + 1}", fsize=18,
                    children=[obj("Lit", [rect(C, [0, 0], [60, 60]), image([1, 0.8, 0.1, 1], raycastTarget=False)], id=f"star{i + 1}Lit", active=False)])
             for i in range(5)]
    out.append(panel("starPanel", "starPanel", "Enjoying the ride?", stars + [
        button("Rate", "RATE", C, [-120, -120], [200, 60], [call("RateUs"), call("callForReview"), {"target": ref("starPanel"), "op": "SetActive", "arg": False}]),
        button("Later", "LATER", C, [120, -120], [200, 60], [call("CancelRate")]),
    ]))
    out.append(panel("thankyouPanel", "thanksPanel", "Thank you!", [
        button("Ok", "OK", C, [-120, -80], [200, 60], [call("OkThanks")]),
        button("Close", "CLOSE", C, [120, -80], [200, 60], [call("OffThanks")]),
    ]))
    out.append(panel("WarningVideos", "warningVideos", "No video available now", [
        button("Ok", "OK", C, [0, -80], [200, 60], [call("WaringVideoOff")]),
    ]))
    out.append(panel("loading_advert_panel", "adLoading", "Loading ad...", []))
    out[-1]["components"].append({"type": "Adload"})
    for i, cid in enumerate(["coinGet", "coinGet2", "coinGet3"]):
        out.append(obj(f"CoinGet{i + 1}", [rect([0.5, 0.5], [-60 + 60 * i, 0], [50, 50]), image([1, 0.8, 0.1, 1])], id=cid, active=False))
    return out


def help_overlay():
    keys = ("W / Up: throttle      S / Down: brake, then reverse\n"
            "A D / Left Right: steer      Space: hand brake      Shift: boost\n"
            "C: camera view      R: reset the bike      Escape: back / pause menus\n"
            "Gamepad: triggers, left stick, shoulders, Y camera, X reset, Back\n"
            "F1: close this help")
    return panel("Help", "help", "Keys", [label("Keys", keys, [0.5, 0.5], [0, 0], [1000, 300], 22, bold=False)],
                 color=(0, 0, 0, 0.7))


def loading(name, oid, caption, active):
    return panel(name, oid, None, [label("Text", caption, [0.5, 0.5], [0, 0], [600, 80], 40)],
                 color=(0.05, 0.06, 0.1, 1), active=active)


def minimap():
    return obj("MiniMap", [{"type": "MiniMap", "mapArea": ref("mapArea"), "marker": ref("mapMarker")}], [
        obj("MapCamera"),
        obj("MapCanvas", [{"type": "Canvas", "sortOrder": -1}], [
            obj("MapArea", [rect([0, 1], [115, -285], [200, 200]), image([0.1, 0.15, 0.1, 0.7], raycastTarget=False)], [
                obj("Marker", [rect([0, 0], [0, 0], [14, 20]), image([1, 0.2, 0.1, 1], raycastTarget=False)], id="mapMarker"),
            ], id="mapArea"),
            obj("MapFrame", [rect([0, 1], [115, -285], [212, 212]), image([1, 1, 1, 0.25], raycastTarget=False)], id="mapFrame", active=False),
        ]),
    ], id="miniMap")


# ---------------------------------------------------------------------------------------------
# the scene


MISSIONS = [
    "Ride through all the checkpoints before the clock runs out.",
    "Collect the coins scattered around the streets.",
    "Keep up with the target car and take it down.",
    "Pick up the parcel and drop it at the marked place.",
    "Beat the clock through the harbour checkpoints.",
    "Ride the checkpoint course through the city centre.",
    "Chase the getaway car through the traffic.",
    "Deliver the pizza while it is still hot.",
    "Collect every coin before time runs out.",
    "Ride the long course around the city.",
    "Take down the racer before it escapes.",
    "Pick up the passenger and take them home.",
]
CHEERS = ["Great riding!", "Well done!", "Superb!", "Nice moves!", "You nailed it!",
          "Fantastic!", "Smooth ride!", "Impressive!", "Top rider!", "Outstanding!"]


CITY_DESCRIPTIONS = [  # description, traffic map of the city
    ("cities/lowpoly.json", 1), ("cities/mega.json", 0), ("cities/harbour.json", 2), ("cities/hill.json", 3)]


def generator(i, **points):
    description, map_index = CITY_DESCRIPTIONS[i]
    return {"type": "CityGenerator", "description": description, "mapIndex": map_index, **points}


def generated_city(i):
    # child 0 holds the loose props and their manager
    props = obj("Props", [{"type": "UnfreezeManager"}], id=f"c{i}props")
    root = obj(f"City{i} {CITY_NAMES[i]}", [generator(i, spawnPoint=ref(f"spawn{i}"),
                                         respawnPoints=[ref(f"respawn{k}") for k in range(5)])], [props],
               id=f"city{i}")
    root["active"] = False
    return root


def city0_template():
    props = obj("Props", [{"type": "UnfreezeManager"}])
    return {"objects": [obj(f"City0 {CITY_NAMES[0]}", [generator(0, spawnPointName="SpawnPoint City0",
                                                      respawnPointNames=[f"Respawn{k}" for k in range(5)])],
                            [props])]}


def scene():
    sky = [0.55, 0.75, 0.95, 1]
    # The cities are generated from their descriptions when first switched on; they move the
    # spawn and respawn points onto their own streets each time they are switched on.
    cities = [generated_city(i) for i in range(1, 4)]
    spawns = [obj(f"SpawnPoint City{i}", id=f"spawn{i}") for i in range(4)]
    respawns = [obj(f"Respawn{i}", id=f"respawn{i}") for i in range(5)]
    gm = {
        "type": "GameManager",
        "position_to_create_player": [ref(f"spawn{i}") for i in range(4)],
        "TransformForTraffic": ref("anchor"),
        "City": [{"template": "templates/city_lowpoly.json"}] + [ref(f"city{i}") for i in range(1, 4)],
        "Cash_text": ref("cash"),
        "PausePanel": ref("pausePanel"), "GamePlay": ref("gameplay"), "Quit_panel": ref("quitPanel"),
        "LoadingPanel": ref("loadingPanel"),
        "SoundOffObj": ref("soundOff"),
        "CitySelectionPanel": ref("cityPanel"),
        "PropsMegaCity": ref("c1props"),
        "Player_Bikes": [{"template": f"templates/bikes/bike{n}.json"} for n in range(10)],
        "button_sound": "sounds/click.wav",
        "mainCamera": ref("camera"),
        "loadingTwo": ref("loadingTwo"),
        "cityPng": ref("cityBtn"),
        "tachometerNeedle": ref("needle"), "barShiftGUI": ref("boostFill"),
        "speedText": ref("speed"), "GearText": ref("gear"),
        "loading_advert_panel": ref("adLoading"),
        "LRBtn": ref("lrBtn"),
        "rateBtns": [ref("rateBtn")],
        "MiniMap": ref("miniMap"),
        "Fuel_Panel": ref("fuelPanel"), "VideoIconFor2xFuel": ref("video2x"),
        "FuelPanel1": ref("fuelPanel1"), "FuelPanel2": ref("fuelPanel2"),
        "fill_Image": ref("fuelFill"), "fill_img_on_panel": ref("fuelPanelFill"), "extraFuelFillImg": ref("extraFill"),
        "WarningVideos": ref("warningVideos"), "fuelImage": ref("lowFuel"),
        "percentagetextBar": ref("fuelPanelPercent"), "percentageText": ref("fuelPercent"),
        "Cash_text_win": ref("cashWin"),
        "mission_Assign_panel": ref("missionPanel"), "tapAcceptArrow": ref("tapArrow"),
        "cashBarObj": ref("cashBar"), "health_bar_enemy": ref("healthEnemy"), "miniMapCircleObj": ref("mapFrame"),
        "MC_Panel": ref("mcPanel"), "MF_Panel": ref("mfPanel"), "watchAdBtn": ref("watchAd"),
        "Mission_des_text": ref("missionDes"),
        "Mission_description_string": MISSIONS,
        "TrafficCheck": True,
        "timerText": ref("timerText"), "missionText": ref("missionText"),
        "timerString": CHEERS,
        "BlackScreen": ref("blackScreen"), "starPanel": ref("starPanel"), "thankyouPanel": ref("thanksPanel"),
        "Respawn_Objects": [ref(f"respawn{i}") for i in range(5)],
        "starImage": [ref(f"star{i + 1}Lit") for i in range(5)],
        "PriceVideosText": ref("priceVideos"), "TotalVodesWatched": ref("videosWatched"),
        "SpeedStat": ref("speedStat"), "EngineStat": ref("engineStat"), "SteerStat": ref("steerStat"),
        "BikeNoText": ref("bikeNo"), "PriceTxt": ref("priceTxt"),
        "BikeSelectionPanel": ref("bikePanel"), "lockObj": ref("lockObj"),
        "PickUpSound": "sounds/coin.wav",
        "BikePngs": [ref(f"bikePng{n}") for n in range(10)],
        "VideosFillImg": ref("videosFill"), "BikeImg": ref("bikeImg"),
        "SpeedStatImg": ref("speedStatImg"), "EngineStatImg": ref("engineStatImg"), "SteerStatImg": ref("steerStatImg"),
        "coinGet": ref("coinGet"), "coinGet2": ref("coinGet2"), "coinGet3": ref("coinGet3"),
    }
    gm.update(missions.gm_fields())
    objects = [
        obj("Main Camera", [
            {"type": "Camera", "fieldOfView": 60, "farClipPlane": 600, "backgroundColor": sky},
            {"type": "AudioSource", "playOnAwake": False},
            {"type": "AudioListener"},
            {"type": "ChaseCamera"},
            {"type": "LimitRenderDistance", "RenderLimitData": [
                {"LayerName": "Props", "RenderDistance": 120},
                {"LayerName": "Traffic", "RenderDistance": 250},
                {"LayerName": "Buildings", "RenderDistance": 450},
            ]},
        ], id="camera", tag="MainCamera", position=[0, 4, -12]),
        obj("Sun", [{"type": "Light", "intensity": 1.0}], rotation=[50, -30, 0]),
        obj("Environment", [{"type": "RenderSettingsSource", "fog": True, "fogColor": sky,
                             "fogStartDistance": 120, "fogEndDistance": 550}]),
        obj("GameManager", [gm, {"type": "RideKeys", "helpPanel": ref("help")},
                            {"type": "QualityAdjustment", "lowQualityValue": 2048, "mediumQualityValue": 4096,
                             "highQualityValue": 8192}], id="gm"),
        obj("TrafficAnchor", id="anchor"),
        # before the cities: a city hands its lanes to the traffic manager when it is generated
        {"name": "Traffic", "template": "traffic/traffic_manager.json"},
        {"name": "Vexil", "template": "crosspromo/vexil_manager.json"},
        obj("SpawnPoints", children=spawns),
        obj("RespawnPoints", children=respawns),
    ] + cities + missions.route_objects() + missions.level_objects() + [
        minimap(),
        # leaving the game takes a deliberate choice: the quit question opens on NO
        obj("Canvas", [{"type": "Canvas"}, {"type": "MenuFocus", "skip": [ref("gameplay")], "firstFocus": [ref("quitNo")]}], [gameplay_ui(), city_chooser()] + later_panels() + [
            help_overlay(),
            loading("loadingTwo", "loadingTwo", "Loading city...", False),
            loading("LoadingPanel", "loadingPanel", "Loading...", True),
        ]),
        obj("Options", id="options", template="ui/options_panel.json"),  # the options screen, above the panels
    ]
    return {"objects": objects}


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    for n in range(10):
        write(f"templates/bikes/bike{n}.json", bike(n))
    write("templates/city_lowpoly.json", city0_template())
    write("scenes/ride.json", scene())
    missions.write_templates()


if __name__ == "__main__":
    main()
