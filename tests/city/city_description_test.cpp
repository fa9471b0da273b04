/*
 * Checks how city descriptions are accepted or refused. Most tests start from one sound JSON
 * document, change a single piece of it, and send the text through parsing and then plan
 * generation, comparing the error that comes back with the expected file name and place. The last
 * two tests skip that path: one hands malformed text to the parser, the other asks the loader for
 * files by path.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "city_fixture.h"

namespace {

using Json = nlohmann::json;

// A sound description to break one piece at a time.
Json Good() {
  // The pieces lean on each other: the ramp stands on the park's block (0, 0), and the bridge
  // belongs to the water in column 2. Changing one here can make cases below fail for another
  // reason than the one they name.
  return Json::parse(R"({
    "name": "Test", "seed": 5, "style": "harbour", "blocksX": 4, "blocksZ": 4, "blockSize": 40,
    "buildings": {"lotsPerSide": 2, "minHeight": 4, "maxHeight": 10},
    "parks": [{"min": [0, 0]}],
    "water": [{"min": [2, 0], "max": [2, 3]}],
    "bridges": [{"along": "x", "line": 2}],
    "ramps": [{"block": [0, 0], "heading": 30}],
    "spawn": {"node": [1, 1], "heading": "east"},
    "respawn": [{"node": [0, 0], "heading": "north"}]
  })");
}

// Gives the error of the first stage that refuses. Parsing comes first, so a plan is generated
// only from a description that parsed; with generate false the parser alone decides.
std::string Refusal(const Json& j, bool generate = true) {
  std::string error;
  auto d = game::city::ParseCityDescription("cities/test.json", j.dump(), error);
  if (!d) return error;
  if (generate && !game::city::GenerateCityPlan(*d, 4, error)) return error;
  return "";
}

TEST(CityDescription, ASoundDescriptionMakesACity) { EXPECT_EQ(Refusal(Good()), ""); }

TEST(CityDescription, BrokenDescriptionsAreRefusedWithFileAndPlace) {
  struct Case {
    const char* what;
    std::function<void(Json&)> breakIt;
    // Part of the expected message, enough to pin down the place and the reason.
    const char* error;
  };
  const Case cases[] = {
      {"blocks", [](Json& j) { j["blocksX"] = 1; },
       "cities/test.json: blocksX: expected a whole number from 2 to 40"},
      {"type", [](Json& j) { j["blockSize"] = "big"; }, "cities/test.json: blockSize: expected a number"},
      {"unknown", [](Json& j) { j["blokSize"] = 3; }, "cities/test.json: blokSize: unknown key"},
      {"style", [](Json& j) { j["style"] = "gothic"; }, "cities/test.json: style: expected lowpoly, mega"},
      {"heights", [](Json& j) { j["buildings"]["maxHeight"] = 3; },
       "cities/test.json: buildings.maxHeight: must not"},
      {"water",
       [](Json& j) {
         // Blocks count from 0, so row 9 lies past the last row, 3.
         j["water"][0]["max"] = Json::array({2, 9});
       },
       "cities/test.json: water[0]: outside the 4 x 4"},
      {"bridge", [](Json& j) { j["bridges"][0]["along"] = "y"; },
       "cities/test.json: bridges[0].along: expected"},
      {"no spawn", [](Json& j) { j.erase("spawn"); }, "cities/test.json: spawn: missing"},
      {"heading", [](Json& j) { j["spawn"]["heading"] = "up"; },
       "cities/test.json: spawn.heading: expected east"},
      {"respawns", [](Json& j) { j["respawn"] = Json::array(); },
       "cities/test.json: respawn: expected 1 to 5"},
      {"too many",
       [](Json& j) {
         // One respawn point is already there, so five more make 6, one over the limit. The copies
         // are well formed, leaving only the count to refuse.
         for (int i = 0; i < 5; ++i) j["respawn"].push_back(j["spawn"]);
       },
       "cities/test.json: respawn: expected 1 to 5"},
      {"node",
       [](Json& j) {
         // A proper pair of whole numbers, so it is refused for its range and not its form, unlike
         // the 2^32 cases below.
         j["respawn"][0]["node"] = Json::array({7, 0});
       },
       "cities/test.json: respawn[0].node: outside"},
      // Past the range of an int: never read as a number it wraps to ([3, 1], [0, 0]).
      {"node past 2^32", [](Json& j) { j["spawn"]["node"] = Json::parse("[4294967299, 4294967297]"); },
       "cities/test.json: spawn.node: expected [x, z] whole numbers"},
      {"block past 2^32", [](Json& j) { j["ramps"][0]["block"] = Json::parse("[4294967296, 0]"); },
       "cities/test.json: ramps[0].block: expected [x, z] whole numbers"},
      {"rect past 2^32", [](Json& j) { j["parks"][0]["min"] = Json::parse("[0, -4294967296]"); },
       "cities/test.json: parks[0].min: expected [x, z] whole numbers"},
      {"ramp",
       [](Json& j) {
         // Block (1, 1) is inside the grid, so only the lack of a park there can refuse it.
         j["ramps"][0]["block"] = Json::array({1, 1});
       },
       "cities/test.json: ramps: block (1, 1) is not a park"},
      {"steep",
       [](Json& j) { j["hills"] = Json::parse(R"([{"center": [0, 0], "radius": 40, "height": 30}])"); },
       "climbs more than 1 in 5"},
      {"into water", [](Json& j) { j["spawn"] = Json::parse(R"({"node": [2, 1], "heading": "east"})"); },
       "cities/test.json: spawn: no street leaves crossing (2, 1) in that heading"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one breakage from leaking into the next.
    Json j = Good();
    c.breakIt(j);
    EXPECT_NE(Refusal(j).find(c.error), std::string::npos) << c.what << ": " << Refusal(j);
  }
}

TEST(CityDescription, SyntaxErrorsNameLineAndColumn) {
  std::string error;
  // The stray word stands on the third line of the text, after the brace and the seed.
  EXPECT_FALSE(game::city::ParseCityDescription("cities/x.json", "{\n \"seed\": 1,\n oops\n}", error));
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test; the column is left open.
  EXPECT_EQ(error.rfind("cities/x.json:3:", 0), 0u) << error;
}

TEST(CityDescription, PathsStayInsideTheContentFolder) {
  std::string error;
  // The third path goes down one folder and up two, so it ends outside although it starts with an
  // ordinary folder name.
  for (const char* bad : {"../settings.json", "/etc/passwd", "cities/../../x.json", ""}) {
    EXPECT_FALSE(game::city::LoadCityDescription(city_test::Content().string(), bad, error)) << bad;
    EXPECT_NE(error.find("inside the content folder"), std::string::npos) << error;
  }
  // This path stays inside the folder, so it gets past the containment check and fails at reading,
  // with a different message.
  EXPECT_FALSE(game::city::LoadCityDescription(city_test::Content().string(), "cities/none.json", error));
  EXPECT_NE(error.find("cities/none.json: cannot read"), std::string::npos) << error;
}

}  // namespace
