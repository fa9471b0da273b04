/*
 * Builds one typed map of settings in three layers: table defaults, then the JSON file, then the
 * key=value overrides. Defaults must come first, because it creates the entry and table link for
 * each known key, and the later layers only replace values. Values from the three layers pass
 * through ToValue, so they obey the same type and range rules. The typed getters rely on that and
 * on the type check in Find when they unpack the variant.
 */
#include "engine/host/settings.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/host/files.h"
#include "engine/host/url.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// The result points into the static table, so it stays valid after the call; null means the key is
// unknown.
const SettingInfo* FindInfo(std::string_view key) {
  for (const auto& s : KnownSettings())
    if (key == s.key) return &s;
  return nullptr;
}

const char* TypeName(SettingType t) {
  switch (t) {
    case SettingType::String:
      return "a string";
    case SettingType::Int:
      return "an integer";
    case SettingType::Float:
      return "a number";
    case SettingType::Bool:
      return "true or false";
    case SettingType::StringList:
      return "a list of strings";
  }
  return "?";
}

// Keeps quoted values short in error messages: a dump of 61 bytes or more becomes its first 57
// plus three dots, 60 in all.
std::string Shown(const json& j) {
  std::string s = j.dump();
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

std::string RangeText(const SettingInfo& s) {
  std::ostringstream out;
  out << " from " << s.min << " to " << s.max;
  return out.str();
}

// Compares whole items, case-sensitively and without trimming spaces. With "desktop,scripted", the
// value "scripted" fails against "desktop", the first 8 characters are dropped, and the rest
// matches; "desk" matches nothing. A null list accepts any text.
bool InChoices(const SettingInfo& s, std::string_view v) {
  if (!s.choices) return true;
  std::string_view all = s.choices;
  while (!all.empty()) {
    const size_t comma = all.find(',');
    if (all.substr(0, comma) == v) return true;
    if (comma == std::string_view::npos) break;
    all.remove_prefix(comma + 1);
  }
  return false;
}

// Checks a JSON value against the key's type and limits; the problem text on failure.
std::optional<std::string> ToValue(
    const SettingInfo& s, const json& j,
    std::variant<std::string, long long, double, bool, std::vector<std::string>>& out) {
  // Equal bounds, such as the 0, 0 a row has by default, mean that no range is checked.
  const bool ranged = s.min < s.max;
  switch (s.type) {
    case SettingType::String:
      if (!j.is_string()) break;
      if (!InChoices(s, j.get<std::string>()))
        return std::string("expected one of ") + s.choices + ", got " + Shown(j);
      out = j.get<std::string>();
      return std::nullopt;
    case SettingType::Int: {
      // A number written as 5.0 is a float to the parser, so it is refused here although it is
      // whole.
      if (!j.is_number_integer()) break;
      // Read through double-free paths: unsigned values above LLONG_MAX are out of range anyway.
      if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(INT32_MAX))
        return "integer out of range: " + Shown(j);
      // The parser stores integers of zero and up as unsigned, and those above INT32_MAX have
      // already been turned away, so this conversion cannot wrap.
      const long long v = j.get<long long>();
      // Catches negatives from the file and also large overrides, which TextToJson delivers as
      // signed numbers. Staying within 32 bits is what lets GetInt cast to int without loss.
      if (v < INT32_MIN || v > INT32_MAX) return "integer out of range: " + Shown(j);
      if (ranged && (v < s.min || v > s.max))
        return "expected an integer" + RangeText(s) + ", got " + Shown(j);
      out = v;
      return std::nullopt;
    }
    case SettingType::Float: {
      // Integers pass too, so a plain 1 in the file is fine for a Float setting.
      if (!j.is_number()) break;
      const double v = j.get<double>();
      // JSON text has no NaN or infinity, but an override such as "nan" is parsed by from_chars
      // and arrives here. NaN would slip through the range test below, since both comparisons with
      // it are false.
      if (!std::isfinite(v)) return "expected a finite number, got " + Shown(j);
      if (ranged && (v < s.min || v > s.max)) return "expected a number" + RangeText(s) + ", got " + Shown(j);
      out = v;
      return std::nullopt;
    }
    case SettingType::Bool:
      if (!j.is_boolean()) break;
      out = j.get<bool>();
      return std::nullopt;
    case SettingType::StringList: {
      if (!j.is_array()) break;
      std::vector<std::string> list;
      for (const auto& e : j) {
        if (!e.is_string()) return "expected a list of strings, found the item " + Shown(e);
        list.push_back(e.get<std::string>());
      }
      // A listSize of 0 accepts any length, including an empty list.
      if (s.listSize > 0 && static_cast<int>(list.size()) != s.listSize)
        return "expected exactly " + std::to_string(s.listSize) + " strings, got " +
               std::to_string(list.size());
      out = std::move(list);
      return std::nullopt;
    }
  }
  // Reached by the breaks above, when the JSON type itself is wrong: a quoted "true" for a Bool
  // gives: expected true or false, got "true".
  return std::string("expected ") + TypeName(s.type) + ", got " + Shown(j);
}

