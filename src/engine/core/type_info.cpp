/*
 * Finds registered component types by name and converts loosely typed Values to and from what
 * fields and operations hold. A caller gets a TypeInfo from the process-wide registry, then picks
 * a field or operation from it by name. The converters below serve those accessors and share one
 * contract: they report success, and on failure leave a readable message in `error` for whoever
 * supplied the value.
 */
#include "engine/core/type_info.h"

#include <cmath>
#include <map>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {

// The pointer leads into the `fields` vector, so it holds only until that vector changes. The
// backward search relies on base fields being added before derived ones.
const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (auto it = fields.rbegin(); it != fields.rend(); ++it)  // a derived type's field hides its base's
    if (it->name == n) return &*it;
  return nullptr;
}
const OpInfo* TypeInfo::op(std::string_view n) const {
  for (auto it = ops.rbegin(); it != ops.rend(); ++it)
    if (it->name == n) return &*it;
  return nullptr;
}

// Argument presence is checked here, but its kind is left to the operation, which reports a misfit
// through `error`.
bool TypeInfo::Call(Component* c, std::string_view opName, const Value& arg, Value& result,
                    std::string& error) const {
  const OpInfo* o = op(opName);
  if (!o) {
    error = "unknown operation " + name + "." + std::string(opName);
    return false;
  }
  if (o->arg == ArgKind::None && !arg.isNone()) {
    error = name + "." + std::string(opName) + " takes no argument";
    return false;
  }
  if (o->arg != ArgKind::None && arg.isNone()) {
    error = name + "." + std::string(opName) + " needs an argument";
    return false;
  }
  // An empty `error` is the only sign of success, so text left from an earlier call would turn a
  // good call into a failure. `result` is assigned either way.
  error.clear();
  result = o->call(self(c), arg, error);
  return error.empty();
}

namespace Registry {
namespace {
// A static inside a function is built on first use, so types can register during static
// initialisation in any order. std::less<> lets Find search by string_view without building a
// string.
std::map<std::string, const TypeInfo*, std::less<>>& Types() {
  static std::map<std::string, const TypeInfo*, std::less<>> types;
  return types;
}
}  // namespace
// Only the pointer is kept, so the TypeInfo must outlive its use through the registry.
void Add(const TypeInfo* type) { Types()[type->name] = type; }
const TypeInfo* Find(std::string_view name) {
  auto it = Types().find(name);
  return it == Types().end() ? nullptr : it->second;
}
// The map is ordered, so the types come out sorted by name.
std::vector<const TypeInfo*> All() {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : Types()) out.push_back(t);
  return out;
}
}  // namespace Registry

namespace detail {
// The case numbers follow the order of alternatives in Value::v; reordering that variant means
// renumbering here.
std::string TypeNameOf(const Value& v) {
  switch (v.v.index()) {
    case 0: return "none";
    case 1: return "an integer";
    case 2: return "a number";
    case 3: return "a boolean";
    case 4: return "a string";
    case 5: return "a reference";
    case 6: return "a template";
    case 7: return "a list";
    default: return "a record";
  }
}
// Infinity and NaN are numbers of the right kind, so they get their own message before the kind is
// judged.
bool NumberFrom(const Value& v, double& out, std::string& error) {
  if (v.toDouble(out) && !std::isfinite(out)) {
    error = "number out of range";
    return false;
  }
  if (v.toDouble(out)) return true;
  error = "expected a number, got " + TypeNameOf(v);
  return false;
}
bool IntFrom(const Value& v, int64_t& out, std::string& error) {
  if (v.toInt(out)) return true;
  error = "expected an integer, got " + TypeNameOf(v);
  return false;
}
// The length must match exactly. Elements are stored as they pass, so [1, 2, "x"] with n = 3 fails
// with out[0] and out[1] already overwritten.
bool FloatsFrom(const Value& v, float* out, int n, std::string& error) {
  auto l = v.as<Value::List>();
  if (!l || static_cast<int>(l->size()) != n) {
    error = "expected a list of " + std::to_string(n) + " numbers";
    return false;
  }
  for (int i = 0; i < n; ++i) {
    double d;
    if (!(*l)[i].toDouble(d)) {
      error = "expected a list of " + std::to_string(n) + " numbers";
      return false;
    }
    // The limit lies just under the largest float, about 3.4028e38, so the narrowing below stays
    // in range.
    if (!std::isfinite(d) || std::fabs(d) > 3.4e38) {
      error = "number out of range";
      return false;
    }
    out[i] = static_cast<float>(d);
  }
  return true;
}
Value FloatsTo(const float* in, int n) {
  Value::List l;
  for (int i = 0; i < n; ++i) l.emplace_back(static_cast<double>(in[i]));
  return Value(std::move(l));
}
// Accepts an index or an exact, case-sensitive name. With three names, 2 and 2.0 both give 2,
// while 3 fails and the message lists the names.
bool EnumFrom(const Value& v, const std::vector<std::string>& names, int& out, std::string& error) {
  int64_t i;
  if (v.toInt(i)) {
    if (i >= 0 && i < static_cast<int64_t>(names.size())) return out = static_cast<int>(i), true;
  } else if (auto s = v.as<std::string>()) {
    for (size_t k = 0; k < names.size(); ++k)
      if (names[k] == *s) return out = static_cast<int>(k), true;
  }
  error = "expected one of";
  for (auto& n : names) error += " " + n;
  return false;
}
// nullptr alone is ambiguous: `ok` separates a deliberate "no object" from a value of the wrong
// kind.
Object* ObjectFrom(const Value& v, bool& ok, std::string& error) {
  ok = true;
  if (v.isNone()) return nullptr;
  if (auto r = v.as<Value::ObjectRef>()) return r->object;
  ok = false;
  error = "expected a reference, got " + TypeNameOf(v);
  return nullptr;
}
}  // namespace detail

