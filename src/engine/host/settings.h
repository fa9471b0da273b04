// Build settings: content/settings.json read once at start, with `--set
// key=value` overrides on top. Every key the game knows is listed, typed and
// defaulted in KnownSettings() (settings_table.cpp); the defaults are the
// offline build, so a key left out of the file still works. Nested JSON objects
// flatten to dotted keys ({"ads": {"sim": {"fill_rate": 1}}} is "ads.sim.fill_rate").
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class SettingType { String, Int, Float, Bool, StringList };

struct SettingInfo {
  const char* key;
  SettingType type;
  const char* defaultJson;        // default value as JSON text
  const char* about;              // one line for the console and the docs
  double min = 0, max = 0;        // Int and Float: allowed range when min < max
  int listSize = 0;               // StringList: exact length when > 0
  const char* choices = nullptr;  // String: allowed values, comma separated
};

// The table of every setting, in file order.
std::span<const SettingInfo> KnownSettings();

class Settings {
 public:
  // The built-in defaults; relative file URLs resolve against `contentFolder`.
  static Settings Defaults(std::filesystem::path contentFolder = "content");

  // Reads `file`, then applies `overrides` ("key=value" each). On failure returns
  // nothing and `error` names the file and the key, or the JSON parse position.
  // Unknown keys in the file only add to Warnings().
  static std::optional<Settings> Load(const std::filesystem::path& file,
                                      std::span<const std::string> overrides, std::string& error);

  // Applies one "key=value" (the value is read as the key's type; lists are
  // comma separated or a JSON array). False with `error` for an unknown key or bad value.
  bool Set(std::string_view assignment, std::string& error);

  // Typed reads. An unknown key or the wrong type logs an error and gives 0 / "" / false / {}.
  std::string GetString(std::string_view key) const;
  int GetInt(std::string_view key) const;
  float GetFloat(std::string_view key) const;
  bool GetBool(std::string_view key) const;
  std::vector<std::string> GetStringList(std::string_view key) const;

  // A URL setting, with "file://some/path" (relative) turned into an absolute
  // file URL inside the content folder; other URLs come back unchanged.
  std::string GetUrl(std::string_view key) const;

  // The value as text ("1.5", "true", "a,b"), or nothing for an unknown key.
  std::optional<std::string> ValueText(std::string_view key) const;

  // Warnings collected while loading (unknown keys), for the app to log.
  const std::vector<std::string>& Warnings() const { return warnings_; }
  // Folder of the settings file (absolute).
  const std::filesystem::path& ContentFolder() const { return contentFolder_; }

 private:
  using Value = std::variant<std::string, long long, double, bool, std::vector<std::string>>;
  struct Entry {
    const SettingInfo* info;
    Value value;
  };
  const Entry* Find(std::string_view key, SettingType type) const;

  std::map<std::string, Entry, std::less<>> values_;
  std::vector<std::string> warnings_;
  std::filesystem::path contentFolder_;

  friend struct SettingsLoader;
};

}  // namespace engine