// Reads override text as JSON of the key's type.
std::optional<json> TextToJson(const SettingInfo& s, std::string_view text) {
  // Only converts the text; ranges, choices and list lengths are left to ToValue, which Set calls
  // next.
  switch (s.type) {
    case SettingType::String:
      // The text is taken as it stands, so quotes typed around it would become part of the value.
      return json(std::string(text));
    case SettingType::Int: {
      long long v = 0;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      // The whole text must be used up: "12MB" stops at the M and is refused, as are empty text, a
      // leading space or plus sign, and a number too big for long long.
      if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
      return json(v);
    }
    case SettingType::Float: {
      double v = 0;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
      return json(v);
    }
    case SettingType::Bool:
      if (text == "true" || text == "1" || text == "yes" || text == "on") return json(true);
      if (text == "false" || text == "0" || text == "no" || text == "off") return json(false);
      return std::nullopt;
    case SettingType::StringList: {
      // A leading bracket selects JSON, the form to use when an item itself contains a comma. Bad
      // JSON comes back as a discarded value instead of an exception.
      if (!text.empty() && text.front() == '[') {
        json j = json::parse(text, nullptr, false);
        if (j.is_discarded()) return std::nullopt;
        return j;
      }
      json list = json::array();
      // Items are not trimmed. "a,,b" gives three items with an empty one in the middle, "a,"
      // gives just "a", and empty text gives an empty list.
      while (!text.empty()) {
        const size_t comma = text.find(',');
        list.push_back(std::string(text.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
      }
      return list;
    }
  }
  return std::nullopt;
}

std::string ToText(const std::variant<std::string, long long, double, bool, std::vector<std::string>>& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* i = std::get_if<long long>(&v)) return std::to_string(*i);
  // The JSON writer gives the short form, 1.5 as "1.5", where std::to_string would print 1.500000.
  if (auto* d = std::get_if<double>(&v)) return json(*d).dump();
  if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  std::string out;
  for (const auto& s : std::get<std::vector<std::string>>(v)) out += (out.empty() ? "" : ",") + s;
  return out;
}
}  // namespace

// Settings names this struct as a friend, which lets the recursive walk fill private members while
// settings.h stays free of the JSON library. It has to stay outside the unnamed namespace, or the
// friend declaration would no longer refer to it.
struct SettingsLoader {
  // Walks the document; nested objects become dotted keys unless the key itself is known.
  static bool Walk(Settings& settings, const json& object, const std::string& prefix, const std::string& file,
                   std::string& error) {
    for (const auto& [name, value] : object.items()) {
      const std::string key = prefix.empty() ? name : prefix + "." + name;
      const SettingInfo* info = FindInfo(key);
      // The table is asked first, so an object given for a known key goes on to ToValue and fails
      // as a wrong type. An unknown group is still walked, and each plain value inside it gets its
      // own warning.
      if (!info && value.is_object()) {
        if (!Walk(settings, value, key, file, error)) return false;
        continue;
      }
      if (!info) {
        settings.warnings_.push_back(file + ": unknown setting '" + key + "' (ignored)");
        continue;
      }
      Settings::Value v;
      if (auto problem = ToValue(*info, value, v)) {
        error = file + ": setting '" + key + "': " + *problem;
        return false;
      }
      // The key is in the table, so Defaults has already made this entry. On a map without it, the
      // subscript would add an entry with a null info, which Set and Find dereference.
      settings.values_[key].value = std::move(v);
    }
    return true;
  }
};

Settings Settings::Defaults(fs::path contentFolder) {
  Settings s;
  std::error_code ec;
  // Fixed against the working directory of this moment, so a later change of directory does not
  // move the content folder.
  s.contentFolder_ = fs::absolute(contentFolder, ec);
  for (const auto& info : KnownSettings()) {
    Value v;
    const json j = json::parse(info.defaultJson, nullptr, false);
    if (j.is_discarded() || ToValue(info, j, v))
      Log::Error(std::string("Settings: bad built-in default for ") + info.key);
    // Entries point at the table row instead of copying it; the table lives for the whole run, so
    // copies of Settings can share it.
    s.values_[info.key] = Entry{&info, std::move(v)};
  }
  return s;
}

