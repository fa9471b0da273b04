#!/usr/bin/env python3
"""Writes the traffic content: the vehicle templates (low-poly boxes and cylinders), the spark,
smoke, fire and explosion effects, and the traffic test scene with its hand-made map (a loop with
one intersection and a dead end). Standard library only; the output is stable, so running it
again changes nothing:
    python3 tools/make_traffic_content.py [CONTENT_FOLDER]
"""
import json
import math
import os

from scene_builders import out_folder

ROAD_LAYER = ["Road"]
PLAYER_LAYER = ["Player"]
OBSTACLE_LAYER = ["Player", "Traffic", "Props", "Buildings"]


def box(name, pos, scale, color, oid=None, rot=None, mesh="box"):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshFilter", "mesh": mesh},
                        {"type": "MeshRenderer", "materials": [{"name": name, "color": color}]}]}
    if oid:
        o["id"] = oid
    if rot:
        o["rotation"] = rot
    return o


def wheel(name, oid, pos, radius):
    # The pivot spins about its own right axis; the drawn cylinder lies along that axis.
    return {"name": name, "id": oid, "position": pos,
            "children": [box("Tyre", [0, 0, 0], [radius * 2, 0.13, radius * 2], [0.08, 0.08, 0.09, 1],
                             rot=[0, 0, 90], mesh="cylinder")]}


def lamps(name, oid, width, length, height, color, hidden):
    o = {"name": name, "id": oid, "position": [0, -10000 if hidden else 0, 0], "children": []}
    for i, (x, z) in enumerate(((-1, 1), (1, 1), (-1, -1), (1, -1))):
        o["children"].append(box("Lamp %d" % i, [x * (width / 2 - 0.15), height, z * (length / 2 + 0.02)],
                                 [0.25, 0.15, 0.06], color))
    return o


# Off its lane a car rides on four ray-cast wheels. The springs carry the car at the height it
# has on its lane (SAG metres of static compression), damped at about half the critical rate; the
# motor and brakes are sized from the mass so every vehicle pulls and stops at a similar rate
# (about 0.8 g and 1 g at most, the tyres' grip), and backs out at a fifth of that.
SUSPENSION = 0.3
SAG = 0.08
FORWARD_FRICTION = {"extremumSlip": 0.4, "extremumValue": 1.0, "asymptoteSlip": 0.8, "asymptoteValue": 0.6,
                    "stiffness": 1}
SIDEWAYS_FRICTION = {"extremumSlip": 0.2, "extremumValue": 1.1, "asymptoteSlip": 0.5, "asymptoteValue": 0.8,
                     "stiffness": 1}


# The manager scales every vehicle's mass by AVERAGE_PLAYER_MASS / 6000 when it spawns it, so the
# springs and motors are sized for the mass the car really has off its lane.
AVERAGE_PLAYER_MASS = 1000


def spawned_mass(mass):
    return mass * AVERAGE_PLAYER_MASS / 6000


def wheel_collider(i, pos, radius, mass):
    mass = spawned_mass(mass)
    spring = mass * 9.81 / 4 / SAG
    damper = math.sqrt(spring * mass / 4)
    rest = SUSPENSION * 0.5 - SAG  # extension under the car's weight
    return {"name": "Wheel Collider %d" % i, "id": "wc%d" % i, "layer": "Traffic",
            "position": [pos[0], round(radius + rest, 3), pos[2]],
            "components": [{"type": "WheelCollider", "radius": radius, "suspensionDistance": SUSPENSION,
                            "mass": 20, "wheelDampingRate": 0.25,
                            "suspensionSpring": {"spring": round(spring), "damper": round(damper),
                                                 "targetPosition": 0.5},
                            "forwardFriction": FORWARD_FRICTION, "sidewaysFriction": SIDEWAYS_FRICTION}]}


def car_config(mass, length, wheel_ids):
    return {"CenterOfMass": [0, -0.3, 0], "ForwardStiffness": 1, "SidewaysStiffness": 1,
            "WheelTransforms": [{"ref": w} for w in wheel_ids],
            "FrontWheels": [{"ref": "wc0"}, {"ref": "wc1"}], "RearWheels": [{"ref": "wc2"}, {"ref": "wc3"}],
            "ForceAmount": round(spawned_mass(mass) * 1.0), "MaxSpeed": 50 if length < 6 else 35, "MaxSteer": 25}


