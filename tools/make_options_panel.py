#!/usr/bin/env python3
"""Writes the options screen template (content/ui/options_panel.json): one root object with a
Canvas above the game's panels and the OptionsPanel component, whose first child "Panel" is the
screen itself, hidden until OptionsPanel.Open. Captions come from content/texts/ by key.
Python standard library only; run it again after a change:
    python3 tools/make_options_panel.py [CONTENT_FOLDER]
"""
from scene_builders import obj, out_folder, write_json

C = [0.5, 0.5]
CONTROLS = ["Throttle", "Brake", "SteerLeft", "SteerRight", "HandBrake", "Boost", "Camera", "Reset"]


def rect(pos, size, anchor=C):
    return {"type": "UiRect", "anchorMin": anchor, "anchorMax": anchor, "anchoredPosition": pos, "sizeDelta": size}


def text(t, size=22, align="MiddleCenter", bold=True):
    return {"type": "Text", "text": t, "fontSize": size, "color": [1, 1, 1, 1], "alignment": align,
            "font": "DejaVuSans-Bold" if bold else "DejaVuSans"}


def caption(name, key, pos, size, fsize=22, align="MiddleLeft", bold=False):
    return obj(name, [rect(pos, size), text(key, fsize, align, bold), {"type": "LocalizedText", "key": key}])


def value(name, oid, pos, size):
    return obj(name, [rect(pos, size), text("", 22)], id=oid)


def button(name, pos, size, op, arg=None, label=None, key=None, label_id=None, fsize=20):
    call = {"target": {"ref": "options"}, "op": op}
    if arg is not None:
        call["arg"] = arg
    comps = [rect(pos, size), {"type": "Image", "color": [0.16, 0.18, 0.24, 1]}, {"type": "Button", "onClick": [call]}]
    kids = []
    if label is not None or key is not None:
        t = [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, text(label if label is not None else key, fsize)]
        if key:
            t.append({"type": "LocalizedText", "key": key})
        kid = obj("Caption", t)
        if label_id:
            kid["id"] = label_id
        kids.append(kid)
    return obj(name, comps, kids)


def setting_row(i, name, key, op, oid, toggle=False):
    y = 222 - 47 * i  # ten rows above the hint
    row = [caption(name + "Label", key, [-470, y], [250, 44])]
    if toggle:
        row.append(button(name + "Toggle", [-190, y], [240, 44], op, label="", label_id=oid))
    else:
        row += [button(name + "Less", [-300, y], [50, 44], op, -1, "<"),
                value(name + "Value", oid, [-190, y], [160, 44]),
                button(name + "More", [-80, y], [50, 44], op, 1, ">")]
    return row


def main():
    rows = []
    settings = [("Quality", "options.quality", "Quality", "quality", False),
                ("Master", "options.master", "MasterVolume", "master", False),
                ("Music", "options.music", "MusicVolume", "music", False),
                ("Effects", "options.effects", "EffectsVolume", "effects", False),
                ("Display", "options.display", "Display", "display", True),
                ("Resolution", "options.resolution", "Resolution", "resolution", False),
                ("UiScale", "options.uiScale", "UiScale", "uiScale", False),
                ("Steering", "options.steering", "SteeringMode", "steering", True),
                ("Ghost", "options.ghost", "Ghost", "ghost", True),
                ("Traffic", "options.traffic", "TrafficDensity", "traffic", False)]
    for i, (name, key, op, oid, toggle) in enumerate(settings):
        rows += setting_row(i, name, key, op, oid, toggle)
    keys = [caption("ControlsTitle", "options.controls", [330, 250], [500, 40], 24, "MiddleCenter", True)]
    for c, control in enumerate(CONTROLS):
        y = 200 - 52 * c
        keys.append(caption(control + "Label", "control." + control, [150, y], [230, 44], 20))
        keys.append(button(control + "Key1", [360, y], [150, 44], "Remap", 2 * c, label="", label_id=f"key{2 * c}", fsize=18))
        keys.append(button(control + "Key2", [520, y], [150, 44], "Remap", 2 * c + 1, label="", label_id=f"key{2 * c + 1}", fsize=18))
        keys.append(button(control + "Clear", [612, y], [30, 44], "ClearKey", 2 * c + 1, "x", fsize=16))
    # Below the keys: whether the ride shows its touch controls.
    keys.append(caption("OnScreenLabel", "options.onScreen", [150, -212], [230, 44], 20))
    keys.append(button("OnScreenToggle", [440, -212], [310, 44], "OnScreenControls", label="", label_id="onScreen"))
    # Beside the title: the language, named in its own words.
    keys.append(caption("LanguageLabel", "options.language", [375, 310], [130, 44], 20, "MiddleRight"))
    keys.append(button("LanguageToggle", [540, 310], [180, 44], "Language", label="", label_id="language", fsize=18))
    bottom = [
        caption("Hint", "options.hint", [0, -250], [1100, 30], 16, "MiddleCenter"),
        value("Message", "message", [0, -285], [1100, 36]),
        button("DefaultKeys", [-160, -325], [260, 50], "DefaultKeys", key="options.defaultKeys"),
        button("Close", [160, -325], [260, 50], "Close", key="options.close"),
    ]
    panel = obj("Panel", [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                          {"type": "Image", "color": [0.03, 0.04, 0.06, 0.97]}],
                [caption("Title", "options.title", [0, 310], [600, 60], 40, "MiddleCenter", True)] + rows + keys + bottom,
                id="panel", active=False)
    component = {"type": "OptionsPanel", "Panel": {"ref": "panel"},
                 "QualityText": {"ref": "quality"}, "MasterVolumeText": {"ref": "master"},
                 "MusicVolumeText": {"ref": "music"}, "EffectsVolumeText": {"ref": "effects"},
                 "DisplayText": {"ref": "display"}, "ResolutionText": {"ref": "resolution"},
                 "UiScaleText": {"ref": "uiScale"}, "SteeringText": {"ref": "steering"},
                 "GhostText": {"ref": "ghost"}, "OnScreenText": {"ref": "onScreen"},
                 "TrafficText": {"ref": "traffic"},
                 "LanguageText": {"ref": "language"},
                 "KeyTexts": [{"ref": f"key{i}"} for i in range(2 * len(CONTROLS))],
                 "MessageText": {"ref": "message"}}
    root = obj("Options", [{"type": "Canvas", "sortOrder": 50}, component], [panel], id="options")
    write_json(out_folder(), "ui/options_panel.json", {"objects": [root]})


if __name__ == "__main__":
    main()
