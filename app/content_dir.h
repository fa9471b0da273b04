// Where the game's content folder is. The --content flag wins; else the share folder of an
// installed game (<prefix>/bin/lanesplit reads <prefix>/share/lanesplit/content); else the source
// tree the executable was built from. A folder counts when it holds settings.json.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

// Empty `flag`: not given. `executable` is the running program's path. Nullopt with `error`
// naming every place looked in when none holds the content.
std::optional<std::filesystem::path> FindContent(const std::filesystem::path& flag,
                                                 const std::filesystem::path& executable,
                                                 const std::filesystem::path& sourceTree, std::string& error);

// The running program's own file (through /proc), else argv[0] as given.
std::filesystem::path ExecutablePath(const char* argv0);

}  // namespace app
