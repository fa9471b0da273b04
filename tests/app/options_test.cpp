// The command line: a flag's optional value is taken only when it is a valid number.
#include "options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "content_dir.h"
#include "source_folder.h"

namespace {

bool Parse(std::vector<const char*> args, app::Options& o, std::string& error) {
  args.insert(args.begin(), "lanesplit");
  return app::ParseOptions(static_cast<int>(args.size()), args.data(), o, error);
}

TEST(Options, DemoTakesOnlyPlainSecondsInRange) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    float demoSeconds;
    uint64_t seed;
  };
  const Case cases[] = {
      {{"--headless", "--demo"}, true, 20, 0},
      {{"--headless", "--demo", "--seed", "1"}, true, 20, 1},
      {{"--headless", "--demo", "0.5"}, true, 0.5f, 0},
      {{"--demo", "12", "--seed", "4"}, true, 12, 4},
      {{"--demo", "86400"}, true, 86400, 0},
      {{"--demo", "-3"}, false, 20, 0},  // not a duration: -3 is then an unknown flag
      {{"--demo", "nan"}, false, 20, 0},
      {{"--demo", "inf"}, false, 20, 0},
      {{"--demo", "0x10"}, false, 20, 0},
      {{"--demo", "1e-50"}, false, 20, 0},
      {{"--demo", "1e3"}, false, 20, 0},
      {{"--demo", "0"}, false, 20, 0},
      {{"--demo", "86401"}, false, 20, 0},
      {{"--demo", "1.2.3"}, false, 20, 0},
      {{"--demo", "twelve"}, false, 20, 0},
  };
  for (const Case& c : cases) {
    app::Options o;
    std::string error;
    std::string shown;
    for (const char* a : c.args) shown += std::string(a) + " ";
    EXPECT_EQ(Parse(c.args, o, error), c.ok) << shown << error;
    EXPECT_TRUE(o.demo) << shown;
    EXPECT_FLOAT_EQ(o.demoSeconds, c.demoSeconds) << shown;
    EXPECT_EQ(o.seed, c.seed) << shown;
  }
}

TEST(Options, ADemoStartsAtTheRideUnlessASceneIsGiven) {
  struct Case {
    std::vector<const char*> args;
    int scene;
  } cases[] = {
      {{"--headless", "--demo"}, 2},
      {{"--headless", "--demo", "30", "--seed", "7"}, 2},
      {{"--headless", "--demo", "--scene", "1"}, 1},
      {{"--headless", "--scene", "0", "--demo"}, 0},
      {{"--demo"}, 2},
      {{"--headless", "--console"}, 0},
  };
  for (const Case& c : cases) {
    app::Options o;
    std::string error;
    ASSERT_TRUE(Parse(c.args, o, error)) << error;
    EXPECT_EQ(o.scene, c.scene) << c.args.size() << " words, the second " << c.args[1];
  }
}

TEST(Options, BadNumbersLeaveDefaultsAndSayWhy) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--seed", "x"}, "--seed"},       {{"--seed", "99999999999999999999999"}, "--seed"},
      {{"--scene", "1x"}, "--scene"},    {{"--after", "-1"}, "--after"},
      {{"--after", "abc"}, "--after"},   {{"--after", "0x10"}, "--after"},
      {{"--after", "1e-50"}, "--after"}, {{"--after", "4000"}, "--after"},
  };
  for (const Case& c : cases) {
    app::Options o;
    std::string error;
    EXPECT_FALSE(Parse(c.args, o, error)) << c.args[0] << " " << c.args[1];
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(o.seed, 0u);
    EXPECT_EQ(o.scene, 0);
    EXPECT_FLOAT_EQ(o.after, 1);
  }
}

// The flags a text names: every "--word" in it.
std::set<std::string> Flags(const std::string& text) {
  std::set<std::string> out;
  const std::regex flag("--[a-z][a-z-]*");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), flag); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

// --help lists every flag the parser takes, and the README's usage the same ones.
TEST(Options, HelpListsEveryFlagAndTheReadmeTheSame) {
  const std::set<std::string> help = Flags(app::Usage());
  for (const std::string& flag : help) {
    app::Options o;
    std::string error;
    Parse({flag.c_str()}, o, error);
    EXPECT_EQ(error.find("unknown option"), std::string::npos) << flag;
  }
  for (const char* flag : {"--help", "--content", "--export-city", "--replay", "--after"})
    EXPECT_TRUE(help.count(flag)) << flag << " missing from --help";

  std::ifstream in(test::SourceFolder() / "README.md");
  ASSERT_TRUE(in);
  std::string line, usage;
  bool inBlock = false;
  while (std::getline(in, line)) {
    if (line.rfind("build/release/app/lanesplit [", 0) == 0) inBlock = true;
    if (inBlock && line == "```") break;
    if (inBlock) usage += line + "\n";
  }
  EXPECT_EQ(Flags(usage), help) << usage;
}

// The content folder: the flag alone when given, else the installed share folder beside the
// executable, else the source tree; an error naming the places when none holds settings.json.
TEST(ContentFolder, FlagThenInstalledThenSourceTree) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("lanesplit_content_" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path exe = root / "usr" / "bin" / "lanesplit";
  const fs::path installed = root / "usr" / "share" / "lanesplit" / "content";
  const fs::path source = root / "src";
  const fs::path mine = root / "mine";
  auto makeContent = [](const fs::path& dir) {
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json") << "{}";
  };
  std::string error;
  EXPECT_FALSE(app::FindContent({}, exe, source, error));
  EXPECT_NE(error.find(installed.string()), std::string::npos) << error;
  EXPECT_NE(error.find((source / "content").string()), std::string::npos) << error;

  makeContent(source / "content");
  EXPECT_EQ(app::FindContent({}, exe, source, error), source / "content");
  makeContent(installed);
  EXPECT_EQ(app::FindContent({}, exe, source, error), installed);
  EXPECT_FALSE(app::FindContent(mine, exe, source, error)) << "a named folder is not passed over";
  EXPECT_NE(error.find(mine.string()), std::string::npos) << error;
  makeContent(mine);
  EXPECT_EQ(app::FindContent(mine, exe, source, error), mine);
  fs::remove_all(root);
}

}  // namespace
