/*
 * Turns engine values into console text and typed text back into values. Both directions lean on
 * JSON: the library quotes the strings, and typed text passes through its parser before the engine
 * converts it. Formatting recurses through lists and records, while references come out as a
 * quoted name or path.
 */
#include "console_value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/core/value_json.h"

namespace app {
using Json = nlohmann::json;
using engine::Value;

std::string Quote(std::string_view s) {
  // The indent of -1 keeps the text on one line, and the replace handler substitutes U+FFFD for
  // invalid UTF-8, where the default handler would throw.
  return Json(std::string(s)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {
// The shortest text that reads back as the same float (fields are floats); doubles get 9 digits.
std::string FormatNumber(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  float f = static_cast<float>(d);
  if (static_cast<double>(f) == d) {
    // Plain digits for everyday magnitudes ("100", not "1e+02"); exponents only for the extremes.
    const bool plain = std::fabs(d) >= 1e-4 && std::fabs(d) < 1e16;
    // Tries rising precision until the text parses back to the same float. For 100, one and two
    // digits both give "1e+02", which the plain rule turns down, and three give "100".
    for (int p = 1; p <= 9; ++p) {
      std::snprintf(buf, sizeof buf, "%.*g", p, d);
      if (std::strtof(buf, nullptr) == f && (!plain || !std::strchr(buf, 'e'))) return buf;
    }
  }
  std::snprintf(buf, sizeof buf, "%.9g", d);
  return buf;
}

}  // namespace

std::string FormatValue(const Value& v) {
  if (v.isNone()) return "none";
  if (auto i = v.as<int64_t>()) return std::to_string(*i);
  if (auto d = v.as<double>()) return FormatNumber(*d);
  if (auto b = v.as<bool>()) return *b ? "true" : "false";
  if (auto s = v.as<std::string>()) return Quote(*s);
  if (auto r = v.as<Value::ObjectRef>()) {
    if (!r->object) return "none";
    if (auto g = dynamic_cast<engine::GameObject*>(r->object)) return Quote(g->name);
    if (auto c = dynamic_cast<engine::Component*>(r->object)) return Quote(c->gameObject()->name);
    return "none";
  }
  if (auto t = v.as<Value::TemplateRef>()) return t->data ? Quote(engine::Template{t->data}.path()) : "none";
  if (auto l = v.as<Value::List>()) {
    std::string out = "[";
    for (size_t i = 0; i < l->size(); ++i) out += (i ? "," : "") + FormatValue((*l)[i]);
    return out + "]";
  }
  if (auto r = v.as<Value::Record>()) {
    std::string out = "{";
    for (size_t i = 0; i < r->size(); ++i)
      out += (i ? "," : "") + Quote((*r)[i].first) + ":" + FormatValue((*r)[i].second);
    return out + "}";
  }
  return "none";
}

bool ParseValue(std::string_view text, Value& out, std::string& error) {
  // "none" is not JSON, so it has to be caught before the parser sees it.
  if (text == "none" || text == "null") return out = Value(), true;
  // The last argument turns parser exceptions off: bad syntax comes back as a discarded value, and
  // `out` stays untouched.
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) {
    error = "cannot read value " + std::string(text);
    return false;
  }
  try {
    out = engine::ValueFromJson(j);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

}  // namespace app
