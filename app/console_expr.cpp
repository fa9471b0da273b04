/*
 * Resolves console expressions and writes values back to where they came from. Evaluate reads the
 * text from left to right and keeps one ExprNode, which stands for an object, a component or a
 * value. A value node also remembers the owning field or property and the path inside it. Assign
 * needs these to write, so it must be given a node that Evaluate filled, while its owner is still
 * alive.
 */
#include "console_expr.h"

#include <cctype>

#include "engine/core/engine.h"
#include "engine/core/object_fields.h"
#include "engine/core/registry.h"

namespace app {
using engine::Component;
using engine::GameObject;
using engine::Value;

// Finds the game object behind any kind of node: a component gives its owner and a reference is
// followed. Plain data and empty references give null.
GameObject* ExprNode::AsObject() const {
  if (object) return object;
  if (component) return component->gameObject();
  if (isValue)
    if (auto r = value.as<Value::ObjectRef>(); r && r->object) {
      if (auto g = dynamic_cast<GameObject*>(r->object)) return g;
      if (auto c = dynamic_cast<Component*>(r->object)) return c->gameObject();
    }
  return nullptr;
}

Value ExprNode::AsValue() const {
  if (object) return Value(Value::ObjectRef{object});
  if (component) return Value(Value::ObjectRef{component});
  return value;
}

namespace {
// A closing bracket ends a name too, so a stray one reaches Evaluate's loop and is reported as
// unexpected.
bool IsNameChar(char c) { return c != '.' && c != '[' && c != '/' && c != ']'; }

// Reads a name up to the next separator; `@"..."`-style quoting allows separators inside.
std::string ReadName(std::string_view s, size_t& i) {
  // Leaves i on the separator after the name. For `@"A.B".x` the name is A.B and i ends on the
  // second dot; an unclosed quote reads to the end of the text.
  std::string out;
  if (i < s.size() && s[i] == '"') {
    ++i;
    while (i < s.size() && s[i] != '"') out += s[i++];
    if (i < s.size()) ++i;
    return out;
  }
  while (i < s.size() && IsNameChar(s[i])) out += s[i++];
  return out;
}

Component* LiveInstance(engine::Engine& e, const engine::TypeInfo& type) {
  // The type's registered instance is preferred, but only while its object exists and is not
  // destroyed; otherwise the engine is searched.
  if (type.instance)
    if (Component* c = type.instance(); c && c->gameObject() && !c->gameObject()->destroyed()) return c;
  return e.FindObjectOfType(type);
}

bool ToValueNode(ExprNode& n) {
  // A value that references an object continues from that object.
  if (!n.isValue) return true;
  if (auto r = n.value.as<Value::ObjectRef>()) {
    if (!r->object) return false;
    // Starting from a fresh node drops the old field and path. Setting `A.target.speed` therefore
    // writes speed on the target and not inside A.
    ExprNode next;
    if (auto g = dynamic_cast<GameObject*>(r->object))
      next.object = g;
    else
      next.component = dynamic_cast<Component*>(r->object);
    n = next;
  }
  return true;
}

bool Member(engine::Engine&, ExprNode& n, const std::string& name, std::string& error) {
  // Going into plain data keeps the owner and extends the path, whereas a reference moves on to
  // its target and is handled by the component or object case below.
  if (n.isValue) {
    if (n.value.as<Value::ObjectRef>()) {
      if (!ToValueNode(n)) {
        error = "empty reference before ." + name;
        return false;
      }
    } else if (auto m = n.value.member(name)) {
      Value member = *m;  // copied first: it lives inside n.value
      n.value = std::move(member);
      n.path.emplace_back(name);
      return true;
    } else {
      error = "no field '" + name + "' in this value";
      return false;
    }
  }
  if (n.component) {
    const engine::TypeInfo& type = n.component->GetType();
    // A field is tried before a sibling component, so it hides a component type of the same name.
    if (const engine::FieldInfo* f = type.field(name)) {
      ExprNode next;
      next.isValue = true;
      next.value = f->get(type.self(n.component));
      next.fieldOwner = n.component;
      next.field = f;
      n = next;
      return true;
    }
    if (auto t = engine::Registry::Find(name)) {
      if (Component* c = n.component->gameObject()->GetComponent(*t)) {
        n = ExprNode{};
        n.component = c;
        return true;
      }
    }
    error = "unknown field " + type.name + "." + name;
    return false;
  }
  GameObject* g = n.object;
  // For objects a registered type name is tried first, and a property only if the name is no type.
  if (auto t = engine::Registry::Find(name)) {
    Component* c = g->GetComponent(*t);
    if (!c) {
      error = "object '" + g->name + "' has no " + name;
      return false;
    }
    n = ExprNode{};
    n.component = c;
    return true;
  }
  const engine::FieldInfo* property = engine::GameObjectField(name);
  if (!property) {
    error = "object '" + g->name + "' has no component or property '" + name + "'";
    return false;
  }
  n = ExprNode{};
  n.isValue = true;
  n.value = property->get(g);
  n.propertyOwner = g;
  n.property = property;
  return true;
}

bool Child(ExprNode& n, const std::string& which, std::string& error) {
  GameObject* g = n.AsObject();
  if (!g) {
    error = "empty reference before /" + which;
    return false;
  }
  GameObject* c = nullptr;
  // Only digits means an index. Quotes are already removed here, so `/"2"` is an index as well.
  bool numeric = !which.empty() && std::all_of(which.begin(), which.end(), [](char ch) {
    return std::isdigit(static_cast<unsigned char>(ch));
  });
  if (numeric) {
    // Any number past the last child (however many digits) simply names no child.
    if (which.size() <= 9) c = g->child(std::stoul(which));
  } else {
    c = g->Find(which);
  }
  if (!c) {
    error = "object '" + g->name + "' has no child " + which;
    return false;
  }
  n = ExprNode{};
  n.object = c;
  return true;
}
}  // namespace

// out is written only on success; on failure error says which step was refused. In
// `Spawner.waves[2].count`, Spawner gives a component, `.waves` a value with an empty path, and
// the rest extends the path to 2, count.
bool Evaluate(engine::Engine& e, std::string_view s, ExprNode& out, std::string& error) {
  size_t i = 0;
  ExprNode n;
  if (s.empty()) {
    error = "empty expression";
    return false;
  }
  if (s[0] == '@') {
    ++i;
    std::string name = ReadName(s, i);
    GameObject* g = e.FindRoot(name);
    if (!g) {
      error = "no root object named '" + name + "'";
      return false;
    }
    n.object = g;
  } else {
    std::string name = ReadName(s, i);
    const engine::TypeInfo* type = engine::Registry::Find(name);
    if (!type) {
      error = "unknown type '" + name + "'";
      return false;
    }
    n.component = LiveInstance(e, *type);
    if (!n.component) {
      error = "no live " + name;
      return false;
    }
  }
  while (i < s.size()) {
    char c = s[i++];
    if (c == '.') {
      std::string name = ReadName(s, i);
      if (name.empty()) return error = "missing name after '.'", false;
      if (!Member(e, n, name, error)) return false;
    } else if (c == '/') {
      std::string which = ReadName(s, i);
      if (which.empty()) return error = "missing child after '/'", false;
      if (!Child(n, which, error)) return false;
    } else if (c == '[') {
      size_t close = s.find(']', i);
      if (close == std::string_view::npos) return error = "missing ']'", false;
      std::string idx(s.substr(i, close - i));
      i = close + 1;
      char* end = nullptr;
      // Trailing characters, an empty index and negative numbers are all refused, so k can be
      // compared with the size as unsigned.
      long k = std::strtol(idx.c_str(), &end, 10);
      if (idx.empty() || *end || k < 0) return error = "bad index [" + idx + "]", false;
      auto l = n.isValue ? n.value.as<Value::List>() : nullptr;
      if (!l) return error = "[" + idx + "] on something that is not a list", false;
      if (static_cast<size_t>(k) >= l->size())
        return error = "index " + idx + " out of range (size " + std::to_string(l->size()) + ")", false;
      // The element lives inside n.value, so it is copied before n.value is overwritten.
      Value el = (*l)[k];
      n.value = el;
      n.path.emplace_back(static_cast<size_t>(k));
    } else {
      error = std::string("unexpected '") + c + "'";
      return false;
    }
  }
  out = n;
  return true;
}

namespace {
bool Replace(Value& root, const std::vector<std::variant<std::string, size_t>>& path, size_t at,
             const Value& v, std::string& error) {
  // Walks the path one step per call and swaps the value at its end. With path 2, count and v 5,
  // it enters list element 2, then its record field count, and sets that to 5.
  if (at == path.size()) return root = v, true;
  if (auto idx = std::get_if<size_t>(&path[at])) {
    auto l = root.as<Value::List>();
    if (!l || *idx >= l->size()) return error = "index out of range", false;
    return Replace((*l)[*idx], path, at + 1, v, error);
  }
  auto& name = std::get<std::string>(path[at]);
  if (auto r = root.as<Value::Record>())
    for (auto& [k, val] : *r)
      if (k == name) return Replace(val, path, at + 1, v, error);
  return error = "no field '" + name + "'", false;
}

}  // namespace

bool Assign(const ExprNode& n, const Value& v, std::string& error) {
  // Reads the whole field, changes the part at the path and hands the whole back, so the setter
  // checks the complete value. If the path no longer fits, the setter is not called.
  if (n.field) {
    const engine::TypeInfo& type = n.fieldOwner->GetType();
    void* self = type.self(n.fieldOwner);
    Value whole = n.field->get(self);
    if (!Replace(whole, n.path, 0, v, error)) return false;
    if (!n.field->set(self, whole, error))
      return error = type.name + "." + n.field->name + ": " + error, false;
    return true;
  }
  if (GameObject* g = n.propertyOwner) {
    // The same checked setter the scene loader uses.
    Value whole = n.property->get(g);
    if (!Replace(whole, n.path, 0, v, error)) return false;
    if (!n.property->set(g, whole, error)) return error = n.property->name + ": " + error, false;
    return true;
  }
  // Reached by a node that is a bare object or component, such as `@Door`, which has no field or
  // property to write to.
  error = "only fields and object properties can be set";
  return false;
}

}  // namespace app
