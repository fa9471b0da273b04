// The command line: a flag's optional value is taken only when it is a valid number.
#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts a program name in front, as in a real argv, since parsing starts at the second word. The
// list is taken by value, so the tables of cases stay unchanged.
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
  // Only plain decimals above 0 and up to 86400 count as a duration. 1e3 is refused for its form,
  // though 1000 would be in range. A refused word is not used up by --demo; it is read as the next
  // flag and fails there, which is why those rows still expect the default 20.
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
    // Holds for the failing rows too, because --demo has been accepted before the word after it is
    // refused.
    EXPECT_TRUE(o.demo) << shown;
    EXPECT_FLOAT_EQ(o.demoSeconds, c.demoSeconds) << shown;
    EXPECT_EQ(o.seed, c.seed) << shown;
  }
}

TEST(Options, ADemoStartsAtTheRideUnlessASceneIsGiven) {
  // Scene 2 is the default only with --demo. A scene given by hand wins on either side of the
  // flag, even when it is 0, so a given 0 must be told apart from none given.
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
  // Covers values that are no number, carry trailing letters, are negative, use hex or exponent
  // form, or are too large: the long seed has 23 digits, while 64 bits hold at most 20.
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
    // A refused value must not be half stored, so a failed parse leaves the defaults in place.
    EXPECT_EQ(o.seed, 0u);
    EXPECT_EQ(o.scene, 0);
    EXPECT_FLOAT_EQ(o.after, 1);
  }
}

}  // namespace
