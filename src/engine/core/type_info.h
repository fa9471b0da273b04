// Run-time description of a component type: its named fields and operations.
// One registry serves the scene loader, UI button bindings, delayed calls and
// the console. Build entries with TypeBuilder (registry.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.h"

namespace engine {

class Component;
class GameObject;

struct FieldInfo {
  std::string name;
  std::function<Value(const void* self)> get;
  // False with `error` set when the value does not fit the field.
  std::function<bool(void* self, const Value& value, std::string& error)> set;
};

enum class ArgKind { None, Int, Float, Bool, String };

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  // Returns the operation's result (None for void); sets `error` when the argument does not fit.
  std::function<Value(void* self, const Value& arg, std::string& error)> call;
};

struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
  std::function<void*(const Component*)> self;        // the component as this type, or nullptr
  std::function<Component*()> instance;               // live static single instance, or nullptr
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  // Which per-frame callbacks the type overrides: the engine only walks those.
  bool hasFixedUpdate = true, hasUpdate = true, hasLateUpdate = true;

  const FieldInfo* field(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
  bool is(const Component* c) const { return c && self(c) != nullptr; }
  // Calls `op` with `arg` on `c`; false with `error` set when unknown or the argument does not fit.
  bool Call(Component* c, std::string_view op, const Value& arg, Value& result, std::string& error) const;
};

namespace Registry {
void Add(const TypeInfo* type);               // by name; a later type of the same name replaces it
const TypeInfo* Find(std::string_view name);  // nullptr when unknown
std::vector<const TypeInfo*> All();
}  // namespace Registry

}  // namespace engine
