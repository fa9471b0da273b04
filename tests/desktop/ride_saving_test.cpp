// Saving recorded rides: a ride that cannot be written costs only itself, and a ride that reaches
// the longest a recording holds is saved up to there.
#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "../support/file_size_limit.h"
#include "desktop_fixture.h"
#include "game/desktop/ride_file.h"

namespace {

namespace fs = std::filesystem;

// Every file in `folder` with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ostringstream bytes;
    bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    out[entry.path().filename().string()] = bytes.str();
  }
  return out;
}

class RideSaving : public test::Desktop {};

TEST_F(RideSaving, ARideThatCannotBeWrittenLeavesTheKeptRidesAsTheyWere) {
  struct Case {
    const char* what;
    bool fullDisk;  // else the replays folder cannot be made
  } cases[] = {{"a full disk", true}, {"a file where the folder goes", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    const fs::path replays = dir() / "replays";
    fs::remove_all(replays);
    if (c.fullDisk) {  // the five kept rides, the newest last
      Load();
      Run(0.1f);
      const fs::path first = recorder->Stop();
      ASSERT_FALSE(first.empty());
      const auto written = fs::last_write_time(first);
      for (int i = 1; i < game::desktop::kKeptRides; ++i) {
        const fs::path copy = replays / ("ride-older-" + std::to_string(i) + ".lsride");
        fs::copy_file(first, copy);
        fs::last_write_time(copy, written - std::chrono::minutes(i));
      }
    } else {
      std::ofstream(replays) << "not a folder";
    }
    const auto before = c.fullDisk ? Contents(replays) : std::map<std::string, std::string>{};
    Load();
    Run(2);
    engine::Log::Clear();
    std::optional<test::FileSizeLimit> limit;
    if (c.fullDisk) limit.emplace(100);
    const fs::path saved = recorder->Stop();
    limit.reset();
    EXPECT_TRUE(saved.empty()) << saved;
    if (c.fullDisk) {
      EXPECT_EQ(Contents(replays), before) << "no ride lost, none half-written";
    }
    bool logged = false;
    for (const auto& line : engine::Log::Lines()) {
      EXPECT_EQ(line.text.find("saved to"), std::string::npos) << line.text;
      logged |= line.level == engine::LogLevel::Error && line.text.find("Replay: the ride is not saved") == 0;
    }
    EXPECT_TRUE(logged) << "the failure is in the log";
    fs::remove_all(replays);
  }
}

// Frames of an hour each (a machine asleep mid-ride): the fifth would pass four hours.
TEST_F(RideSaving, ARideReachingTheLongestARecordingHoldsIsSavedUpToThere) {
  Open();
  Load();
  for (int i = 0; i < 4; ++i) e->Frame(3600);
  ASSERT_TRUE(recorder->recording());
  e->Frame(3600);
  EXPECT_FALSE(recorder->recording());
  EXPECT_TRUE(engine::Log::Contains("the ride has reached the longest a recording holds"));
  std::string error;
  auto ride = game::desktop::DecodeRide(recorder->lastRide(), error);
  ASSERT_TRUE(ride) << error;
  EXPECT_EQ(ride->frameCount, 4u);
  e->Frame(1.f / 60);  // the ride goes on, unrecorded
}

}  // namespace
