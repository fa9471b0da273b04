// JSON into Values, for the loader and the console. Include from .cpp files only:
// the JSON library is slow to compile.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/value.h"

namespace engine {

// Turns a JSON object into a Value of its own kind (a reference, a template), or nullopt for a
// plain record. `where` is the object's place ("objects[0].components[1].target").
using JsonObjectHook = std::function<std::optional<Value>(const nlohmann::json& object, const std::string& where)>;

// Numbers, strings, booleans, null, arrays (lists) and objects (records, unless `hook` says otherwise).
// Throws std::length_error for values nested more than kMaxValueDepth deep.
inline constexpr int kMaxValueDepth = 64;
Value ValueFromJson(const nlohmann::json& j, const JsonObjectHook& hook = {}, const std::string& where = "",
                    int depth = 0);

}  // namespace engine
