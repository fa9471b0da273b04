/*
 * Reads numbers and record members out of a Value; a mismatch gives false or nullptr and leaves
 * `out` untouched.
 */
#include "engine/core/value.h"

#include <cmath>

namespace engine {
bool Value::toDouble(double& out) const {
  if (auto i = as<int64_t>()) return out = static_cast<double>(*i), true;
  if (auto d = as<double>()) return out = *d, true;
  return false;
}
bool Value::toInt(int64_t& out) const {
  if (auto i = as<int64_t>()) return out = *i, true;
  // The bound stays below 2^63, about 9.22e18, so the cast cannot overflow. 3.0 gives 3; 3.5
  // fails.
  if (auto d = as<double>(); d && std::isfinite(*d) && std::floor(*d) == *d && std::fabs(*d) < 9e18)
    return out = static_cast<int64_t>(*d), true;
  return false;
}
const Value* Value::member(std::string_view name) const {
  if (auto r = as<Record>())
    for (auto& [k, val] : *r)
      if (k == name) return &val;
  return nullptr;
}
}  // namespace engine
