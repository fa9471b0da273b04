#!/usr/bin/env python3
"""Writes the twelve mission templates (content/missions/mission0.json .. mission11.json).

Every point is authored as an offset from the city's spawn point (x east, z north, y above the
road) and lands on the active city's streets when placed (RoadPoint / RoadPlacement): on the
nearest road's centre line, or at the nearest crossing for route corners. The streets every city
has at fixed offsets east of its spawn are data (content/missions/street_grid.json, which the game
reads too); a point off them is refused here. The chase routes whose ends the chase templates
finish at are read from the ride scene (ChaseRoutes in content/scenes/ride.json). Python standard library only; make_ride_content.py runs this too:
    python3 tools/make_mission_content.py [CONTENT_FOLDER]
"""
import json
import os

from scene_builders import CONTENT, obj, out_folder, ref, write_json

# the ten points of each checkpoint course: mission -> (limit in seconds, points, look)
COURSES = {
    0: (150, [(0, 35), (0, 65), (50, 65), (50, 20), (50, -30), (100, -30), (100, 30), (150, 30), (150, -40), (150, -70)], "coin"),
    1: (150, [(0, -35), (0, -65), (50, -65), (50, -20), (50, 30), (100, 30), (100, -30), (150, -30), (150, 40), (150, 70)], "star"),
    3: (120, [(50, 20), (50, 60), (100, 60), (100, 10), (100, -40), (150, -40), (150, 10), (150, 60), (100, 65), (50, 65)], "star"),
    5: (150, [(0, 40), (50, 55), (50, 0), (100, -55), (150, -20), (150, 40), (100, 60), (50, -40), (0, -60), (0, -20)], "star"),
    7: (150, [(0, 30), (50, 40), (100, 40), (150, 20), (150, -20), (100, -40), (50, -40), (0, -30), (0, 60), (50, 65)], "checkpoint"),
    9: (200, [(0, 60), (50, 68), (100, 68), (150, 68), (150, 0), (150, -68), (100, -68), (50, -68), (0, -68), (0, -10)], "checkpoint"),
    11: (120, [(0, 25), (0, 55), (50, 45), (50, 5), (50, -35), (100, -35), (100, 5), (100, 45), (150, 45), (150, 5)], "coin"),
}

# the chase routes of the ride scene (GameManager.waypointCircuits): corners at crossings, the end on a road
def chase_routes():
    """The ride scene's chase routes (ChaseRoutes/RouteN/Pk), as (x, z, crossing) offsets."""
    with open(os.path.join(CONTENT, "scenes", "ride.json")) as f:
        scene = json.load(f)
    routes = next(o for o in scene["objects"] if o["name"] == "ChaseRoutes")["children"]

    def corner(p):
        point = next(c for c in p["components"] if c["type"] == "RoadPoint")
        return point["offset"][0], point["offset"][2], point.get("crossing", False)
    return [[corner(p) for p in r["children"]] for r in routes]


ROUTES = chase_routes()
# mission -> (kind, target start, route index or None for the template's own route)
CHASES = {
    2: ("keepup", (50, 10), 0),
    6: ("keepup", (100, -10), 1),
    10: ("keepup", (150, 10), 2),
    8: ("takedown", (50, 10), None),
}
OWN_ROUTE = [(50, 60), (150, 60), (150, -60), (50, -60)]

PICKUP = {4: (120, (100, 40), (150, -60))}  # limit, pick-up, drop-off


def mesh(shape, color, name="Mat"):
    return [{"type": "MeshFilter", "mesh": shape},
            {"type": "MeshRenderer", "materials": [{"name": name, "color": color}]}]


def visual(name, pos, scale, color, shape="box", rotation=None, comps=()):
    o = obj(name, mesh(shape, color) + list(comps), position=pos, scale=scale)
    if rotation:
        o["rotation"] = rotation
    return o


def road_point(x, z, y=0.0, crossing=False):
    return {"type": "RoadPoint", "offset": [x, y, z], "crossing": crossing}


def trigger(size, center=(0, 0, 0)):
    return {"type": "BoxCollider", "isTrigger": True, "size": list(size), "center": list(center)}


GOLD = [1, 0.8, 0.1, 1]


