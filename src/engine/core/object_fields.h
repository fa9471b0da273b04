// The built-in properties of GameObject (name, tag, layer, activeSelf, position, rotation, scale...) as
// registry fields, so scene files, overrides and the console read and write them through one checked
// setter. `self` is the GameObject.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/type_info.h"

namespace engine {

const std::vector<FieldInfo>& GameObjectFields();
// nullptr when GameObject has no property of that name.
const FieldInfo* GameObjectField(std::string_view name);
// The property a scene-file key sets ("position" is the local position, "active" is activeSelf...), or
// nullptr when the key is not one.
const FieldInfo* GameObjectFileKey(std::string_view key);

}  // namespace engine
