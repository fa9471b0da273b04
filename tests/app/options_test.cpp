// The command line: a flag's optional value is taken only when it is a valid number.
#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool Parse(std::vector<const char*> args, app::Options& o, std::string& error) {
  args.insert(args.begin(), "lanesplit");
  return app::ParseOptions(static_cast<int>(args.size()), args.data(), o, error);
}

TEST(Options, DemoTakesOnlyANumberAsItsSeconds) {
  struct Case {
    std::vector<const char*> args;
    float demoSeconds;
    uint64_t seed;
  };
  const Case cases[] = {
      {{"--headless", "--demo"}, 20, 0},
      {{"--headless", "--demo", "--seed", "1"}, 20, 1},
      {{"--headless", "--demo", "0.5"}, 0.5f, 0},
      {{"--demo", "12", "--seed", "4"}, 12, 4},
      {{"--demo", "-3"}, 20, 0},  // not a duration: -3 is then an unknown flag
      {{"--demo", "nan"}, 20, 0},
      {{"--demo", "inf"}, 20, 0},
  };
  for (const Case& c : cases) {
    app::Options o;
    std::string error;
    bool ok = Parse(c.args, o, error);
    std::string shown;
    for (const char* a : c.args) shown += std::string(a) + " ";
    if (std::string(c.args.back()) == "-3" || std::string(c.args.back()) == "nan" ||
        std::string(c.args.back()) == "inf") {
      EXPECT_FALSE(ok) << shown;
    } else {
      EXPECT_TRUE(ok) << shown << error;
    }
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
      {{"--seed", "x"}, "--seed"},     {{"--seed", "99999999999999999999999"}, "--seed"},
      {{"--scene", "1x"}, "--scene"},  {{"--after", "-1"}, "--after"},
      {{"--after", "abc"}, "--after"},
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

}  // namespace
