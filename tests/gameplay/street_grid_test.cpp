// The street grid mission content is authored on comes from content/missions/street_grid.json, so a
// designer who changes it changes the game and the content tools alike; a bad file falls back with
// a logged error.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "game/missions/road_grid.h"
#include "headless_game.h"

namespace {

using game::missions::RoadGrid;

TEST(StreetGrid, TheShippedFileGivesTheAuthoredPitch) {
  engine::Log::Clear();
  EXPECT_FLOAT_EQ(RoadGrid::AuthoredPitch(test::ContentFolder()), 50.f);
  EXPECT_TRUE(engine::Log::Lines().empty());
}

TEST(StreetGrid, PitchComesFromTheFileOrFallsBackWithAnError) {
  struct Case {
    const char* text;  // nullptr: no file
    float pitch;
    bool logged;
  };
  const Case cases[] = {
      {R"({"pitch": 40, "streetsEast": [0, 40]})", 40.f, false},
      {nullptr, RoadGrid::kDefaultPitch, true},
      {"{ not json", RoadGrid::kDefaultPitch, true},
      {R"({"pitch": "wide"})", RoadGrid::kDefaultPitch, true},
      {R"({"pitch": 0})", RoadGrid::kDefaultPitch, true},
      {R"([50])", RoadGrid::kDefaultPitch, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "no file");
    const auto root = test::FreshTempFolder("lanesplit_street_grid");
    std::filesystem::create_directories(root / "missions");
    if (c.text) std::ofstream(root / RoadGrid::kGridFile) << c.text;
    engine::Log::Clear();
    EXPECT_FLOAT_EQ(RoadGrid::AuthoredPitch(root), c.pitch);
    EXPECT_EQ(!engine::Log::Lines().empty(), c.logged);
    std::filesystem::remove_all(root);
  }
}

}  // namespace