def vehicle(name, color, width, length, body_h, cabin, mass, extras=()):
    """cabin = (width, length, height, z offset) of the upper box."""
    wheel_r = 0.35 if length < 6 else 0.5
    ground = 0.25 if length < 6 else 0.35
    body_y = ground + body_h / 2
    parts = [
        {"name": "Collider", "layer": "Traffic",
         "components": [{"type": "BoxCollider", "center": [0, ground + (body_h + cabin[2]) / 2, 0],
                         "size": [width, body_h + cabin[2], length]}]},
        box("Body", [0, body_y, 0], [width, body_h, length], color, oid="body"),
    ]
    if cabin[2] > 0:
        parts.append(box("Cabin", [0, ground + body_h + cabin[2] / 2, cabin[3]], [cabin[0], cabin[2], cabin[1]],
                         [0.2, 0.25, 0.3, 1]))
    parts.extend(extras)
    axle = length / 2 - wheel_r - 0.4
    wheels = []
    for i, (x, z) in enumerate(((-1, 1), (1, 1), (-1, -1), (1, -1))):
        wid = "wheel%d" % i
        wheels.append({"ref": wid})
        pos = [x * (width / 2 - 0.1), wheel_r, z * axle]
        parts.append(wheel("Wheel %d" % i, wid, pos, wheel_r))
        parts.append(wheel_collider(i, pos, wheel_r, mass))
    parts.append(lamps("HazardsOff", "hazoff", width, length, body_y, [0.45, 0.3, 0.05, 1], False))
    parts.append(lamps("HazardsOn", "hazon", width, length, body_y, [1.0, 0.75, 0.1, 1], True))
    parts.append({"name": "Burning", "id": "burning",
                  "components": [{"type": "AudioSource", "clip": "sounds/fire_loop.wav", "loop": True,
                                  "playOnAwake": False, "volume": 0}]})
    return {"objects": [{
        "name": name, "layer": "Traffic",
        "components": [
            {"type": "Rigidbody", "mass": mass, "isKinematic": True, "useGravity": False, "drag": 0.05},
            {"type": "AudioSource", "clip": "sounds/horn.wav", "playOnAwake": False},
            {"type": "AICarHandler", "VehicleBodyRenderer": {"ref": "body"}, "BurningAudioSource": {"ref": "burning"},
             "Config": car_config(mass, length, [w["ref"] for w in wheels])},
            {"type": "VehicleRefData", "Wheels": wheels, "HazardLightsOff": {"ref": "hazoff"},
             "HazardLightsOn": {"ref": "hazon"}},
        ],
        "children": parts}]}


def particles(name, **fields):
    c = {"type": "ParticleSystem"}
    c.update(fields)
    return {"objects": [{"name": name, "components": [c]}]}


EFFECTS = {
    "spark.json": particles("Spark", looping=False, playOnAwake=False, duration=0.5, rateOverTime=0,
                            bursts=[{"time": 0, "count": 30}], startLifetime=0.35, startSpeed=9, startSize=0.12,
                            startColor=[1.0, 0.8, 0.35, 1], gravityModifier=1.2, shape="Sphere", additive=True,
                            simulationSpace="World", endSizeScale=0.3, fadeOut=True, maxParticles=60),
    "smoke.json": particles("Smoke", looping=True, playOnAwake=True, duration=5, rateOverTime=0, startLifetime=4,
                            startSpeed=1.5, startSize=1.6, startColor=[1, 1, 1, 1], gravityModifier=-0.08,
                            shape="Cone", shapeAngle=15, shapeRadius=0.4, simulationSpace="World",
                            endSizeScale=3.5, fadeOut=True, maxParticles=200),
    "fire.json": particles("Fire", looping=True, playOnAwake=True, duration=5, rateOverTime=0, startLifetime=0.9,
                           startSpeed=4, startSize=1.6, startColor=[1.0, 0.5, 0.1, 1], gravityModifier=-0.2,
                           shape="Cone", shapeAngle=20, shapeRadius=0.5, additive=True, simulationSpace="World",
                           endSizeScale=0.3, fadeOut=True, maxParticles=200),
}
EFFECTS["explosion.json"] = {"objects": [{
    "name": "Explosion",
    "components": [{"type": "ParticleSystem", "looping": False, "playOnAwake": True, "duration": 2,
                    "rateOverTime": 0, "bursts": [{"time": 0, "count": 90}], "startLifetime": 0.9, "startSpeed": 11,
                    "startSize": 1.6, "startColor": [1.0, 0.65, 0.2, 1], "gravityModifier": 0.3, "shape": "Sphere",
                    "additive": True, "simulationSpace": "World", "endSizeScale": 2.5, "fadeOut": True,
                    "maxParticles": 120}],
    "children": [{"name": "Smoke Cloud",
                  "components": [{"type": "ParticleSystem", "looping": False, "playOnAwake": True, "duration": 3,
                                  "rateOverTime": 0, "bursts": [{"time": 0.1, "count": 40}], "startLifetime": 3,
                                  "startSpeed": 4, "startSize": 2.5, "startColor": [0.2, 0.2, 0.2, 0.8],
                                  "gravityModifier": -0.05, "shape": "Sphere", "simulationSpace": "World",
                                  "endSizeScale": 3, "fadeOut": True, "maxParticles": 60}]}]}]}

