// One loader for scene files and templates. Format:
//   { "objects": [ OBJECT, ... ] }            (a template has exactly one)
//   OBJECT = { "name": "Bike", "id": "bike", "tag": "Player", "layer": "Road" or 8, "active": true,
//              "position": [x,y,z], "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z],
//              "template": "bikes/bike.json"   (builds that template here, then applies the keys above),
//              "components": [ { "type": "Rigidbody", "id": "body", "enabled": true, FIELD: VALUE... } ],
//              "children": [ OBJECT, ... ] }
//   VALUE  = number | string | bool | null | [VALUE...] | { FIELD: VALUE } (a record)
//          | { "ref": "id" }  (an object or component of this file, by id or, failing that, unique name)
//          | { "template": "path" }
// Objects are built switched off from callbacks; references resolve once the whole tree exists;
// then Awake/OnEnable run parent-first. On any error nothing of the file is left behind.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

#include "engine/core/engine_impl.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/value_json.h"

namespace engine {

using Json = nlohmann::json;

class TemplateData {
 public:
  std::string path;
  Json root;  // the single object
};

std::string Template::path() const { return data ? data->path : std::string(); }

struct LoaderAccess {
  static void SetBuilding(GameObject* g, bool b) { g->building_ = b; }
  static void SetActiveSelf(GameObject* g, bool b) { g->activeSelf_ = b; }
  static void SetEnabledFlag(Component* c, bool b) { c->enabled_ = b; }
  static void Refresh(Engine& e, GameObject* g) { e.RefreshHierarchy(g); }
};

namespace {

struct LoadError {
  std::string message;
};

bool ReadFile(const std::filesystem::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// Parses a file; errors carry "file:line:column".
Json ParseFile(const std::filesystem::path& shown, const std::filesystem::path& real) {
  std::string text;
  if (!ReadFile(real, text)) throw LoadError{shown.string() + ": cannot read the file"};
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') ++line, col = 1;
      else ++col;
    }
    std::string what = e.what();
    if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
    throw LoadError{shown.string() + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " + what};
  }
}

struct PendingFields {
  Component* component;
  const Json* json;
  std::string where;
};

class Builder {
 public:
  // `expanding` lists the template files being built around this one, to refuse cycles.
  Builder(Engine& e, std::string file, std::vector<std::string> expanding = {})
      : engine_(e), file_(std::move(file)), expanding_(std::move(expanding)) {
    expanding_.push_back(file_);
  }

  GameObject* BuildObject(const Json& j, GameObject* parent, const std::string& where, int depth = 0) {
    if (!j.is_object()) Fail(where, "an object must be a JSON object");
    if (depth > kMaxDepth) Fail(where, "objects are nested too deeply");
    if (auto n = j.find("name"); n != j.end() && !n->is_string()) Fail(where + ".name", "expected a string");
    GameObject* g = nullptr;
    if (auto t = j.find("template"); t != j.end()) {
      if (!t->is_string()) Fail(where + ".template", "expected a file name");
      Template tpl = LoadTemplateOrFail(t->get<std::string>(), where + ".template");
      if (std::find(expanding_.begin(), expanding_.end(), tpl.path()) != expanding_.end())
        Fail(where + ".template", "template " + tpl.path() + " includes itself");
      Builder nested(engine_, tpl.path(), expanding_);
      try {
        g = nested.BuildObject(tpl.data->root, parent, "objects[0]", depth + 1);
        nested.ResolveFields();
      } catch (...) {
        Adopt(nested);  // so the caller's clean-up takes what the template built
        throw;
      }
      Adopt(nested);
    } else {
      g = engine_.CreateObject(j.value("name", std::string("GameObject")), parent);
      LoaderAccess::SetBuilding(g, true);
      created_.push_back(g->handle());
    }
    Properties(j, g, where);
    Register(j, g, where);
    if (auto comps = j.find("components"); comps != j.end()) {
      if (!comps->is_array()) Fail(where + ".components", "expected a list");
      for (size_t i = 0; i < comps->size(); ++i) BuildComponent((*comps)[i], g, where + ".components[" + std::to_string(i) + "]");
    }
    if (auto kids = j.find("children"); kids != j.end()) {
      if (!kids->is_array()) Fail(where + ".children", "expected a list");
      for (size_t i = 0; i < kids->size(); ++i)
        BuildObject((*kids)[i], g, where + ".children[" + std::to_string(i) + "]", depth + 1);
    }
    return g;
  }

  void ResolveFields() {
    for (auto& p : pending_) {
      const TypeInfo& type = p.component->GetType();
      void* self = type.self(p.component);
      for (auto& [key, val] : p.json->items()) {
        if (key == "type" || key == "id" || key == "enabled") continue;
        std::string where = p.where + "." + key;
        const FieldInfo* f = type.field(key);
        if (!f) Fail(where, "type " + type.name + " has no field '" + key + "'");
        Value v = ToValue(val, where);
        std::string error;
        if (!f->set(self, v, error)) Fail(where, error);
      }
    }
    pending_.clear();
  }

