// Texts by key from content/texts/<language>.json.
#include "game/texts/texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "temp_dir.h"

namespace {

// Loads one good language file, then a broken and a missing one, and checks through Get and the
// log that the good texts stay and each problem gives one warning.
TEST(Texts, ArgumentsGoInMissingKeysShowThemselvesAndABrokenFileKeepsWhatWasLoaded) {
  const engine::testing::TempDir scratch;
  const auto root = scratch.path();
  std::filesystem::create_directories(root / "texts");
  std::ofstream(root / "texts" / "xx.json") << R"({"t.greet": "Grüß {0}, {1} — {0}!", "t.number": 5})";
  std::ofstream(root / "texts" / "yy.json") << "{ not json";
  // The log and its echo are shared by the whole program: old lines would spoil the count below,
  // and the echo is turned on again at the end.
  engine::Log::Clear();
  engine::Log::SetEcho(false);
  game::texts::Load(root, "xx");
  EXPECT_EQ(game::texts::Get("t.greet", {"Łukasz", "Zoë"}), "Grüß Łukasz, Zoë — Łukasz!");
  EXPECT_EQ(game::texts::Get("t.missing"), "t.missing");
  EXPECT_EQ(game::texts::Get("t.number"), "t.number") << "a text that is not a string is left out";
  // Neither load may empty the table, so the greeting from xx still answers afterwards.
  game::texts::Load(root, "yy");
  game::texts::Load(root, "zz");
  EXPECT_EQ(game::texts::Get("t.greet", {"a", "b"}), "Grüß a, b — a!");
  int warnings = 0;
  for (const auto& line : engine::Log::Lines()) warnings += line.level == engine::LogLevel::Warning;
  EXPECT_EQ(warnings, 3) << "the number, the broken file and the missing one";
  engine::Log::SetEcho(true);
  std::filesystem::remove_all(root);
}

}  // namespace