VEHICLES = {
    "car.json": vehicle("Car", [0.75, 0.1, 0.1, 1], 1.8, 4.2, 0.7, (1.6, 2.2, 0.6, -0.2), 1300),
    "taxi.json": vehicle("Taxi", [0.95, 0.75, 0.1, 1], 1.8, 4.5, 0.7, (1.6, 2.3, 0.6, -0.2), 1400,
                         extras=[box("Taxi Sign", [0, 1.72, -0.2], [0.6, 0.2, 0.3], [1, 1, 0.85, 1])]),
    "van.json": vehicle("Van", [0.92, 0.92, 0.9, 1], 2.0, 5.0, 1.9, (1.9, 1.2, 0, 1.7), 2500,
                        extras=[box("Windscreen", [0, 1.7, 2.48], [1.7, 0.7, 0.06], [0.2, 0.25, 0.3, 1])]),
    "bus.json": vehicle("Bus", [0.15, 0.35, 0.75, 1], 2.5, 11.0, 2.6, (2.4, 10.6, 0, 0), 11000,
                        extras=[box("Windows L", [-1.26, 2.1, 0], [0.04, 0.9, 9.6], [0.2, 0.25, 0.3, 1]),
                                box("Windows R", [1.26, 2.1, 0], [0.04, 0.9, 9.6], [0.2, 0.25, 0.3, 1])]),
}

# --- the test map: (road, intersection id, lanes); a lane is (start, controls, end, joins, flags) ---
MAP = [
    (-1, [((0, 0, 0), [], (150, 0, 0), [(1, 0), (1, 1)], {})]),
    (0, [((150, 0, 0), [], (170, 0, 0), [(2, 0)], {"WaitForClearIntersection": True}),
         ((150, 0, 0), [(162, 0, 0)], (165, 0, -15), [(4, 0)], {})]),
    (-1, [((170, 0, 0), [(175, 0, 60), (175, 0, 110)], (170, 0, 170), [(3, 0)], {})]),
    (-1, [((170, 0, 170), [(-40, 0, 175), (-40, 0, -5)], (0, 0, 0), [(0, 0)], {})]),
    (-1, [((165, 0, -15), [], (165, 0, -120), [], {})]),
]


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def lane_object(rid, lid, start, controls, end, flags):
    lane_id = "lane_%d_%d" % (rid, lid)
    children = [{"name": "End", "id": lane_id + "_end", "position": sub(end, start)}]
    for i, c in enumerate(controls):
        children.append({"name": "Bezier %d" % i, "id": "%s_c%d" % (lane_id, i), "position": sub(c, start)})
    comp = {"type": "LaneBezierHandler", "IsStartPoint": True, "EndPoint": {"ref": lane_id + "_end"},
            "BezierPoints": [{"ref": "%s_c%d" % (lane_id, i)} for i in range(len(controls))]}
    comp.update(flags)
    return {"name": "Lane %d.%d" % (rid, lid), "id": lane_id, "position": list(start), "components": [comp],
            "children": children}


