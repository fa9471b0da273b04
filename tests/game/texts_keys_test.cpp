// Texts by key: every key the scenes, templates, tools' output and code use has a text in every
// language, and every language has the same keys with the same "{n}" places.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/ui/text_layout.h"
#include "game/options/bindings.h"
#include "game/texts/texts.h"
#include "source_folder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Reads one language file as a flat table of key to text. A missing file, broken JSON or a value
// that is not a string throws, which fails the test that asked for it.
std::map<std::string, std::string> Language(const fs::path& file) {
  std::map<std::string, std::string> texts;
  const Json doc = Json::parse(Read(file));
  for (const auto& [key, value] : doc.items()) texts[key] = value.get<std::string>();
  return texts;
}

// Keys of LocalizedText components and their overrides, and the mission texts of the ride.
void KeysOf(const Json& j, const std::string& where, std::map<std::string, std::string>& out) {
  if (j.is_object()) {
    // The component form: {"type": "LocalizedText", "key": "a.b"} adds a.b. A key met again
    // overwrites its place, so a failure names the last place seen.
    if (j.value("type", "") == "LocalizedText" && j.contains("key")) out[j["key"].get<std::string>()] = where;
    for (const auto& [name, value] : j.items()) {
      // The override form: the component's name is the property and the key lies inside its value.
      if (name == "LocalizedText" && value.is_object() && value.contains("key"))
        out[value["key"].get<std::string>()] = where;
      if ((name == "Mission_description_string" || name == "timerString") && value.is_array())
        for (const Json& key : value) out[key.get<std::string>()] = where;
      // Goes into each value, matched or not, because children and components nest to any depth.
      KeysOf(value, where, out);
    }
  } else if (j.is_array()) {
    for (const Json& item : j) KeysOf(item, where, out);
  }
}

// Collects the distinct marks of a text: "{1} of {0}, {1}" gives {0} and {1}. Being a set, it lets
// a translation reorder or repeat its values, but not drop one or add another.
std::set<std::string> Places(const std::string& text) {
  std::set<std::string> places;
  static const std::regex mark(R"(\{\d+\})");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), mark); it != std::sregex_iterator(); ++it)
    places.insert(it->str());
  return places;
}

TEST(TextKeys, EveryLanguageHasTheSameKeysAndPlaces) {
  const fs::path folder = test::ContentFolder() / "texts";
  std::set<std::string> files;
  // The stem of en.json is en, the form in which kLanguages lists its languages.
  for (const auto& f : fs::directory_iterator(folder)) files.insert(f.path().stem().string());
  const std::set<std::string> shipped(game::texts::kLanguages.begin(), game::texts::kLanguages.end());
  EXPECT_EQ(files, shipped) << "a language file the option does not offer, or the other way round";

  const auto english = Language(folder / "en.json");
  for (std::string_view language : game::texts::kLanguages) {
    const auto texts = Language(folder / (std::string(language) + ".json"));
    for (const auto& [key, text] : english) {
      auto it = texts.find(key);
      if (it == texts.end()) {
        ADD_FAILURE() << language << " has no \"" << key << "\"";
        // ADD_FAILURE does not end the test, so the other keys are still checked; going on with
        // this one would read through the end iterator.
        continue;
      }
      EXPECT_EQ(Places(it->second), Places(text)) << language << ": \"" << key << "\" puts in other values";
      EXPECT_FALSE(it->second.empty()) << language << ": \"" << key << "\"";
      // The UI's fonts hold Latin-1 and Latin Extended-A: anything else would draw as '?'.
      for (size_t i = 0; i < it->second.size();) {
        // NextCodepoint moves i past the character it reads, which is why the loop has no step of
        // its own. The bound 0x180 is the first code after Latin Extended-A.
        const std::uint32_t c = engine::NextCodepoint(it->second, i);
        EXPECT_TRUE(c == '\n' || (c >= 32 && c < 0x180))
            << language << ": \"" << key << "\" has U+" << std::hex << c;
      }
    }
    // The loop above finds keys a language lacks; this one finds keys it has beyond the English
    // ones.
    for (const auto& [key, text] : texts)
      EXPECT_TRUE(english.contains(key)) << language << " has \"" << key << "\", which English lacks";
  }
}

TEST(TextKeys, EveryKeyInUseHasAText) {
  std::map<std::string, std::string> used;  // key -> where
  for (const auto& f : fs::recursive_directory_iterator(test::ContentFolder())) {
    // The language files define the keys and do not use them, so they must not count as places of
    // use.
    if (f.path().extension() != ".json" || f.path().parent_path().filename() == "texts") continue;
    const std::string text = Read(f.path());
    // A plain search of the text spares parsing the files that hold neither word.
    if (text.find("LocalizedText") == std::string::npos && text.find("timerString") == std::string::npos)
      continue;
    KeysOf(Json::parse(text), f.path().lexically_relative(test::ContentFolder()).string(), used);
  }
  // Without a lower bound, a search that found nothing would let the test pass with nothing to
  // check.
  EXPECT_GT(used.size(), 150u) << "the scenes' captions are found";

  // Keys written out in code: texts::Get("...") and Localize(label, "..."); keys made from a prefix
  // and a number or a name are listed below from what they are made of.
  static const std::regex call(
      R"re((?:texts::Get|Localize)\((?:[^"();]*,\s*)?"([a-z][A-Za-z0-9_.]*)"\s*[,)])re");
  // Matches whole quoted literals, so a key in a table is found without a call around it. The last
  // part takes letters alone.
  static const std::regex job(R"re("((?:job|mission\.counter)\.[A-Za-z]+)")re");  // tables of keys
  for (const char* dir : {"src", "app"})
    for (const auto& f : fs::recursive_directory_iterator(test::SourceFolder() / dir)) {
      if (f.path().extension() != ".cpp" && f.path().extension() != ".h") continue;
      const std::string code = Read(f.path());
      // Both patterns hold the bare key in their first group, so one loop serves them.
      for (const std::regex* r : {&call, &job})
        for (auto it = std::sregex_iterator(code.begin(), code.end(), *r); it != std::sregex_iterator(); ++it)
          used[(*it)[1]] = f.path().filename().string();
    }
  // These keys are put together at run time, so no search of the code can find them whole. A new
  // level, city or control needs its text in each language file.
  for (int q = 1; q <= 4; ++q) used["quality." + std::to_string(q)] = "quality levels";
  for (int city = 0; city < 4; ++city) used["records.city" + std::to_string(city)] = "cities";
  for (int c = 0; c < game::options::kRideControls; ++c)
    used["control." + std::string(game::options::ControlName(game::options::RideControl(c)))] = "controls";
  // Neither key comes from the lists just above, so the searches must have found both; a pattern
  // that stops matching shows up here.
  EXPECT_TRUE(used.contains("language.name") && used.contains("mission.counter.coins"));

  for (std::string_view language : game::texts::kLanguages) {
    const auto texts = Language(test::ContentFolder() / "texts" / (std::string(language) + ".json"));
    for (const auto& [key, where] : used)
      EXPECT_TRUE(texts.contains(key)) << language << " has no text for \"" << key << "\" (" << where << ")";
  }
}

}  // namespace
