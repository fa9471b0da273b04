/*
 * Checks how settings are put together: built-in defaults, then a JSON file over them, then
 * key=value overrides on top. Input that cannot be accepted makes Load return an empty result and
 * fill the error string. An unknown key is only a warning in the file but an error in an override.
 * Two tests write their own settings.json in a temporary folder; the others look at the bundled
 * file and the defaults.
 */
#include "engine/host/settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "source_folder.h"
#include "temp_dir.h"

using engine::Settings;
using engine::testing::TempDir;

namespace {
std::filesystem::path Write(const TempDir& dir, const std::string& text) {
  const auto file = dir / "settings.json";
  // The temporary stream closes at the end of this statement, so the text is complete on disk
  // before the path is returned. A second call in the same folder replaces the first file.
  std::ofstream(file) << text;
  return file;
}
}  // namespace

TEST(Settings, BundledFileLoadsCleanlyAndCoversEveryKey) {
  const auto file = test::ContentFolder() / "settings.json";
  std::string error;
  auto s = Settings::Load(file, {}, error);
  ASSERT_TRUE(s) << error;
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(s->Warnings().empty()) << s->Warnings().front();
  // The file spells out every known key, with the same value as the built-in default.
  const auto defaults = Settings::Defaults();
  // The raw text is needed because a loaded value cannot show whether it came from the file or
  // from the default.
  const std::string text(std::istreambuf_iterator<char>(std::ifstream(file).rdbuf()), {});
  for (const auto& info : engine::KnownSettings()) {
    const std::string key = info.key;
    // Takes the part after the last dot: "ads.sim.fill_rate" gives "fill_rate". For a key without
    // a dot, npos + 1 wraps to 0 and the whole key is kept.
    const std::string leaf = key.substr(key.rfind('.') + 1);
    EXPECT_NE(text.find("\"" + leaf + "\""), std::string::npos) << key;
    EXPECT_EQ(s->ValueText(key), defaults.ValueText(key)) << key;
  }
  // The bundled feed is a local file inside content/.
  const std::string feed = s->GetUrl("crosspromo.feed_url");
  // The expected URL is built from the settings file's own folder, so the result must be absolute
  // and must not depend on the working directory.
  EXPECT_EQ(feed, "file://" + std::filesystem::absolute(file.parent_path() / "crosspromo" / "feed.json")
                                  .lexically_normal()
                                  .string());
  // rfind limited to position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(s->GetUrl("links.store_page").rfind("https://", 0), 0u);
  EXPECT_EQ(s->GetStringList("ads.rewarded_ids").size(), 3u);
}

TEST(Settings, NestedAndFlatKeysCommentsOverridesAndWarnings) {
  TempDir dir;
  const auto file = Write(dir, R"({
    // comments are fine
    "quality": {"low_mb": 1000, "medium_mb": 2000},
    "quality.high_mb": 3000,
    "ads": {"sim": {"fill_rate": 0.25}},
    "crosspromo": {"installed_packages": ["com.x.a"], "colour": "blue"},
    "mystery": 1
  })");
  // The first entry competes with the file, which says 2000, and must win. Lists are given in both
  // accepted forms: comma-separated text and a JSON array.
  const std::vector<std::string> overrides = {"quality.medium_mb=2500",
                                              "ads.sim.latency_seconds=0.5",
                                              "crosspromo.installed_packages=com.x.a,com.x.b",
                                              "host.store_schemes=[\"market\",\"amzn\"]",
                                              "links.store_page=https://a.b/c=d",
                                              "host.network=auto"};
  std::string error;
  auto s = Settings::Load(file, overrides, error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->GetInt("quality.low_mb"), 1000);
  EXPECT_EQ(s->GetInt("quality.medium_mb"), 2500);
  // The file writes this key flat and its two neighbours nested; both spellings reach the same
  // group.
  EXPECT_EQ(s->GetInt("quality.high_mb"), 3000);
  EXPECT_FLOAT_EQ(s->GetFloat("ads.sim.fill_rate"), 0.25f);
  EXPECT_FLOAT_EQ(s->GetFloat("ads.sim.latency_seconds"), 0.5f);
  // The override takes the place of the file's list. Simply appending would have given com.x.a
  // twice.
  EXPECT_EQ(s->GetStringList("crosspromo.installed_packages"),
            (std::vector<std::string>{"com.x.a", "com.x.b"}));
  EXPECT_EQ(s->GetStringList("host.store_schemes"), (std::vector<std::string>{"market", "amzn"}));
  EXPECT_EQ(s->GetString("links.store_page"), "https://a.b/c=d");  // split at the first '=' only
  EXPECT_EQ(s->GetString("analytics.file"), "analytics.jsonl");    // not in the file: default
  // Unknown keys do not stop the load. Each one leaves a warning with the file and the full dotted
  // key, and the checks below also rely on their order.
  ASSERT_EQ(s->Warnings().size(), 2u);
  for (const auto& w : s->Warnings()) EXPECT_NE(w.find(file.string()), std::string::npos) << w;
  EXPECT_NE(s->Warnings()[0].find("'crosspromo.colour'"), std::string::npos) << s->Warnings()[0];
  EXPECT_NE(s->Warnings()[1].find("'mystery'"), std::string::npos) << s->Warnings()[1];

  // Reading with the wrong type or an unknown key logs and gives the empty value.
  engine::Log::SetEcho(false);
  EXPECT_EQ(s->GetInt("links.store_page"), 0);
  EXPECT_EQ(s->GetString("no.such.key"), "");
  engine::Log::SetEcho(true);
  EXPECT_TRUE(engine::Log::Contains("'links.store_page' is a string, read as an integer"));
  EXPECT_TRUE(engine::Log::Contains("unknown setting 'no.such.key'"));
}