def point_look(look):
    if look == "coin":
        return [visual("Coin", [0, 1.4, 0], [1.6, 0.25, 1.6], GOLD, "cylinder", [0, 0, 90], [{"type": "Rotater", "Value": 3}])]
    if look == "star":
        return [visual("Star", [0, 1.6, 0], [1.3, 1.3, 0.3], [1, 0.9, 0.2, 1], "box", [0, 0, 45], [{"type": "Rotater", "Value": 2}]),
                visual("StarB", [0, 1.6, 0], [1.3, 1.3, 0.3], [1, 0.9, 0.2, 1], "box", [0, 0, 0])]
    return [visual("PostL", [-4.5, 1.5, 0], [0.4, 3, 0.4], [0.1, 0.8, 0.3, 1]),
            visual("PostR", [4.5, 1.5, 0], [0.4, 3, 0.4], [0.1, 0.8, 0.3, 1]),
            visual("Bar", [0, 3, 0], [9.4, 0.4, 0.4], [0.1, 0.8, 0.3, 1]),
            visual("Ring", [0, 0.05, 0], [8, 0.05, 8], [0.1, 0.8, 0.3, 0.5], "cylinder")]


def course(n):
    limit, points, look = COURSES[n]
    kids = []
    for i, (x, z) in enumerate(points):
        kids.append(obj(f"Point{i}", [road_point(x, z), trigger([9, 4, 9], [0, 2, 0]),
                                      {"type": "checkPoint_course", "hc": ref("course")}],
                        point_look(look), id=f"p{i}", layer="Trigger"))
    return obj(f"Mission {n}", [
        {"type": "RoadPlacement"},
        {"type": "Handle_checkPoint", "CheckPoints": [ref(f"p{i}") for i in range(10)]},
        {"type": "Timer", "CountDown": limit},
    ], kids, id="course")


def wheel(name, x, z):
    return obj(name, [{
        "type": "WheelCollider", "radius": 0.36, "suspensionDistance": 0.3, "mass": 20,
        "suspensionSpring": {"spring": 35000, "damper": 4500, "targetPosition": 0.5},
        "forwardFriction": {"extremumSlip": 0.4, "extremumValue": 1.0, "asymptoteSlip": 0.8,
                            "asymptoteValue": 0.6, "stiffness": 1.2},
        "sidewaysFriction": {"extremumSlip": 0.25, "extremumValue": 1.1, "asymptoteSlip": 0.6,
                             "asymptoteValue": 0.8, "stiffness": 1.4},
    }], id=name, position=[x, 0.5, z])


def target_car(kind, start, color, own_route):
    x, z = start
    chase = {"type": "HealthDown"} if kind == "keepup" else {"type": "HealthDowns"}
    follower = {"type": "RouteFollower"}
    if own_route:
        follower["circuit"] = ref("ownRoute")
    body = obj("Body", [
        {"type": "BoxCollider", "size": [1.8, 1.0, 4.2], "center": [0, 0.95, 0]},
        {"type": "MeshFilter", "mesh": "box"},
        {"type": "MeshRenderer", "materials": [{"name": "TargetCarBodyPaintMaterial", "color": color},
                                               {"name": "Glass", "color": [0.2, 0.3, 0.4, 1]}]},
        {"type": "CarColor", "car_color": color, "car_main_color": {"name": "TargetCarBodyPaintMaterial", "color": color}},
    ], [visual("Cabin", [0, 0.75, -0.1], [0.9, 0.6, 0.5], [0.2, 0.3, 0.4, 1])], scale=[1, 1, 1], layer="Traffic")
    wheels = [wheel("FL", -0.8, 1.35), wheel("FR", 0.8, 1.35), wheel("RL", -0.8, -1.35), wheel("RR", 0.8, -1.35)]
    return obj("Target", [
        {"type": "Rigidbody", "mass": 1200, "angularDrag": 1, "centerOfMass": [0, 0.4, 0]},
        trigger([6, 3, 9], [0, 1.2, 0]),
        {"type": "CarController", "frontLeft": ref("FL"), "frontRight": ref("FR"), "rearLeft": ref("RL"),
         "rearRight": ref("RR"), "topSpeed": 0},
        follower,
        {"type": "ChaseRoute"},
        {"type": "CollisionDetections"},
        chase,
        road_point(x, z, 0.4),
    ], [body] + wheels + [visual("Beacon", [0, 3.2, 0], [0.5, 0.5, 0.5], [1, 0.1, 0.1, 1], "sphere")],
        layer="Traffic")


