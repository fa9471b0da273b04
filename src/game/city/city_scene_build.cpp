/*
 * Turns a plan into live scene objects by passing one Maker down through the Add functions, which
 * create objects, attach components by registered type name and fill their fields. An unknown
 * type, layer or field throws Refused, so the Add functions carry no error codes; Build catches
 * it, logs it and returns false. What was made stays only if Maker::Finish is reached, so that
 * call has to come after the last addition. Lanes are made in two passes, because their joints
 * point at other lanes' objects.
 */
#include "game/city/city_scene_build.h"

#include <map>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/object_build.h"
#include "engine/core/registry.h"

namespace game::city {
namespace {

using engine::Component;
using engine::GameObject;
using engine::Value;
using engine::Vec3;

// Carries a failed step's message from Maker up to Build, which puts the build's name in front. It
// does not derive from std::exception, hence the separate catch there.
struct Refused {
  std::string message;
};

// Numbers as the scene format carries them, so that both ways give the same floats.
Value N(float v) { return Value(SceneNumber(v)); }
Value V(Vec3 v) { return Value(Value::List{N(v.x), N(v.y), N(v.z)}); }
Value C(const engine::Color& c) { return Value(Value::List{N(c.r), N(c.g), N(c.b), N(c.a)}); }
// Takes the constants as they are, without the rounding N applies, and adds an alpha of 1.
Value Opaque(const double (&rgb)[3]) { return Value(Value::List{rgb[0], rgb[1], rgb[2], 1}); }
Value Ref(engine::Object* o) { return Value(Value::ObjectRef{o}); }
// Gives a list of one record; an empty texture name leaves the key out instead of setting it to an
// empty string.
Value Materials(const std::string& name, const engine::Color& color, const std::string& texture) {
  Value::Record m{{"name", Value(name)}, {"color", C(color)}};
  if (!texture.empty()) m.emplace_back("texture", Value(texture));
  return Value(Value::List{Value(std::move(m))});
}

// Makes the objects and components, and sets fields through their registered setters.
class Maker {
 public:
  explicit Maker(engine::Engine& e) : engine_(e), build_(e) {}

  GameObject* Object(const std::string& name, GameObject* parent) { return build_.Create(name, parent); }
  GameObject* Object(const std::string& name, GameObject* parent, Vec3 position) {
    GameObject* g = Object(name, parent);
    g->SetLocalPosition(SceneVector(position));
    return g;
  }
  static void Turn(GameObject* g, Vec3 euler) { g->SetLocalEulerAngles(SceneVector(euler)); }
  static void Scale(GameObject* g, Vec3 scale) { g->SetLocalScale(SceneVector(scale)); }
  static void Layer(GameObject* g, const std::string& layer) {
    const int n = engine::Layers::NameToLayer(layer);
    if (n < 0) throw Refused{g->name + ": unknown layer '" + layer + "'"};
    g->layer = n;
  }

  const engine::TypeInfo& Type(const char* name) {
    const engine::TypeInfo* t = engine::Registry::Find(name);
    if (!t) throw Refused{std::string("unknown component type '") + name + "'"};
    return *t;
  }
  Component* Add(GameObject* g, const engine::TypeInfo& type) {
    Component* c = engine_.AddComponentTo(*g, type);
    if (!c) throw Refused{g->name + ": cannot add a " + type.name};
    return c;
  }
  // `field` names a field for as long as the build runs (a literal, or a string that stays).
  void Set(Component* c, const char* field, const Value& v) {
    const engine::TypeInfo& type = c->GetType();
    // The lookup by field name happens once per type and name pointer, as a city sets the same few
    // fields on many objects. The key compares the pointer's address and not its text, so a
    // temporary string's buffer, reused for another name, would find the wrong field.
    auto [it, fresh] = fields_.try_emplace({&type, field}, nullptr);
    if (fresh) it->second = type.field(field);
    if (!it->second)
      throw Refused{c->gameObject()->name + ": type " + type.name + " has no field '" + field + "'"};
    std::string error;
    if (!it->second->set(type.self(c), v, error))
      throw Refused{c->gameObject()->name + ": " + type.name + "." + field + ": " + error};
  }

  void Finish() { build_.Finish(); }

