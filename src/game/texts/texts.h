// Player-facing texts by key, read from content/texts/<language>.json, so a translator adds a
// language by adding a file. "{0}", "{1}" in a text are replaced by the arguments.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace game::texts {

// The languages the game ships, by file name; the first is the default.
inline constexpr std::array<std::string_view, 2> kLanguages = {"en", "es"};

// Loads texts/<language>.json under the content root in place of the texts loaded before. A
// missing or broken file is logged and keeps the texts loaded before (keys then show as
// themselves). True when the file was read.
bool Load(const std::filesystem::path& contentRoot, std::string_view language = kLanguages[0]);
// Loads another language from the content root of the last Load.
bool SetLanguage(std::string_view language);
// The language of the texts in force, and how many times texts were loaded (what is built from
// texts is built again when this has moved on).
const std::string& Language();
unsigned Generation();
// The text under `key`, the arguments put in; the key itself when it has no text.
std::string Get(std::string_view key, const std::vector<std::string>& args = {});

}  // namespace game::texts
