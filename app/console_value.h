// How the console writes values and reads the values typed after `set` and `call`.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/value.h"

namespace app {

// ints in decimal; floats with up to 9 significant digits; true/false; strings JSON-quoted;
// objects and components as their object's name JSON-quoted, or none; lists as JSON arrays.
std::string FormatValue(const engine::Value& v);
std::string Quote(std::string_view s);
// Parses a typed value: a number, true/false, none, a JSON string or a JSON array/object. False on error.
bool ParseValue(std::string_view text, engine::Value& out, std::string& error);

}  // namespace app