std::optional<Settings> Settings::Load(const fs::path& file, std::span<const std::string> overrides,
                                       std::string& error) {
  const std::string name = file.string();
  std::string readError;
  // The limit is 4 * 1,048,576 = 4,194,304 bytes; a larger file is reported as a read error.
  const auto bytes = Files::ReadAll(file, &readError, 4 << 20);
  if (!bytes) {
    error = "settings file " + name + ": " + readError;
    return std::nullopt;
  }
  // A bare file name has no parent path, so the current folder stands in for it.
  Settings settings = Defaults(file.has_parent_path() ? file.parent_path() : fs::path("."));
  json doc;
  try {
    // Comments are allowed: each tunable in the file carries one.
    doc = json::parse(bytes->begin(), bytes->end(), nullptr, true, true);
  } catch (const json::parse_error& e) {
    error = name + ": JSON parse error at byte " + std::to_string(e.byte) + ": " + e.what();
    return std::nullopt;
  }
  // A list or a single number is valid JSON too, but has no setting names for Walk to use.
  if (!doc.is_object()) {
    error = name + ": expected a JSON object at the top, got " + Shown(doc);
    return std::nullopt;
  }
  if (!SettingsLoader::Walk(settings, doc, "", name, error)) return std::nullopt;
  // Applied in order after the file, so an override beats the file and the last of several for one
  // key wins.
  for (const auto& o : overrides) {
    std::string setError;
    if (!settings.Set(o, setError)) {
      error = "--set " + o + ": " + setError;
      return std::nullopt;
    }
  }
  return settings;
}

bool Settings::Set(std::string_view assignment, std::string& error) {
  // Splits at the first equals sign, so the value may contain more: "k=a=b" sets k to "a=b". An
  // empty value is allowed here, an empty key is not.
  const size_t eq = assignment.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    error = "expected key=value";
    return false;
  }
  const std::string key(assignment.substr(0, eq));
  const std::string_view text = assignment.substr(eq + 1);
  auto it = values_.find(key);
  // Stricter than the file, where an unknown key is only a warning.
  if (it == values_.end()) {
    error = "unknown setting '" + key + "'";
    return false;
  }
  const SettingInfo& info = *it->second.info;
  const auto j = TextToJson(info, text);
  if (!j) {
    error = "setting '" + key + "': expected " + TypeName(info.type) + ", got \"" + std::string(text) + "\"";
    return false;
  }
  Value v;
  if (auto problem = ToValue(info, *j, v)) {
    error = "setting '" + key + "': " + *problem;
    return false;
  }
  // Stored only after both checks, so a failed Set leaves the previous value in place.
  it->second.value = std::move(v);
  return true;
}

const Settings::Entry* Settings::Find(std::string_view key, SettingType type) const {
  auto it = values_.find(key);
  if (it == values_.end()) {
    Log::Error("Settings: unknown setting '" + std::string(key) + "'");
    return nullptr;
  }
  // Types must match exactly, with no widening from Int to Float. This check keeps std::get in the
  // getters from throwing on the wrong alternative.
  if (it->second.info->type != type) {
    Log::Error("Settings: '" + std::string(key) + "' is " + TypeName(it->second.info->type) + ", read as " +
               TypeName(type));
    return nullptr;
  }
  return &it->second;
}

std::string Settings::GetString(std::string_view key) const {
  const Entry* e = Find(key, SettingType::String);
  return e ? std::get<std::string>(e->value) : std::string();
}

int Settings::GetInt(std::string_view key) const {
  const Entry* e = Find(key, SettingType::Int);
  return e ? static_cast<int>(std::get<long long>(e->value)) : 0;
}

float Settings::GetFloat(std::string_view key) const {
  const Entry* e = Find(key, SettingType::Float);
  return e ? static_cast<float>(std::get<double>(e->value)) : 0.0f;
}

bool Settings::GetBool(std::string_view key) const {
  const Entry* e = Find(key, SettingType::Bool);
  return e ? std::get<bool>(e->value) : false;
}

std::vector<std::string> Settings::GetStringList(std::string_view key) const {
  const Entry* e = Find(key, SettingType::StringList);
  return e ? std::get<std::vector<std::string>>(e->value) : std::vector<std::string>();
}

std::string Settings::GetUrl(std::string_view key) const {
  std::string url = GetString(key);
  fs::path path;
  if (Url::ToPath(url, path) && path.is_relative())
    return Url::FromPath((contentFolder_ / path).lexically_normal());
  return url;
}

std::optional<std::string> Settings::ValueText(std::string_view key) const {
  auto it = values_.find(key);
  // Unlike Find, an unknown key is not logged here; the caller gets an empty result.
  if (it == values_.end()) return std::nullopt;
  return ToText(it->second.value);
}

}  // namespace engine
