/*
 * Builds a Value tree from parsed JSON by recursion, handing `where` and `depth` down so that the
 * hook and the depth error know the exact place.
 */
#include "engine/core/value_json.h"

#include <stdexcept>

namespace engine {

Value ValueFromJson(const nlohmann::json& j, const JsonObjectHook& hook, const std::string& where, int depth) {
  using Json = nlohmann::json;
  // The root has depth 0, so depth 64 still passes and 65 throws.
  if (depth > kMaxValueDepth) throw std::length_error((where.empty() ? "value" : where) + ": nested too deeply");
  switch (j.type()) {
    case Json::value_t::boolean: return Value(j.get<bool>());
    case Json::value_t::number_integer: return Value(j.get<int64_t>());
    // The parser stores non-negative integers as unsigned: 5 arrives here, -5 in the case above.
    case Json::value_t::number_unsigned: return Value(static_cast<int64_t>(j.get<uint64_t>()));
    case Json::value_t::number_float: return Value(j.get<double>());
    case Json::value_t::string: return Value(j.get<std::string>());
    case Json::value_t::array: {
      Value::List l;
      for (size_t i = 0; i < j.size(); ++i) l.push_back(ValueFromJson(j[i], hook, where + "[" + std::to_string(i) + "]", depth + 1));
      return Value(std::move(l));
    }
    case Json::value_t::object: {
      // The hook goes first; when it claims an object, the members are not converted here.
      if (hook)
        if (std::optional<Value> v = hook(j, where)) return std::move(*v);
      Value::Record r;
      for (auto& [k, v] : j.items()) r.emplace_back(k, ValueFromJson(v, hook, where + "." + k, depth + 1));
      return Value(std::move(r));
    }
    default: return Value();
  }
}

}  // namespace engine
