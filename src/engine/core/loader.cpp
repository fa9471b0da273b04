// One loader for scene files and templates. Format:
//   { "objects": [ OBJECT, ... ] }            (a template has exactly one)
//   OBJECT = { "name": "Bike", "id": "bike", "tag": "Player", "layer": "Road" or 8, "active": true,
//              "position": [x,y,z], "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z],
//              "template": "bikes/bike.json"   (builds that template here, then applies the keys above),
//              "overrides": { PATH: { "Type": { FIELD: VALUE... }, "position": [x,y,z], ... } },
//              "components": [ { "type": "Rigidbody", "id": "body", "enabled": true, FIELD: VALUE... } ],
//              "children": [ OBJECT, ... ] }
//   VALUE  = number | string | bool | null | [VALUE...] | { FIELD: VALUE } (a record)
//          | { "ref": "id" }  (an object or component of this file, by id or, failing that, unique name)
//          | { "ref": "id/Child/Grandchild" }  (an object inside a placed template, by child names)
//          | { "template": "path" }
// "overrides" (with "template" only) sets fields of the template's own objects after the template's
// values: PATH is "" for the template's root or a child path by names ("Body/Wheel"); under it each
// "Type" names a component of that object (the first of that type) and the keys name, tag, layer, active,
// position, rotation and scale its built-in properties. Override values resolve in the placing file.
// Paths are relative to the content folder and stay inside it. Objects are built switched off from
// callbacks; references resolve once the whole tree exists; then Awake/OnEnable run parent-first. On any
// error nothing of the file is left behind. One build creates at most kMaxObjects objects, templates
// included.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

#include "engine/core/content_file.h"
#include "engine/core/engine_impl.h"
#include "engine/core/layers.h"
#include "engine/core/loader_access.h"
#include "engine/core/loader_json.h"
#include "engine/core/log.h"
#include "engine/core/object_build.h"
#include "engine/core/object_fields.h"
#include "engine/core/registry.h"
#include "engine/core/value_json.h"

