// One stored value: the store keeps ints, floats and strings, each read back only as its own type.
#pragma once

#include <string>
#include <variant>

namespace engine {

using StoreValue = std::variant<int, float, std::string>;

}  // namespace engine
