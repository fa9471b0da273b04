// Player-facing texts by key, read from content/texts/<language>.json, so a translator adds a
// language by adding a file. "{0}", "{1}" in a text are replaced by the arguments.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace game::texts {

// Loads texts/<language>.json under the content root. A missing or broken file is logged and
// keeps the texts loaded before (keys then show as themselves).
void Load(const std::filesystem::path& contentRoot, std::string_view language = "en");
// The text under `key`, the arguments put in; the key itself when it has no text.
std::string Get(std::string_view key, const std::vector<std::string>& args = {});

}  // namespace game::texts