namespace engine {

using Json = nlohmann::json;

class TemplateData {
 public:
  std::string path;
  Json root;  // the single object
  // How many objects one instance creates, nested templates included (capped); counted once.
  mutable size_t objectCount = 0;
  mutable bool counting = false, counted = false;
};

std::string Template::path() const { return data ? data->path : std::string(); }

namespace {

struct LoadError {
  std::string message;
};

// Parses a file; errors carry "file:line:column".
Json ParseFile(const std::filesystem::path& root, const std::filesystem::path& shown) {
  std::filesystem::path real;
  std::string text, error;
  if (!ContentPath(root, shown, real, error)) throw LoadError{error};
  if (!ReadRegularFile(real, text, error)) throw LoadError{shown.generic_string() + ": " + error};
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
  bool allKeys;  // an override: every key is a field
};

// The most objects one scene or template build may create, nested templates included.
constexpr size_t kMaxObjects = 200000;

size_t g_bookkeeping = 0;  // see LoaderBookkeeping

class Builder {
 public:
  // `expanding` lists the template files being built around this one, to refuse cycles.
  // The objects one build creates are shared by the builders of its nested templates: each object
  // is listed once, however deep its template sits, so a long chain of templates loads in linear time.
  Builder(Engine& e, std::string file, std::vector<std::string> expanding = {},
          ObjectBuild* created = nullptr)
      : engine_(e),
        file_(std::move(file)),
        expanding_(std::move(expanding)),
        own_(e),
        created_(created ? created : &own_) {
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
      // Counted before building, so a template that fans out is refused without building any of it.
      if (created_->size() + CountObjects(*tpl.data, depth + 1) > kMaxObjects)
        Fail(where + ".template", "template " + tpl.path() + " makes more than " +
                                      std::to_string(kMaxObjects) + " objects in one build");
      // What the template builds is listed in created_ as it goes, so on an error the caller's
      // clean-up takes it too.
      Builder nested(engine_, tpl.path(), expanding_, created_);
      g = nested.BuildObject(tpl.data->root, parent, "objects[0]", depth + 1);
      nested.ResolveFields();
    } else {
      if (j.contains("overrides")) Fail(where + ".overrides", "overrides apply to a placed template");
      if (created_->size() >= kMaxObjects)
        Fail(where, "more than " + std::to_string(kMaxObjects) + " objects in one build");
      g = created_->Create(j.value("name", std::string("GameObject")), parent);
      ++g_bookkeeping;
    }
    Properties(j, g, where);
    Register(j, g, where);
    if (auto o = j.find("overrides"); o != j.end()) Overrides(*o, g, where + ".overrides");
    if (auto comps = j.find("components"); comps != j.end()) {
      if (!comps->is_array()) Fail(where + ".components", "expected a list");
      for (size_t i = 0; i < comps->size(); ++i)
        BuildComponent((*comps)[i], g, where + ".components[" + std::to_string(i) + "]");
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
        if (!p.allKeys && (key == "type" || key == "id" || key == "enabled")) continue;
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

  void Finish() { created_->Finish(); }
  void Abandon() { created_->Abandon(); }

 private:
  [[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw LoadError{file_ + ": " + where + ": " + what};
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

  // The built-in keys, through the same checked setters as the console.
  void Properties(const Json& j, GameObject* g, const std::string& where) {
    for (const char* key : {"name", "tag", "layer", "active", "position", "rotation", "scale"}) {
      auto it = j.find(key);
      if (it == j.end()) continue;
      SetProperty(g, key, *it, where + "." + key);
    }
  }

  void SetProperty(GameObject* g, const std::string& key, const Json& value, const std::string& where) {
    const FieldInfo* f = GameObjectFileKey(key);
    if (!f) Fail(where, "objects have no property '" + key + "'");
    if (key == "name" && !value.is_string()) Fail(where, "expected a string");
    if (key == "active") {
      if (!value.is_boolean()) Fail(where, "expected true or false");
      ObjectBuild::SetActiveSelf(g, value.get<bool>());  // no refresh while the tree is half built
      return;
    }
    std::string error;
    if (!f->set(g, ValueFromJson(value, {}, where), error)) Fail(where, error);
  }

  // Fields of a placed template's own objects, set after the template's values.
  void Overrides(const Json& o, GameObject* root, const std::string& where) {
    if (!o.is_object()) Fail(where, "expected { PATH: { \"Type\": { FIELD: VALUE } } }");
    for (auto& [path, sets] : o.items()) {
      std::string at = where + "." + (path.empty() ? "\"\"" : path);
      GameObject* target = path.empty() ? root : root->Find(path);
      if (!target) Fail(at, "the template has no object '" + path + "'");
      if (!sets.is_object()) Fail(at, "expected { \"Type\": { FIELD: VALUE } }");
      for (auto& [key, val] : sets.items()) {
        if (GameObjectFileKey(key)) {
          SetProperty(target, key, val, at + "." + key);
          continue;
        }
        const TypeInfo* type = Registry::Find(key);
        if (!type) Fail(at + "." + key, "unknown component type or property '" + key + "'");
        Component* c = target->GetComponent(*type);
        if (!c) Fail(at + "." + key, "object '" + target->name + "' has no " + key);
        if (!val.is_object()) Fail(at + "." + key, "expected { FIELD: VALUE }");
        pending_.push_back({c, &val, at + "." + key, true});
      }
    }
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
    pending_.push_back({c, &j, where, false});
  }

  // Plain JSON, except for references and templates, which resolve within this file.
  Value ToValue(const Json& j, const std::string& where) {
    return ValueFromJson(j, [this](const Json& o, const std::string& at) -> std::optional<Value> {
      if (o.size() == 1 && o.contains("ref")) {
        if (!o["ref"].is_string()) Fail(at, "a reference names an id");
        std::string id = o["ref"].get<std::string>();
        if (engine::Object* found = Lookup(id, at)) return Value(Value::ObjectRef{found});
        // "id/Child/Path": an object inside a placed template (or any child), by names.
        if (size_t slash = id.find('/'); slash != std::string::npos && slash > 0) {
          engine::Object* base = Lookup(id.substr(0, slash), at);
          GameObject* g = dynamic_cast<GameObject*>(base);
          if (auto c = dynamic_cast<Component*>(base)) g = c->gameObject();
          if (g)
            if (GameObject* inside = g->Find(id.substr(slash + 1))) return Value(Value::ObjectRef{inside});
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

  // Objects `j` would create: itself (or its template's), its children, theirs. Stops counting past the
  // bound.
  size_t CountObjects(const Json& j, int depth) {
    if (!j.is_object() || depth > kMaxDepth) return 1;
    size_t n = 1;
    if (auto t = j.find("template"); t != j.end() && t->is_string()) {
      std::string ignored;
      Template tpl = engine_.LoadTemplate(t->get<std::string>(), &ignored);
      n = tpl ? CountObjects(*tpl.data, depth + 1) : 1;
    }
    if (auto kids = j.find("children"); kids != j.end() && kids->is_array())
      for (const Json& k : *kids) {
        n += CountObjects(k, depth + 1);
        if (n > kMaxObjects) break;
      }
    return std::min(n, kMaxObjects + 1);
  }
  // `depth` counts nesting across templates too; past kMaxDepth the build refuses the file anyway.
  size_t CountObjects(const TemplateData& t, int depth = 0) {
    if (t.counted) return t.objectCount;
    if (t.counting) return 1;  // a cycle: the build refuses it
    t.counting = true;
    t.objectCount = CountObjects(t.root, depth);
    t.counting = false;
    t.counted = true;
    return t.objectCount;
  }

  engine::Object* Lookup(const std::string& id, const std::string& at) {
    if (auto it = ids_.find(id); it != ids_.end()) return it->second;
    if (auto it = names_.find(id); it != names_.end()) {
      if (!it->second) Fail(at, "reference '" + id + "' is ambiguous: several objects have that name");
      return it->second;
    }
    return nullptr;
  }

  friend struct engine::LoaderAccess;
  static constexpr int kMaxDepth = 256;
  Engine& engine_;
  std::string file_;
  std::vector<std::string> expanding_;
  std::unordered_map<std::string, engine::Object*> ids_;
  std::unordered_map<std::string, engine::Object*> names_;
  std::vector<PendingFields> pending_;
  ObjectBuild own_;
  ObjectBuild* created_;  // own_, or the enclosing build's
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
    Json doc = ParseFile(contentRoot_, file);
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
    Json doc = ParseFile(contentRoot_, file);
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

size_t LoaderBookkeeping() { return g_bookkeeping; }

bool LoadObjectsFromJson(Engine& engine, const std::string& name, const Json& doc, GameObject* parent,
                         std::string* error) {
  try {
    BuildAll(engine, name, doc, parent);
    return true;
  } catch (const LoadError& e) {
    if (error) *error = e.message;
    Log::Error(e.message);
    return false;
  } catch (const std::exception& e) {
    std::string message = name + ": " + e.what();
    if (error) *error = message;
    Log::Error(message);
    return false;
  }
}

}  // namespace engine
