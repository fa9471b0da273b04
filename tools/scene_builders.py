"""Small builders shared by the content tools: scene objects and references in the scene format."""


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
