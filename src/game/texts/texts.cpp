#include "game/texts/texts.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace game::texts {
namespace {

std::map<std::string, std::string, std::less<>>& Table() {
  static std::map<std::string, std::string, std::less<>> table;
  return table;
}

}  // namespace

void Load(const std::filesystem::path& contentRoot, std::string_view language) {
  const std::filesystem::path file = contentRoot / "texts" / (std::string(language) + ".json");
  std::ifstream in(file);
  if (!in) {
    engine::Log::Warning("Texts: cannot read " + file.string());
    return;
  }
  nlohmann::json doc =
      nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (!doc.is_object()) {
    engine::Log::Warning("Texts: " + file.string() + " is not a JSON object of texts");
    return;
  }
  for (const auto& [key, value] : doc.items()) {
    if (value.is_string())
      Table()[key] = value.get<std::string>();
    else
      engine::Log::Warning("Texts: " + file.string() + ": \"" + key + "\" is not a string");
  }
}

std::string Get(std::string_view key, const std::vector<std::string>& args) {
  auto it = Table().find(key);
  std::string text = it != Table().end() ? it->second : std::string(key);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string mark = "{" + std::to_string(i) + "}";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + args[i].size()))
      text.replace(at, mark.size(), args[i]);
  }
  return text;
}

}  // namespace game::texts
