#!/usr/bin/env python3
"""Writes the records' content: the labels over the mission offer and the complete panel with the
RecordKeeper (content/ui/records_labels.json), the records screen of the menu
(content/ui/records_screen.json) and the ghost bike (content/templates/ghost_bike.json, the
first bike's meshes, see-through, without body or colliders). Texts come from content/texts/ by
key. Python standard library only; run it again after a change (an argument names another content folder to write into)."""
import json
import os

from scene_builders import obj, out_folder, ref

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
C = [0.5, 0.5]
GOLD = [1, 0.82, 0.25, 1]
GHOST = [0.6, 0.9, 1, 0.5]


def rect(pos, size, anchor=C):
    return {"type": "UiRect", "anchorMin": anchor, "anchorMax": anchor, "anchoredPosition": pos, "sizeDelta": size}


def stretch():
    return {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def text(t, size, color=(1, 1, 1, 1), align="MiddleCenter", bold=True):
    return {"type": "Text", "text": t, "fontSize": size, "color": list(color), "alignment": align,
            "font": "DejaVuSans-Bold" if bold else "DejaVuSans"}


def labels():
    keeper = {"type": "RecordKeeper", "BestText": ref("best"), "NewRecordText": ref("newRecord"),
              "Ghost": {"template": "templates/ghost_bike.json"}}
    return {"objects": [obj("Records", [{"type": "Canvas", "sortOrder": 40}, keeper], [
        # above the offer's title, and between the complete panel's coins and its button
        obj("Best", [rect([0, 172], [600, 40]), text("", 28, GOLD)], id="best", active=False),
        obj("NewRecord", [rect([0, -55], [600, 40]), text("", 30, GOLD)], id="newRecord", active=False),
    ])]}


def screen():
    component = {"type": "RecordsScreen", "Panel": ref("panel"), "ListText": ref("list")}
    close = obj("Close", [rect([0, -300], [260, 56]), {"type": "Image", "color": [0.16, 0.18, 0.24, 1]},
                          {"type": "Button", "onClick": [{"target": ref("records"), "op": "Close"}]}],
                [obj("Caption", [stretch(), text("records.close", 22), {"type": "LocalizedText", "key": "records.close"}])])
    panel = obj("Panel", [stretch(), {"type": "Image", "color": [0.03, 0.04, 0.06, 0.97]}], [
        obj("Title", [rect([0, 300], [600, 60]), text("records.title", 40),
                      {"type": "LocalizedText", "key": "records.title"}]),
        obj("List", [rect([0, 0], [900, 520]), text("", 22, align="UpperLeft", bold=False)], id="list"),
        close,
    ], id="panel", active=False)
    return {"objects": [obj("RecordsScreen", [{"type": "Canvas", "sortOrder": 45}, component], [panel], id="records")]}


def ghost_bike():
    with open(os.path.join(ROOT, "templates", "bikes", "bike0.json")) as f:
        bike = json.load(f)["objects"][0]

    def see_through(o):
        # meshes only: no body, collider, wheel, sound or controller, so it meets nothing
        comps = [c for c in o.get("components", []) if c["type"] in ("MeshFilter", "MeshRenderer")]
        for c in comps:
            if c["type"] == "MeshRenderer":
                c["materials"] = [{"name": "Ghost", "color": GHOST}]
        kids = [k for k in (see_through(c) for c in o.get("children", [])) if k]
        if not comps and not kids:
            return None
        out = {k: v for k, v in o.items() if k in ("name", "position", "rotation", "scale")}
        if comps:
            out["components"] = comps
        if kids:
            out["children"] = kids
        return out

    # the wheel visuals sit where the controller would put them, over the wheel colliders
    wheels = {c["name"]: c.get("position") for c in bike.get("children", []) if c["name"].endswith("Wheel")}
    for c in bike.get("children", []):
        if c["name"].endswith("WheelVisual") and wheels.get(c["name"][:-len("Visual")]):
            c["position"] = wheels[c["name"][:-len("Visual")]]
    kids = [k for k in (see_through(c) for c in bike.get("children", [])) if k]
    return {"objects": [obj("GhostBike", [{"type": "GhostRider"}], kids)]}


def write(rel, data):
    path = os.path.join(out_folder(), rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write("ui/records_labels.json", labels())
    write("ui/records_screen.json", screen())
    write("templates/ghost_bike.json", ghost_bike())