bool FieldTraits<Color>::From(const Value& v, Color& out, std::string& error) {
  if (auto s = v.as<std::string>()) {
    const std::string& h = *s;
    if ((h.size() == 7 || h.size() == 9) && h[0] == '#') {
      float c[4] = {1, 1, 1, 1};
      // `i` steps over the digit pairs and `k` over the channels. "#ff8000" gives 255/255 = 1,
      // 128/255 = 0.502 and 0, and alpha keeps its preset 1.
      for (size_t i = 1, k = 0; i < h.size(); i += 2, ++k) {
        char* end = nullptr;
        std::string byte = h.substr(i, 2);
        long x = std::strtol(byte.c_str(), &end, 16);
        if (*end) break;
        c[k] = static_cast<float>(x) / 255.f;
        if (i + 2 >= h.size()) return out = {c[0], c[1], c[2], c[3]}, true;
      }
    }
    error = "expected a colour like #rrggbb";
    return false;
  }
  // Three numbers leave alpha at 1. Components are not clamped to 0..1, so 2.5 stays 2.5.
  if (auto l = v.as<Value::List>(); l && (l->size() == 3 || l->size() == 4)) {
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < l->size(); ++i) {
      double d;
      if (!(*l)[i].toDouble(d) || !std::isfinite(d) || std::fabs(d) > 3.4e38) {
        error = "expected a colour as [r, g, b, a]";
        return false;
      }
      c[i] = static_cast<float>(d);
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  error = "expected a colour as [r, g, b, a] or #rrggbb";
  return false;
}

// A bare integer is the mask itself, while numbers inside a list are layers: 5 selects layers 0
// and 2, but [5] selects layer 5 alone, mask 32.
bool FieldTraits<LayerMask>::From(const Value& v, LayerMask& out, std::string& error) {
  int64_t i;
  if (v.toInt(i)) {
    if (i < 0 || i > 0xffffffffLL) return error = "layer mask out of range", false;
    out.value = static_cast<uint32_t>(i);
    return true;
  }
  auto layerOf = [&](const Value& one, uint32_t& bits) {
    if (auto name = one.as<std::string>()) {
      int layer = Layers::NameToLayer(*name);
      if (layer < 0) return error = "unknown layer '" + *name + "'", false;
      bits |= 1u << layer;
      return true;
    }
    int64_t layer;
    if (one.toInt(layer) && layer >= 0 && layer < Layers::Count) {
      bits |= 1u << layer;
      return true;
    }
    error = "expected layer names or numbers 0..31";
    return false;
  };
  // Bits gather in a local, so a bad entry late in the list leaves `out` unchanged. Repeated
  // layers are harmless, and an empty list gives mask 0.
  uint32_t bits = 0;
  if (v.as<std::string>()) {
    if (!layerOf(v, bits)) return false;
  } else if (auto l = v.as<Value::List>()) {
    for (const Value& one : *l)
      if (!layerOf(one, bits)) return false;
  } else {
    error = "expected a layer mask as [\"Layer\", ...] or an integer, got " + detail::TypeNameOf(v);
    return false;
  }
  out.value = bits;
  return true;
}

}  // namespace engine