  void Finish() {
    for (Handle h : created_)
      if (auto g = static_cast<GameObject*>(Object::Resolve(h))) LoaderAccess::SetBuilding(g, false);
    for (Handle h : created_)
      if (auto g = static_cast<GameObject*>(Object::Resolve(h)); g && (!g->parent() || !IsCreated(g->parent())))
        LoaderAccess::Refresh(engine_, g);
  }

  void Abandon() {
    for (Handle h : created_)
      if (auto g = static_cast<GameObject*>(Object::Resolve(h)); g && (!g->parent() || !IsCreated(g->parent())))
        engine_.DestroyImmediate(g);
  }

  std::vector<Handle> created_;

 private:
  [[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw LoadError{file_ + ": " + where + ": " + what};
  }
  bool IsCreated(GameObject* g) const {
    for (Handle h : created_)
      if (h == g->handle()) return true;
    return false;
  }
  void Adopt(Builder& nested) {
    created_.insert(created_.end(), nested.created_.begin(), nested.created_.end());
    nested.created_.clear();
  }

  Template LoadTemplateOrFail(const std::string& path, const std::string& where) {
    std::string error;
    Template t = engine_.LoadTemplate(path, &error);
    if (!t) Fail(where, error);
    return t;
  }

  void Register(const Json& j, engine::Object* o, const std::string& where) {
    if (auto id = j.find("id"); id != j.end()) {
      if (!id->is_string()) Fail(where + ".id", "expected a string");
      if (ids_.count(id->get<std::string>())) Fail(where + ".id", "duplicate id '" + id->get<std::string>() + "'");
      ids_[id->get<std::string>()] = o;
    }
    if (auto g = dynamic_cast<GameObject*>(o)) {
      auto [it, fresh] = names_.emplace(g->name, o);
      if (!fresh) it->second = nullptr;  // ambiguous: only ids can reach it
    }
  }

  void Properties(const Json& j, GameObject* g, const std::string& where) {
    auto floats = [&](const char* key, float* out) {
      auto it = j.find(key);
      if (it == j.end()) return false;
      if (!it->is_array() || it->size() != 3) Fail(where + "." + key, "expected [x, y, z]");
      for (int i = 0; i < 3; ++i) {
        if (!(*it)[i].is_number()) Fail(where + "." + key, "expected [x, y, z]");
        double d = (*it)[i].get<double>();
        if (!std::isfinite(d) || std::fabs(d) > 1e30) Fail(where + "." + key, "number out of range");
        out[i] = static_cast<float>(d);
      }
      return true;
    };
    try {
      if (auto n = j.find("name"); n != j.end()) g->name = n->get<std::string>();
      if (auto t = j.find("tag"); t != j.end()) g->tag = t->get<std::string>();
      if (auto l = j.find("layer"); l != j.end()) {
        if (l->is_string()) {
          int layer = Layers::NameToLayer(l->get<std::string>());
          if (layer < 0) Fail(where + ".layer", "unknown layer '" + l->get<std::string>() + "'");
          g->layer = layer;
        } else {
          if (!l->is_number_integer()) Fail(where + ".layer", "expected a layer name or number 0..31");
          int64_t layer = l->get<int64_t>();
          if (layer < 0 || layer >= Layers::Count) Fail(where + ".layer", "layer out of range");
          g->layer = static_cast<int>(layer);
        }
      }
      if (auto a = j.find("active"); a != j.end()) LoaderAccess::SetActiveSelf(g, a->get<bool>());
    } catch (const Json::type_error& e) {
      Fail(where, e.what());
    }
    Vec3 v;
    if (floats("position", &v[0])) g->SetLocalPosition(v);
    if (floats("rotation", &v[0])) g->SetLocalEulerAngles(v);
    if (floats("scale", &v[0])) g->SetLocalScale(v);
  }

  void BuildComponent(const Json& j, GameObject* g, const std::string& where) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
      Fail(where, "a component needs a \"type\"");
    std::string typeName = j["type"].get<std::string>();
    const TypeInfo* type = Registry::Find(typeName);
    if (!type) Fail(where + ".type", "unknown component type '" + typeName + "'");
    engine::Component* c = engine_.AddComponentTo(*g, *type);
    if (!c) Fail(where + ".type", "cannot add a " + typeName);
    if (auto e = j.find("enabled"); e != j.end()) {
      if (!e->is_boolean()) Fail(where + ".enabled", "expected true or false");
      LoaderAccess::SetEnabledFlag(c, e->get<bool>());
    }
    Register(j, c, where);
    pending_.push_back({c, &j, where});
  }

  // Plain JSON, except for references and templates, which resolve within this file.
  Value ToValue(const Json& j, const std::string& where) {
    return ValueFromJson(j, [this](const Json& o, const std::string& at) -> std::optional<Value> {
      if (o.size() == 1 && o.contains("ref")) {
        if (!o["ref"].is_string()) Fail(at, "a reference names an id");
        std::string id = o["ref"].get<std::string>();
        if (auto it = ids_.find(id); it != ids_.end()) return Value(Value::ObjectRef{it->second});
        if (auto it = names_.find(id); it != names_.end()) {
          if (!it->second) Fail(at, "reference '" + id + "' is ambiguous: several objects have that name");
          return Value(Value::ObjectRef{it->second});
        }
        Fail(at, "unknown reference '" + id + "'");
      }
      if (o.size() == 1 && o.contains("template") && o["template"].is_string()) {
        Template t = LoadTemplateOrFail(o["template"].get<std::string>(), at);
        return Value(Value::TemplateRef{t.data});
      }
      return std::nullopt;
    }, where);
  }