def manager_settings(when_hit="SmartAIDynamicallyRejoin"):
    """The gameplay scene's traffic settings (knocked cars drive back to their lanes); the cities
    add their maps (TrafficData)."""
    return {
        "type": "TrafficLaneManager",
        "TrafficActionWhenHit": when_hit,
        "TrafficActionWhenFar": "MoveInactiveUnderground",
        "UpdateMovementOn": "Update",
        "UpdateCalculationsOn": "Update",
        "DistanceBetweenVehicles": 10,
        "AveragePlayerMass": AVERAGE_PLAYER_MASS,
        "StopForOffRoadCars": True,
        "CarTemplates": [{"VehicleTemplate": {"template": "traffic/" + v}} for v in VEHICLES],
        "RoadLayer": ROAD_LAYER, "PlayerLayer": PLAYER_LAYER, "ObstacleLayer": OBSTACLE_LAYER,
        "HitParticle": {"template": "traffic/spark.json"},
        "HitSource": {"ref": "hit_source"},
        "BigHitSound": "sounds/car_hit_big.wav",
        "SmallHitSound": "sounds/car_hit_small.wav",
        "BurntMaterial": {"name": "Burnt", "color": [0.07, 0.06, 0.06, 1]},
        "SmokeParticlesTemplate": {"template": "traffic/smoke.json"},
        "FireParticlesTemplate": {"template": "traffic/fire.json"},
        "ExplosionParticlesTemplate": {"template": "traffic/explosion.json"},
    }


HIT_SOURCE = {"name": "Traffic Hit Source", "id": "hit_source",
              "components": [{"type": "AudioSource", "playOnAwake": False}]}


def manager_template():
    return {"objects": [{"name": "Traffic", "components": [manager_settings()], "children": [HIT_SOURCE]}]}


def bezier(start, controls, end, t):
    pts = [start] + list(controls) + [end]
    while len(pts) > 1:  # de Casteljau
        pts = [[a + (b - a) * t for a, b in zip(p, q)] for p, q in zip(pts, pts[1:])]
    return pts[0]


def road_strips(start, controls, end, pieces):
    """Flat dark boxes along a lane, so the lanes show from above."""
    out = []
    for k in range(pieces):
        a, b = bezier(start, controls, end, k / pieces), bezier(start, controls, end, (k + 1) / pieces)
        dx, dz = b[0] - a[0], b[2] - a[2]
        length = math.hypot(dx, dz)
        yaw = math.degrees(math.atan2(dx, dz))
        out.append(box("Road", [round((a[0] + b[0]) / 2, 3), 0.01, round((a[2] + b[2]) / 2, 3)],
                       [5, 0.02, round(length + 0.6, 3)], [0.18, 0.18, 0.2, 1], rot=[0, round(yaw, 3), 0]))
    return out


def traffic_scene():
    lanes_root = {"name": "Lanes", "children": []}
    roads_root = {"name": "Road Surface", "children": []}
    roads = []
    for rid, (intersection, lanes) in enumerate(MAP):
        road = {"LaneCount": len(lanes), "IntersectionID": intersection, "Lanes": []}
        for lid, (start, controls, end, joins, flags) in enumerate(lanes):
            lanes_root["children"].append(lane_object(rid, lid, start, controls, end, flags))
            roads_root["children"].extend(road_strips(start, controls, end, 12 if controls else 1))
            lane = {"Bezier": {"ref": "lane_%d_%d" % (rid, lid)}, "RoadID": rid, "JointLaneCount": len(joins),
                    "JointLanes": [{"RoadID": r, "LaneID": l} for r, l in joins]}
            lane.update(flags)
            road["Lanes"].append(lane)
        roads.append(road)
    manager = manager_settings("StopBecomePhysical")  # the test map has no navigation mesh to drive back on
    manager["TrafficData"] = [{"RoadCount": len(roads), "RoadData": roads}]
    return {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [80, 150, -90], "rotation": [50, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 600,
                         "backgroundColor": [0.55, 0.75, 0.95, 1]}]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 1.0}]},
        {"name": "Ground", "layer": "Road", "position": [80, 0, 20], "scale": [50, 1, 50],
         "components": [{"type": "MeshFilter", "mesh": "plane"},
                        {"type": "MeshRenderer", "materials": [{"name": "Grass", "color": [0.35, 0.5, 0.3, 1]}]},
                        {"type": "BoxCollider", "size": [10, 0.1, 10], "center": [0, -0.05, 0]}]},
        {"name": "Player Anchor", "id": "anchor", "layer": "Player", "position": [80, 0, 60]},
        lanes_root,
        roads_root,
        {"name": "Traffic", "components": [manager], "children": [HIT_SOURCE]},
    ]}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    print(path)


def main():
    out = out_folder()
    for name, data in list(VEHICLES.items()) + list(EFFECTS.items()):
        write(os.path.join(out, "traffic", name), data)
    write(os.path.join(out, "traffic", "traffic_manager.json"), manager_template())
    write(os.path.join(out, "scenes", "traffic_test.json"), traffic_scene())


if __name__ == "__main__":
    main()
