/*
 * Builds one table of property descriptors for GameObject and finds entries in it by property name
 * or scene-file key. Each descriptor pairs a name with a getter and a setter that take the object
 * as void* and cast it back. A setter converts the incoming Value, checks it where a range
 * applies, and then writes to the object; on bad input it returns false with a message in `error`.
 * The table is built on first use and never changes, so pointers to its entries stay good for the
 * rest of the run.
 */
#include "engine/core/object_fields.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"

namespace engine {
namespace {
// Poses far beyond any world overflow the transform maths to infinity.
constexpr double kMaxCoordinate = 1e30;

// The cast is unchecked: `self` must really point to a GameObject, not to a component.
GameObject& Self(void* self) { return *static_cast<GameObject*>(self); }
const GameObject& Self(const void* self) { return *static_cast<const GameObject*>(self); }

// Always returns false, so a setter can report the error and fail in one return statement.
bool ReadOnly(const char* name, std::string& error) {
  error = std::string("property '") + name + "' is read-only";
  return false;
}

// Wraps a getter and setter pair as a checked Vec3 property. Both callables are copied into the
// descriptor, which outlives this call.
template <class Get, class Set>
FieldInfo Vec3Field(const char* name, Get get, Set set) {
  FieldInfo f;
  f.name = name;
  f.get = [get](const void* self) { return FieldTraits<Vec3>::To(get(Self(self))); };
  f.set = [set](void* self, const Value& v, std::string& error) {
    Vec3 vec;
    if (!FieldTraits<Vec3>::From(v, vec, error)) return false;
    // All three numbers are checked before anything is written, so {1, 2, 1e31} leaves the object
    // as it was. NaN needs the isfinite test, since it would pass the size comparison.
    for (int i = 0; i < 3; ++i)
      if (!std::isfinite(vec[i]) || std::fabs(vec[i]) > kMaxCoordinate) {
        error = "number out of range";
        return false;
      }
    set(Self(self), vec);
    return true;
  };
  return f;
}

std::vector<FieldInfo> Build() {
  std::vector<FieldInfo> fields;
  // `member` is captured by value because the descriptor is used long after Build has returned.
  auto string = [&](const char* name, std::string GameObject::*member) {
    FieldInfo f;
    f.name = name;
    f.get = [member](const void* self) { return Value(Self(self).*member); };
    f.set = [member](void* self, const Value& v, std::string& error) {
      return FieldTraits<std::string>::From(v, Self(self).*member, error);
    };
    fields.push_back(std::move(f));
  };
  // `name` is kept as a bare pointer and read whenever a write is refused, so pass a string
  // literal. `get` is a plain function pointer, so the lambdas given here can't capture.
  auto readOnly = [&](const char* name, Value (*get)(const GameObject&)) {
    FieldInfo f;
    f.name = name;
    f.get = [get](const void* self) { return get(Self(self)); };
    f.set = [name](void*, const Value&, std::string& error) { return ReadOnly(name, error); };
    fields.push_back(std::move(f));
  };
  string("name", &GameObject::name);
  string("tag", &GameObject::tag);
  {
    FieldInfo f;
    f.name = "layer";
    f.get = [](const void* self) { return Value(Self(self).layer); };
    f.set = [](void* self, const Value& v, std::string& error) {
      // Text is taken as a layer name and never retried as a number, so a string "3" works only if
      // a layer has that name.
      if (auto s = v.as<std::string>()) {
        int layer = Layers::NameToLayer(*s);
        // The comma operator sets the message first and then returns false; the setters below use
        // the same form.
        if (layer < 0) return error = "unknown layer '" + *s + "'", false;
        Self(self).layer = layer;
        return true;
      }
      int64_t layer;
      if (!v.toInt(layer)) return error = "expected a layer name or number 0..31", false;
      // Tested while still 64 bits wide: 4294967296 would turn into layer 0 if it were narrowed to
      // int first.
      if (layer < 0 || layer >= Layers::Count) return error = "layer out of range", false;
      Self(self).layer = static_cast<int>(layer);
      return true;
    };
    fields.push_back(std::move(f));
  }
  {
    FieldInfo f;
    f.name = "activeSelf";
    f.get = [](const void* self) { return Value(Self(self).activeSelf()); };
    f.set = [](void* self, const Value& v, std::string& error) {
      auto b = v.as<bool>();
      if (!b) return error = "expected true or false", false;
      Self(self).SetActive(*b);
      return true;
    };
    fields.push_back(std::move(f));
  }
  readOnly("activeInHierarchy", [](const GameObject& g) { return Value(g.activeInHierarchy()); });
  fields.push_back(Vec3Field(
      "position", [](const GameObject& g) { return g.position(); },
      [](GameObject& g, Vec3 v) { g.SetPosition(v); }));
  fields.push_back(Vec3Field(
      "localPosition", [](const GameObject& g) { return g.localPosition(); },
      [](GameObject& g, Vec3 v) { g.SetLocalPosition(v); }));
  fields.push_back(Vec3Field(
      "eulerAngles", [](const GameObject& g) { return g.eulerAngles(); },
      [](GameObject& g, Vec3 v) { g.SetEulerAngles(v); }));
  fields.push_back(Vec3Field(
      "localEulerAngles", [](const GameObject& g) { return g.localEulerAngles(); },
      [](GameObject& g, Vec3 v) { g.SetLocalEulerAngles(v); }));
  fields.push_back(Vec3Field(
      "localScale", [](const GameObject& g) { return g.localScale(); },
      [](GameObject& g, Vec3 v) { g.SetLocalScale(v); }));
  readOnly("childCount", [](const GameObject& g) { return Value(static_cast<int64_t>(g.childCount())); });
  readOnly("parent", [](const GameObject& g) { return Value(Value::ObjectRef{g.parent()}); });
  return fields;
}
}  // namespace

const std::vector<FieldInfo>& GameObjectFields() {
  static const std::vector<FieldInfo> fields = Build();
  return fields;
}

// Names must match exactly, including case. The scan is linear, which is fine for a dozen entries.
const FieldInfo* GameObjectField(std::string_view name) {
  for (const FieldInfo& f : GameObjectFields())
    if (f.name == name) return &f;
  return nullptr;
}

// Accepts only the keys listed here, not every property name: "eulerAngles" is found by
// GameObjectField but gives nullptr here, while "rotation" leads to localEulerAngles.
const FieldInfo* GameObjectFileKey(std::string_view key) {
  struct Alias {
    std::string_view key, field;
  };
  // Files place objects relative to their parent.
  static constexpr Alias kAliases[] = {{"name", "name"},
                                       {"tag", "tag"},
                                       {"layer", "layer"},
                                       {"active", "activeSelf"},
                                       {"position", "localPosition"},
                                       {"rotation", "localEulerAngles"},
                                       {"scale", "localScale"}};
  for (const Alias& a : kAliases)
    if (a.key == key) return GameObjectField(a.field);
  return nullptr;
}

}  // namespace engine
