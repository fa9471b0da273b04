#!/usr/bin/env python3
"""Writes the ride's generated templates: the ten bikes (templates/bikes/bike0.json .. bike9.json),
whose handling grows with the number, and city 0 (templates/city_lowpoly.json); then the mission
templates (make_mission_content.py). The ride scene itself (scenes/ride.json) is edited by hand.
Python standard library only; run it again after a change:
    python3 tools/make_ride_content.py [CONTENT_FOLDER]

Every city is one root object with a CityGenerator (its streets, buildings, water and lanes come
from its description in content/cities/) whose first child holds the loose props and their
UnfreezeManager.
"""
from scene_builders import obj, out_folder, ref, write_json

import make_mission_content as missions

# ---------------------------------------------------------------------------------------------
# small builders


def mesh(shape, color):
    return [{"type": "MeshFilter", "mesh": shape}, {"type": "MeshRenderer", "materials": [{"name": "Mat", "color": color}]}]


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


CITY_NAMES = ["Low-poly town", "Mega city", "Harbour", "Hills"]


CITY_DESCRIPTIONS = [  # description, traffic map of the city
    ("cities/lowpoly.json", 1), ("cities/mega.json", 0), ("cities/harbour.json", 2), ("cities/hill.json", 3)]


def generator(i, **points):
    description, map_index = CITY_DESCRIPTIONS[i]
    return {"type": "CityGenerator", "description": description, "mapIndex": map_index, **points}


def city0_template():
    props = obj("Props", [{"type": "UnfreezeManager"}])
    return {"objects": [obj(f"City0 {CITY_NAMES[0]}", [generator(0, spawnPointName="SpawnPoint City0",
                                                      respawnPointNames=[f"Respawn{k}" for k in range(5)])],
                            [props])]}


def main():
    out = out_folder()
    for n in range(10):
        write_json(out, f"templates/bikes/bike{n}.json", bike(n))
    write_json(out, "templates/city_lowpoly.json", city0_template())
    missions.write_templates(out)


if __name__ == "__main__":
    main()