def chase(n):
    kind, start, route = CHASES[n]
    color = [[0.85, 0.1, 0.1, 1], [0.1, 0.2, 0.8, 1], [0.95, 0.6, 0.05, 1], [0.1, 0.1, 0.1, 1]][[2, 6, 10, 8].index(n)]
    kids = [target_car(kind, start, color, route is None)]
    if route is not None:
        ex, ez, cross = ROUTES[route][-1]
        finish = obj("Finish", [road_point(ex, ez, 0, cross), trigger([10, 4, 10], [0, 2, 0]),
                                {"type": "ActivateTrigger", "MissionNo": n, "EndPoint": True, "particleEfect": ref("fx")}],
                     [visual("Flag", [0, 2.5, 0], [0.3, 5, 0.3], [1, 1, 1, 1]),
                      obj("Fireworks", [{"type": "ParticleSystem", "startSpeed": 8, "startLifetime": 1.5, "startSize": 0.4,
                                         "gravityModifier": 0.5, "maxParticles": 200}], id="fx", active=False, position=[0, 3, 0])],
                     active=False, layer="Trigger")
        last = obj("LastPoint", [road_point(ex, ez, 0, cross), trigger([6, 4, 6], [0, 2, 0])], tag="lastpoint", layer="Trigger")
        kids += [finish, last]
    else:
        kids.append(obj("ChaseOn", [], [visual("Marker", [0, 0.1, 0], [1, 0.1, 1], [1, 0.1, 0.1, 1])], active=False))
        pts = [obj(f"R{i}", [road_point(x, z, 0, True)]) for i, (x, z) in enumerate(OWN_ROUTE)]
        kids.append(obj("OwnRoute", [{"type": "WaypointCircuit", "closed": True,
                                      "waypoints": [ref(f"r{i}") for i in range(len(OWN_ROUTE))]}],
                        [dict(p, id=f"r{i}") for i, p in enumerate(pts)], id="ownRoute"))
    return obj(f"Mission {n}", [{"type": "RoadPlacement", "placeRoutes": True, "hideLevelObjects": True}], kids)


def pickup(n):
    limit, (px, pz), (dx, dz) = PICKUP[n]
    pick = obj("PickUp", [road_point(px, pz), trigger([8, 4, 8], [0, 2, 0]),
                          {"type": "ActivateTrigger", "MissionNo": n, "PickPoint": True}],
               [visual("Parcel", [0, 1, 0], [1.2, 1.2, 1.2], [0.7, 0.45, 0.2, 1], "box", None, [{"type": "Rotater", "Value": 1}])],
               layer="Trigger")
    drop = obj("DropOff", [road_point(dx, dz), trigger([8, 4, 8], [0, 2, 0]),
                           {"type": "ActivateTrigger", "MissionNo": n, "EndPoint": True, "particleEfect": ref("dropFx")}],
               [visual("Pad", [0, 0.05, 0], [7, 0.05, 7], [0.2, 0.5, 1, 0.6], "cylinder"),
                obj("Fireworks", [{"type": "ParticleSystem", "startSpeed": 8, "startLifetime": 1.5, "startSize": 0.4,
                                   "gravityModifier": 0.5, "maxParticles": 200}], id="dropFx", active=False, position=[0, 3, 0])],
               active=False, layer="Trigger")
    return obj(f"Mission {n}", [{"type": "RoadPlacement"}, {"type": "Timer", "CountDown": limit}], [
        pick,
        obj("PickUpBeacon", [road_point(px, pz, 6)], [visual("Arrow", [0, 0, 0], [1, 2, 1], [0.2, 0.5, 1, 1])]),
        obj("Notes"),
        drop,
    ])


def mission(n):
    if n in COURSES:
        return course(n)
    if n in CHASES:
        return chase(n)
    return pickup(n)


def check_streets():
    """Every authored point lies on one of the grid's streets along z."""
    with open(os.path.join(CONTENT, "missions", "street_grid.json")) as f:
        streets = json.load(f)["streetsEast"]
    points = [p[:2] for _, pts, _ in COURSES.values() for p in pts]
    points += [p[:2] for pts in ROUTES for p in pts] + [start for _, start, _ in CHASES.values()] + OWN_ROUTE
    points += [p for _, pick, drop in PICKUP.values() for p in (pick, drop)]
    off = sorted({p for p in points if p[0] not in streets})
    if off:
        raise SystemExit(f"points off the streets east of the spawn ({streets}): {off}")


def write_templates(out):
    check_streets()
    for n in range(12):
        write_json(out, f"missions/mission{n}.json", {"objects": [mission(n)]})


if __name__ == "__main__":
    write_templates(out_folder())