 private:
  engine::Engine& engine_;
  engine::ObjectBuild build_;  // removes everything made unless finished
  std::map<std::pair<const engine::TypeInfo*, const char*>, const engine::FieldInfo*> fields_;
};

// Position and scale are set outright. Rotation, layer and tag are touched only when the piece
// departs from zero, Default and empty, the same conditions under which PieceJson writes those
// keys.
void AddPiece(Maker& m, const Piece& p, GameObject* parent) {
  GameObject* g = m.Object(p.name, parent, p.position);
  if (p.rotation != Vec3(0)) Maker::Turn(g, p.rotation);
  Maker::Scale(g, p.scale);
  if (p.layer != "Default") Maker::Layer(g, p.layer);
  if (!p.tag.empty()) g->tag = p.tag;
  Component* filter = m.Add(g, m.Type("MeshFilter"));
  m.Set(filter, "mesh", Value(p.mesh));
  if (p.drivable) m.Set(filter, "navigationDrivable", Value(true));
  m.Set(m.Add(g, m.Type("MeshRenderer")), "materials", Materials(p.material, p.color, p.texture));
  switch (p.collision) {
    case Collision::None:
      break;
    case Collision::Box:
    case Collision::Trigger: {
      Component* box = m.Add(g, m.Type("BoxCollider"));
      if (p.collision == Collision::Trigger) m.Set(box, "isTrigger", Value(true));
      m.Set(box, "size", V(p.colliderSize));
      break;
    }
    case Collision::Mesh:
      m.Add(g, m.Type("MeshCollider"));
      break;
  }
}

// The props under `parent`, each with its object in `made`.
void AddProps(Maker& m, const CityPlan& plan, const SceneOptions& options, GameObject* parent,
              Value::List* made) {
  for (const Prop& p : plan.props) {
    GameObject* g = m.Object(p.name, parent, p.position);
    // Unlike a piece's layer, this one is set for each prop, so a project without a Props layer
    // fails the build at the first prop.
    Maker::Layer(g, "Props");
    Maker::Turn(g, {0, p.yaw, 0});
    Maker::Scale(g, p.scale);
    m.Set(m.Add(g, m.Type("MeshFilter")), "mesh", Value(p.mesh));
    m.Set(m.Add(g, m.Type("MeshRenderer")), "materials", Materials(p.material, p.color, ""));
    m.Set(m.Add(g, m.Type("BoxCollider")), "size", V(p.colliderSize));
    m.Set(m.Add(g, m.Type("Rigidbody")), "mass", N(p.mass));
    if (options.propFreezing) m.Add(g, m.Type("UnfreezeOnCollision"));
    // Null when BuildPropObjects adds to an object that is already there, as no UnfreezeManager is
    // filled in that case.
    if (made) made->push_back(Ref(g));
  }
}

// Compares the text of the names, not their pointers, as f is a std::string; an empty list lets
// every field through.
bool Wanted(const SceneOptions& options, const char* field) {
  for (const std::string& f : options.missingLaneFields)
    if (f == field) return false;
  return true;
}

void AddLanes(Maker& m, const LaneGraph& graph, const SceneOptions& options, GameObject* parent) {
  GameObject* root = m.Object(kLanesRoot, parent);
  const engine::TypeInfo& handlerType = m.Type("LaneBezierHandler");
  // Start objects by road and lane, for the joints to find. `handlers` holds the components of the
  // same lanes in one flat list, in the order they were made.
  std::vector<std::vector<GameObject*>> starts(graph.roads.size());
  std::vector<Component*> handlers;
  for (size_t r = 0; r < graph.roads.size(); ++r) {
    GameObject* road = m.Object("Road " + std::to_string(r), root);
    for (size_t l = 0; l < graph.roads[r].lanes.size(); ++l) {
      const GraphLane& lane = graph.roads[r].lanes[l];
      const Vec3 p0 = lane.curve.points[0];
      GameObject* start = m.Object("Lane " + std::to_string(r) + "." + std::to_string(l), road, p0);
      Component* h = m.Add(start, handlerType);
      // Children hold positions relative to the start object, which is neither turned nor scaled,
      // so subtracting p0 is enough: a start at x 10 and an end at x 25 give a local x of 15.
      GameObject* end = m.Object("End", start, lane.curve.points[3] - p0);
      Value::List controls;
      // Control c is points[c + 1]: a lane with one control uses points[1], and a straight one
      // makes no Bezier objects and gets an empty list.
      for (int c = 0; c < lane.curve.controls; ++c)
        controls.push_back(
            Ref(m.Object("Bezier " + std::to_string(c), start, lane.curve.points[size_t(c) + 1] - p0)));
      Value::List dirs;
      for (const auto& q : lane.cachedDir) dirs.push_back(V(engine::Quaternion::EulerAngles(q)));
      const std::pair<const char*, Value> fields[] = {{"EndPoint", Ref(end)},
                                                      {"IsStartPoint", Value(true)},
                                                      {"BezierPoints", Value(std::move(controls))},
                                                      {"IsIntersection", Value(lane.intersection)},
                                                      {"WaitForClearIntersection", Value(lane.waitForClear)},
                                                      {"DontWaitForThisLane", Value(lane.dontWait)},
                                                      {"CachedDir", Value(std::move(dirs))}};
      for (const auto& [field, value] : fields)
        if (Wanted(options, field)) m.Set(h, field, value);
      starts[r].push_back(start);
      handlers.push_back(h);
    }
  }
  // Joints name lanes of any road, so they are set once every lane exists.
  if (!Wanted(options, "JointLanes")) return;
  // Both loops must run in the order that filled `handlers`; with two lanes on road 0, next is 2
  // at the first lane of road 1.
  size_t next = 0;
  for (const GraphRoad& road : graph.roads)
    for (const GraphLane& lane : road.lanes) {
      Value::List joints;
      for (const LaneJoint& j : lane.joints) joints.push_back(Ref(starts[size_t(j.road)][size_t(j.lane)]));
      m.Set(handlers[next++], "JointLanes", Value(std::move(joints)));
    }
}

void AddAtmosphere(Maker& m, const CityPlan& plan, GameObject* parent) {
  const AtmosphereLook look = AtmosphereOf(plan);
  Component* c = m.Add(m.Object("Atmosphere", parent), m.Type("RenderSettingsSource"));
  m.Set(c, "ambientLight", Opaque(look.ambient));
  m.Set(c, "fog", Value(true));
  m.Set(c, "fogColor", Opaque(kFogColor));
  m.Set(c, "fogStartDistance", Value(look.fogStart));
  m.Set(c, "fogEndDistance", Value(look.fogEnd));
}

void AddCity(Maker& m, const CityPlan& plan, const SceneOptions& options, GameObject* parent) {
  if (options.city && options.propsRoot) {
    GameObject* root = m.Object(kPropsRoot, parent);
    // The manager is added before its props but filled after them, since its list needs the
    // finished objects. Without freezing the list is set empty, as the props then have no
    // UnfreezeOnCollision.
    Component* manager = options.propManager ? m.Add(root, m.Type("UnfreezeManager")) : nullptr;
    Value::List made;
    AddProps(m, plan, options, root, &made);
    if (manager)
      m.Set(manager, "UnfreezeRigidbodies",
            options.propFreezing ? Value(std::move(made)) : Value(Value::List{}));
  }
  if (options.city)
    for (Group g : kGroupOrder) {
      // Made at the first matching piece, so a group without pieces leaves no empty object.
      GameObject* group = nullptr;
      for (const Piece& p : plan.pieces) {
        if (p.group != g) continue;
        if (!group) group = m.Object(GroupName(g), parent);
        AddPiece(m, p, group);
      }
    }
  if (options.lanes) AddLanes(m, plan.lanes, options, parent);
  if (!options.city) return;
  auto marker = [&](const std::string& name, const Marker& at) {
    Maker::Turn(m.Object(name, parent, at.position), {0, at.yaw, 0});
  };
  marker(kSpawnMarker, plan.spawn);
  for (size_t i = 0; i < plan.respawns.size(); ++i)
    marker("Respawn Point " + std::to_string(i), plan.respawns[i]);
  if (options.atmosphere) AddAtmosphere(m, plan, parent);
}

template <class Add>
bool Build(engine::Engine& engine, const std::string& name, std::string& error, Add add) {
  // The Maker lives inside the try, so on a throw it is destroyed, and the unfinished objects with
  // it, before a handler writes `error`.
  try {
    Maker m(engine);
    add(m);
    m.Finish();
    return true;
  } catch (const Refused& r) {
    error = name + ": " + r.message;
  } catch (const std::exception& e) {
    error = name + ": " + e.what();
  }
  engine::Log::Error(error);
  return false;
}

}  // namespace

bool BuildCityObjects(engine::Engine& engine, const std::string& name, const CityPlan& plan,
                      const SceneOptions& options, engine::GameObject* parent, std::string& error) {
  return Build(engine, name, error, [&](Maker& m) { AddCity(m, plan, options, parent); });
}

// Adds straight under `props` and ignores the city and propsRoot options; only propFreezing counts
// here.
bool BuildPropObjects(engine::Engine& engine, const std::string& name, const CityPlan& plan,
                      const SceneOptions& options, engine::GameObject& props, std::string& error) {
  return Build(engine, name, error, [&](Maker& m) { AddProps(m, plan, options, &props, nullptr); });
}

}  // namespace game::city