TEST(Settings, BadInputNamesTheFileAndTheKey) {
  TempDir dir;
  struct Case {
    const char* name;
    const char* text;  // null: no file at all
    std::vector<std::string> overrides;
    std::vector<std::string> parts;  // all must appear in the error
  };
  // Each row breaks one thing, and the error must contain every listed part. Numbers are not bent
  // to fit: 2.5 is refused for an integer instead of rounded, and 99999999999 is reported as out
  // of range. In the "override empty int" row the first override is valid, so the error has to
  // name the second key.
  const Case cases[] = {
      {"missing file", nullptr, {}, {"settings.json", "cannot open"}},
      {"parse error",
       "{\n  \"app\": {\"bundle_id\": \"x\",,}\n}",
       {},
       {"settings.json", "parse error", "line 2"}},
      {"not an object", "[1, 2]", {}, {"settings.json", "JSON object"}},
      {"wrong type",
       R"({"quality": {"low_mb": "lots"}})",
       {},
       {"settings.json", "'quality.low_mb'", "integer"}},
      {"float for int", R"({"quality": {"low_mb": 2.5}})", {}, {"'quality.low_mb'", "integer"}},
      {"out of range", R"({"ads": {"sim": {"fill_rate": 1.5}}})", {}, {"'ads.sim.fill_rate'", "from 0 to 1"}},
      {"known key as object",
       R"({"analytics": {"file": {"name": "x"}}})",
       {},
       {"'analytics.file'", "a string"}},
      {"two ad slots", R"({"ads": {"banner_ids": ["a", "b"]}})", {}, {"'ads.banner_ids'", "exactly 3"}},
      {"list of numbers",
       R"({"crosspromo": {"installed_packages": [1]}})",
       {},
       {"'crosspromo.installed_packages'"}},
      {"bad choice", R"({"host": {"network": "maybe"}})", {}, {"'host.network'", "auto,online,offline"}},
      {"huge int", R"({"host": {"memory_mb": 99999999999}})", {}, {"'host.memory_mb'", "range"}},
      {"override unknown", "{}", {"nope=1"}, {"--set nope=1", "unknown setting 'nope'"}},
      {"override bad int", "{}", {"quality.low_mb=12abc"}, {"'quality.low_mb'", "12abc"}},
      {"override empty int", "{}", {"host.memory_mb=1", "quality.high_mb="}, {"'quality.high_mb'"}},
      {"override no value", "{}", {"quality.low_mb"}, {"key=value"}},
  };
  for (const auto& c : cases) {
    const auto file = dir / "settings.json";
    // Clears the previous row's file, so a row with null text really finds nothing to open.
    std::filesystem::remove(file);
    if (c.text) Write(dir, c.text);
    // Fresh for each row, so a part cannot be found in an error left by the row before.
    std::string error;
    EXPECT_FALSE(Settings::Load(file, c.overrides, error)) << c.name;
    for (const auto& part : c.parts)
      EXPECT_NE(error.find(part), std::string::npos) << c.name << ": " << error;
  }
}

TEST(Settings, DefaultsAreValid) {
  // The log may hold messages from earlier tests in the same process. It has to be emptied before
  // Defaults runs, or the check below could match an old line.
  engine::Log::Clear();
  const auto s = Settings::Defaults();
  EXPECT_FALSE(engine::Log::Contains("bad built-in default"));
  // A known key for which Defaults gives no value text fails here under its own name.
  for (const auto& info : engine::KnownSettings()) EXPECT_TRUE(s.ValueText(info.key)) << info.key;
  EXPECT_EQ(s.GetString("host.network"), "online");  // a fresh machine plays offline in full
}