  friend struct engine::LoaderAccess;
  static constexpr int kMaxDepth = 256;
  Engine& engine_;
  std::string file_;
  std::vector<std::string> expanding_;
  std::unordered_map<std::string, engine::Object*> ids_;
  std::unordered_map<std::string, engine::Object*> names_;
  std::vector<PendingFields> pending_;
};

// Builds every object of `objects` under `parent`; the roots built, or throws. `place` runs before
// any component wakes, so Awake sees the final pose.
std::vector<GameObject*> BuildAll(Engine& e, const std::string& file, const Json& doc, GameObject* parent,
                                  const std::function<void(GameObject*)>& place = {},
                                  const std::function<void()>& beforeWake = {}) {
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    throw LoadError{file + ": expected { \"objects\": [ ... ] }"};
  Builder b(e, file);
  std::vector<GameObject*> roots;
  try {
    const Json& objs = doc["objects"];
    for (size_t i = 0; i < objs.size(); ++i)
      roots.push_back(b.BuildObject(objs[i], parent, "objects[" + std::to_string(i) + "]"));
    b.ResolveFields();
  } catch (...) {
    b.Abandon();
    throw;
  }
  if (place)
    for (GameObject* r : roots) place(r);
  if (beforeWake) beforeWake();
  b.Finish();
  return roots;
}

GameObject* BuildTemplate(Engine& e, const Template& t, GameObject* parent,
                          const std::function<void(GameObject*)>& place) {
  if (!t) {
    Log::Error("Instantiate: the template is empty");
    return nullptr;
  }
  Json doc;
  doc["objects"] = Json::array({t.data->root});
  try {
    return BuildAll(e, t.data->path, doc, parent, place).front();
  } catch (const LoadError& err) {
    Log::Error(err.message);
    return nullptr;
  } catch (const std::exception& err) {
    Log::Error(t.data->path + ": " + err.what());
    return nullptr;
  }
}

}  // namespace

Template Engine::LoadTemplate(const std::filesystem::path& file, std::string* error) {
  std::string key = file.lexically_normal().generic_string();
  if (auto it = impl_->templates.find(key); it != impl_->templates.end()) return it->second;
  try {
    Json doc = ParseFile(file, contentRoot_ / file);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array() || doc["objects"].size() != 1)
      throw LoadError{key + ": a template holds exactly one object in \"objects\""};
    auto data = std::make_shared<TemplateData>();
    data->path = key;
    data->root = std::move(doc["objects"][0]);
    Template t{data};
    impl_->templates[key] = t;
    return t;
  } catch (const LoadError& e) {
    if (error) *error = e.message;
    Log::Error(e.message);
    return {};
  } catch (const std::exception& e) {
    std::string message = key + ": " + e.what();
    if (error) *error = message;
    Log::Error(message);
    return {};
  }
}

// Under deferral: a component of the new tree may destroy objects (itself included) or load a
// scene as it wakes; that happens once the tree is complete. The root returned may then be
// marked as destroyed, or (outside a frame) already gone: then nullptr.
GameObject* Engine::Instantiate(const Template& t, GameObject* parent) {
  Handle built;
  {
    DeferScope scope(*this);
    if (GameObject* g = BuildTemplate(*this, t, parent, {})) built = g->handle();
  }
  return static_cast<GameObject*>(Object::Resolve(built));
}

GameObject* Engine::Instantiate(const Template& t, Vec3 position, Quat rotation, GameObject* parent) {
  Handle built;
  {
    DeferScope scope(*this);
    auto place = [&](GameObject* g) { g->SetPositionAndRotation(position, rotation); };
    if (GameObject* g = BuildTemplate(*this, t, parent, place)) built = g->handle();
  }
  return static_cast<GameObject*>(Object::Resolve(built));
}

bool Engine::LoadObjects(const std::filesystem::path& file, std::string* error) {
  DeferScope scope(*this);
  return BuildObjects(file, error, {});
}

bool Engine::BuildObjects(const std::filesystem::path& file, std::string* error,
                          const std::function<void()>& beforeWake) {
  try {
    Json doc = ParseFile(file, contentRoot_ / file);
    BuildAll(*this, file.generic_string(), doc, nullptr, {}, beforeWake);
    return true;
  } catch (const LoadError& e) {
    if (error) *error = e.message;
    Log::Error(e.message);
    return false;
  } catch (const std::exception& e) {  // a JSON type surprise the checks above did not name
    std::string message = file.generic_string() + ": " + e.what();
    if (error) *error = message;
    Log::Error(message);
    return false;
  }
}

}  // namespace engine
