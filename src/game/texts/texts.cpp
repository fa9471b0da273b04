/*
 * Keeps one table of texts for the whole process, filled from a JSON file and read by key. Load
 * fills a separate table and swaps it in only after a successful read, so a failed load leaves
 * texts, language and generation as they were.
 */
#include "game/texts/texts.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace game::texts {
namespace {

using Table = std::map<std::string, std::string, std::less<>>;

struct Loaded {
  Table table;
  std::filesystem::path root;
  std::string language{kLanguages[0]};
  unsigned generation = 0;
};

Loaded& Current() {
  static Loaded loaded;
  return loaded;
}

bool Read(const std::filesystem::path& file, Table& out) {
  std::ifstream in(file);
  if (!in) {
    engine::Log::Warning("Texts: cannot read " + file.string());
    return false;
  }
  // With exceptions off, malformed JSON comes back as a discarded value, which the object test
  // below turns away.
  nlohmann::json doc =
      nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (!doc.is_object()) {
    engine::Log::Warning("Texts: " + file.string() + " is not a JSON object of texts");
    return false;
  }
  // An entry that is not a string is logged and left out; the file still counts as read.
  for (const auto& [key, value] : doc.items()) {
    if (value.is_string())
      out[key] = value.get<std::string>();
    else
      engine::Log::Warning("Texts: " + file.string() + ": \"" + key + "\" is not a string");
  }
  return true;
}

}  // namespace

bool Load(const std::filesystem::path& contentRoot, std::string_view language) {
  Loaded& c = Current();
  // Stored before the read, so SetLanguage uses this root even after a failed load.
  c.root = contentRoot;
  Table table;
  if (!Read(contentRoot / "texts" / (std::string(language) + ".json"), table)) return false;
  c.table = std::move(table);
  c.language = std::string(language);
  ++c.generation;
  return true;
}

bool SetLanguage(std::string_view language) { return Load(Current().root, language); }

const std::string& Language() { return Current().language; }

unsigned Generation() { return Current().generation; }

std::string Get(std::string_view key, const std::vector<std::string>& args) {
  const Table& table = Current().table;
  auto it = table.find(key);
  std::string text = it != table.end() ? it->second : std::string(key);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string mark = "{" + std::to_string(i) + "}";
    // The search resumes after the inserted argument, so an argument that contains its own mark,
    // such as "{0}" for {0}, cannot loop forever.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + args[i].size()))
      text.replace(at, mark.size(), args[i]);
  }
  return text;
}

}  // namespace game::texts
