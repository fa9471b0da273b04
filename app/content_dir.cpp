/*
 * Locates the game's content by probing candidate folders in order and taking the first that
 * qualifies. The candidates are built from paths the caller passes in, one of which can come from
 * the lookup of the running executable.
 */
#include "content_dir.h"

#include <system_error>
#include <vector>

namespace app {

namespace fs = std::filesystem;

namespace {
bool HoldsContent(const fs::path& dir) {
  std::error_code ec;
  // With `ec` passed, a path that is missing or cannot be examined counts as false instead of
  // throwing.
  return fs::is_regular_file(dir / "settings.json", ec);
}
}  // namespace

std::optional<fs::path> FindContent(const fs::path& flag, const fs::path& executable,
                                    const fs::path& sourceTree, std::string& error) {
  // A folder the player named is the only one tried: falling back would run other content unasked.
  if (!flag.empty()) {
    if (HoldsContent(flag)) return flag;
    error = "--content " + flag.string() + ": no settings.json there";
    return std::nullopt;
  }
  std::vector<fs::path> tried;
  // The two parent steps drop the file name and then its folder: /usr/bin/lanesplit leads to
  // /usr/share/lanesplit/content.
  if (!executable.empty())
    tried.push_back(executable.parent_path().parent_path() / "share" / "lanesplit" / "content");
  if (!sourceTree.empty()) tried.push_back(sourceTree / "content");
  for (const fs::path& dir : tried)
    if (HoldsContent(dir)) return dir;
  error = "no content folder found (looked for settings.json in";
  for (size_t i = 0; i < tried.size(); ++i) error += (i ? ", " : " ") + tried[i].string();
  error += "); name one with --content DIR";
  return std::nullopt;
}

fs::path ExecutablePath(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self;
  fs::path given = argv0 ? fs::path(argv0) : fs::path();
  fs::path absolute = fs::weakly_canonical(given, ec);
  return ec ? given : absolute;
}

}  // namespace app
