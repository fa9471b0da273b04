// Evaluating console expressions: `Type` or `@Name`, then `.field`, `[index]`, `/N`, `/Name`.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/value.h"

namespace engine {
class Engine;
class GameObject;
class Component;
struct FieldInfo;
}  // namespace engine

namespace app {

struct ExprNode {
  engine::GameObject* object = nullptr;    // when the expression names an object
  engine::Component* component = nullptr;  // when it names a component
  bool isValue = false;                    // when it names a value
  engine::Value value;
  // Where a value came from, so `set` can write it back.
  engine::Component* fieldOwner = nullptr;
  const engine::FieldInfo* field = nullptr;
  std::vector<std::variant<std::string, size_t>> path;  // inside the field's value
  engine::GameObject* propertyOwner = nullptr;          // a built-in object property
  const engine::FieldInfo* property = nullptr;

  engine::GameObject* AsObject() const;  // the object named, or the component's object
  engine::Value AsValue() const;         // objects and components as references
};

// False with `error` saying what was not understood or not found.
bool Evaluate(engine::Engine& e, std::string_view expr, ExprNode& out, std::string& error);
// Writes `v` where `node` came from.
bool Assign(const ExprNode& node, const engine::Value& v, std::string& error);

}  // namespace app
