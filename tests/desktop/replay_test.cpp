// Recorded rides: the compact file form, and a headless replay that ends where the ride did.
#include <cstring>

#include "desktop_fixture.h"
#include "game/desktop/ride_file.h"
#include "game/progress/keys.h"

namespace {

using engine::InputFrame;
using game::desktop::RideFile;

// Checks recorded rides at two levels: bytes written by RideEncoder must decode to the same frames
// or be refused with a reason, and a whole game driven by keys and clicks must end in the same
// state when its recording is replayed. The game tests share one path: prefs are set, Load begins
// a ride, CurrentOutcome notes its end, Stop closes the recording, and the decoded ride goes into
// a second Open, where Start and repeated Step calls run it. The recorded outcome has to be taken
// before that second Open, because afterwards e is read for the replay's outcome.
TEST(RideFileTest, FramesComeBackAsRecordedAndIdleFramesCostOneByte) {
  RideFile header;
  header.seed = 42;
  // Six different values, so that a field dropped or swapped on the way through the file shows in
  // the comparison of the clocks.
  header.clock = {12.345, 12.34, 13.5, 14.25, 987, 1};
  header.prefs = {{"GameScore", 250}, {"QualityLevel", 2}, {"options.bindings", std::string("W=Throttle")}};
  game::desktop::RideEncoder enc;
  enc.Begin(header);
  std::vector<std::pair<float, InputFrame>> frames;
  // One frame is changed step by step and copied into the list each time, so every recorded frame
  // differs from the one before only by what is set in between.
  InputFrame f;
  frames.emplace_back(1.f / 60, f);
  f.SetKey(engine::Key::W, true);
  f.SetKey(engine::Key::F12, true);
  frames.emplace_back(1.f / 60, f);
  f.pointerEvents = {{0, true, {100, 200}}};
  f.mousePosition = {100, 200};
  f.axes[5] = 0.75f;
  f.pad = 1u << 9;
  frames.emplace_back(1.f / 30, f);
  // Cleared by hand because f carries over: the press would otherwise be in the next frame as
  // well.
  f.pointerEvents.clear();
  f.focusLost = true;
  f.touches = {{1, {5, 6}}};
  f.tiltOverride = -0.5f;
  f.screen = {1600, 900};
  f.padConnected = true;
  f.accelerometer = engine::Vec3{1, 2, 3};
  frames.emplace_back(1.f / 30, f);
  // Going back to off has to survive too, not only going on: focus and W are dropped here while
  // the touch, tilt and screen size stay as they were.
  f.focusLost = false;
  f.SetKey(engine::Key::W, false);
  frames.emplace_back(1.f / 30, f);
  // What reached the ride from outside belongs to its frame alone.
  std::vector<std::vector<std::string>> events(frames.size());
  events[1] = {"start memory 4096", "console set GameManager count 40"};
  // The empty text must come back as an event of its own, so this frame has two events and not
  // one.
  events[3] = {"tick ad interstitial 0 fail no fill", ""};
  for (size_t i = 0; i < frames.size(); ++i)
    enc.Add(frames[i].first, frames[i].second, {1280, 720}, events[i]);
  // The last frame added was this same f with the same 1/30 s and no events, so the next one has
  // no difference to store and the size may grow by one byte only.
  const size_t before = enc.frameBytes();
  enc.Add(1.f / 30, f);  // nothing changed
  EXPECT_EQ(enc.frameBytes() - before, 1u);
  // The idle frame joins the expected lists too, making six frames and six event lists to compare
  // with what is read back.
  frames.emplace_back(1.f / 30, f);
  events.emplace_back();

  game::desktop::RideOutcome outcome{true, {1.5f, 0.2f, -30}, 350, 97, 3, 1, true};
  std::string error;
  auto back = game::desktop::DecodeRide(enc.Finish(outcome), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->seed, 42u);
  EXPECT_TRUE(back->clock == header.clock);
  EXPECT_EQ(back->prefs, header.prefs);
  EXPECT_EQ(back->outcome, outcome);
  ASSERT_EQ(back->frameCount, frames.size());
  game::desktop::RideFrames read(*back);
  for (size_t i = 0; i < frames.size(); ++i) {
    const RideFile::Frame* frame = read.Next();
    ASSERT_TRUE(frame) << "frame " << i;
    // Compared exactly, without a tolerance: a replay adds up these times, so even a rounding
    // difference would build up over a ride.
    EXPECT_EQ(frame->dt, frames[i].first) << "frame " << i;
    EXPECT_TRUE(frame->input == frames[i].second) << "frame " << i;
    EXPECT_EQ(frame->events, events[i]) << "frame " << i;
  }
  // A null frame is how the reader says that the ride is over.
  EXPECT_FALSE(read.Next());
}

TEST(RideFileTest, DamagedOrForeignFilesAreRefusedWithAReason) {
  game::desktop::RideEncoder enc;
  enc.Begin({});
  InputFrame f;
  f.SetKey(engine::Key::A, true);
  for (int i = 0; i < 10; ++i) enc.Add(1.f / 60, f);
  const std::string good = enc.Finish({});
  std::string error;
  // The untouched file has to decode first; otherwise the refusals below could come from something
  // other than the change made in each case.
  ASSERT_TRUE(game::desktop::DecodeRide(good, error)) << error;
  // `says` is a part of the expected reason. The cut takes nine bytes, one more than the
  // eight-byte checksum at the end. The version case replaces only the byte after the six letters
  // LSRIDE, so the version has to be reported although the checksum no longer fits.
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"empty", "", "not a recorded ride"},
      {"another file", "\x89PNG\r\n\x1a\n", "not a recorded ride"},
      {"cut short", good.substr(0, good.size() - 9), "cut short"},
      {"newer version", std::string("LSRIDE\x09") + good.substr(7), "version 9"},
  };
  for (const Case& c : cases) {
    // A reason left over from the case before must not satisfy the search below.
    error.clear();
    EXPECT_FALSE(game::desktop::DecodeRide(c.bytes, error)) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
  }
}

// Adds the replay steps as one helper. Tests that look into the file or the clock as well go
// through the same steps themselves.
class Replay : public test::Desktop {
 protected:
  // Ends the ride being recorded and plays it back headless from a store that holds something
  // else; where the replay ended.
  game::desktop::RideOutcome ReplayTheRide() {
    // The recording has to be closed before lastRide is read, and both must happen before Open
    // sets up the game for the replay.
    recorder->Stop();
    std::string error;
    auto ride = game::desktop::DecodeRide(recorder->lastRide(), error);
    EXPECT_TRUE(ride) << error;
    // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is noted by
    // EXPECT_TRUE and this return keeps the empty ride from being dereferenced.
    if (!ride) return {};
    Open(std::make_unique<RideFile>(*ride));
    // Set between Open and Start, so Start has to put the recording's entries over them. If it did
    // not, a mission ride recorded in city 0 with LevelMode 1 would begin in city 3 with LevelMode
    // 0.
    engine::Prefs::SetInt(game::Keys::CityNo, 3);
    engine::Prefs::SetInt(game::Keys::GameScore, 5);
    engine::Prefs::SetInt(game::Keys::LevelMode, 0);
    EXPECT_TRUE(replay->Start(error)) << error;
    while (replay->Step()) {
    }
    return game::desktop::CurrentOutcome(*e);
  }
};

// Free riding with the keyboard and the mouse: along a street, then to the harbour town through
// the city chooser, and on there.
TEST_F(Replay, AHeadlessReplayEndsWhereTheRecordedRideEnded) {
  Open();
  // Set before Load, so that the ride begins with them and the recording has them as its starting
  // entries.
  engine::Prefs::SetInt(game::Keys::CityNo, 0);
  engine::Prefs::SetInt(game::Keys::GameScore, 420);
  Load();
  ASSERT_TRUE(recorder->recording());
  // Counted from the moment recording runs, so the difference at the end also includes frames that
  // Click may run, and can be compared with the file's own count.
  const long long firstFrame = e->time().frameCount;
  Run(3.5f);
  Key(SDLK_w, true);
  Run(2);
  Key(SDLK_d, true);
  Run(0.5f);
  Key(SDLK_d, false);
  Run(0.5f);
  Key(SDLK_w, false);
  Key(SDLK_SPACE, true);
  Run(0.5f);
  Key(SDLK_SPACE, false);
  Click("GamePlay/CityBtn");
  // The second click needs this panel open. The replay makes no Click calls of its own, so there
  // the change of town has to come from the recorded pointer input.
  ASSERT_TRUE(Shown(gm->CitySelectionPanel));
  Click("CitySelectionPanel/City2");
  Run(3.5f);
  Key(SDLK_UP, true);
  Key(SDLK_LSHIFT, true);
  Run(1.5f);
  Key(SDLK_LSHIFT, false);
  Key(SDLK_a, true);
  Run(0.4f);
  Key(SDLK_a, false);
  Run(0.5f);
  Key(SDLK_UP, false);
  Run(0.5f);
  ASSERT_EQ(gm->cityNo, 2) << "the ride moved to the harbour town";
  // No frame runs between this and Stop, so the outcome stored in the file must be the same one,
  // which is checked after decoding.
  const game::desktop::RideOutcome recorded = game::desktop::CurrentOutcome(*e);
  ASSERT_TRUE(recorded.hasBike);
  const long long frames = e->time().frameCount - firstFrame;
  recorder->Stop();
  const std::string bytes = recorder->lastRide();
  EXPECT_LT(bytes.size(), 20000u) << "a minute of riding takes less";

  std::string error;
  auto ride = game::desktop::DecodeRide(bytes, error);
  ASSERT_TRUE(ride) << error;
  EXPECT_EQ(static_cast<long long>(ride->frameCount), frames);
  EXPECT_TRUE(game::desktop::SameOutcome(ride->outcome, recorded));

  // The replay starts from a store that holds something else: the recording's entries win.
  Open(std::make_unique<RideFile>(*ride));
  engine::Prefs::SetInt(game::Keys::CityNo, 3);
  engine::Prefs::SetInt(game::Keys::GameScore, 5);
  ASSERT_TRUE(replay->Start(error)) << error;
  while (replay->Step()) {
  }
  const game::desktop::RideOutcome replayed = game::desktop::CurrentOutcome(*e);
  EXPECT_TRUE(game::desktop::SameOutcome(recorded, replayed))
      << "recorded " << game::desktop::Describe(recorded) << "\nreplayed "
      << game::desktop::Describe(replayed);
  EXPECT_GE(replayed.coins, 420) << "the recording's balance, not the replay store's";
}

// Riding in mission mode (where the city button is hidden) in the ring town: the fuel drains,
// the first offer is taken with a click on its accept button, and the ride goes on through the
// mission.
TEST_F(Replay, AHeadlessReplayOfAMissionRideEndsAsTheRideDid) {
  Open();
  // 30 frames a second: the physics steps are the same, the frames half as many.
  auto ride = [this](float seconds) {
    // Rounded, not cut off, so a float product just below a whole number loses no frame: 0.4 s
    // gives 12 frames and 0.5 s gives 15.
    for (int i = 0; i < std::lround(seconds * 30); ++i) e->Frame(1.f / 30);
  };
  engine::Prefs::SetInt(game::Keys::CityNo, 0);
  engine::Prefs::SetInt(game::Keys::GameScore, 75);
  engine::Prefs::SetInt(game::Keys::LevelMode, 1);
  Load();
  ride(4);
  EXPECT_FALSE(Shown(gm->cityPng));
  Key(SDLK_w, true);
  ride(6);
  Key(SDLK_d, true);
  ride(0.5f);
  Key(SDLK_d, false);
  ride(4);
  // The rides so far add up to 4 + 6 + 0.5 + 4 = 14.5 s, and the next one makes 15.5 s. The offer
  // must come between the two, which fits a display that opened 2.5 to 3.5 s into the ride.
  ASSERT_FALSE(Shown(gm->mission_Assign_panel)) << "the offer comes 12 s after the display opened";
  ride(1);
  ASSERT_TRUE(Shown(gm->mission_Assign_panel));
  // Read before the offer is accepted, as the level that the fuel must still have at the end of
  // the ride.
  const int fuelBefore = gm->count;
  EXPECT_LT(fuelBefore, 120) << "the gauge drained while riding";
  Click("mission_Assign_panel/Go");
  ASSERT_TRUE(gm->mission_continue) << "the offer was accepted";
  ASSERT_TRUE(gm->CurrentMission);
  const int mission = engine::Prefs::GetInt(game::Keys::mNo);
  // The stored number is one higher than the manager's: mission 0 there is 1 in the prefs.
  EXPECT_EQ(mission, gm->CurrentMissionNo + 1);
  // W has been down since before the offer and stays down until after the turn, so the click and
  // the mission's start happen with a key held.
  Key(SDLK_LSHIFT, true);
  ride(2);
  Key(SDLK_LSHIFT, false);
  Key(SDLK_a, true);
  ride(0.4f);
  Key(SDLK_a, false);
  ride(1);
  Key(SDLK_w, false);
  ride(1);
  const game::desktop::RideOutcome recorded = game::desktop::CurrentOutcome(*e);
  ASSERT_TRUE(recorded.hasBike);
  EXPECT_EQ(recorded.fuel, fuelBefore) << "fuel stands still while a mission runs";
  EXPECT_EQ(recorded.mission, mission);
  EXPECT_TRUE(recorded.missionRunning) << "the mission outlasts the ride";

  const game::desktop::RideOutcome replayed = ReplayTheRide();
  EXPECT_TRUE(game::desktop::SameOutcome(recorded, replayed))
      << "recorded " << game::desktop::Describe(recorded) << "\nreplayed "
      << game::desktop::Describe(replayed);
  // The replay's store said city 3, so 0 can only come from the recording.
  EXPECT_EQ(replayed.city, 0);
}

// The demo's autopilot rides through the input layer, so its ride replays without it.
TEST_F(Replay, ADemoRideReplaysWithoutTheAutopilot) {
  Open(nullptr, nullptr, /*autopilot=*/true);
  engine::Prefs::SetInt(game::Keys::CityNo, 0);
  engine::Prefs::SetInt(game::Keys::GameScore, 100);
  Load();
  // The test presses no key here; whatever moves the bike comes from the autopilot and has to be
  // found in the recorded frames, as ReplayTheRide opens the game without it.
  Run(9);
  const game::desktop::RideOutcome recorded = game::desktop::CurrentOutcome(*e);
  ASSERT_TRUE(recorded.hasBike);
  // Two bikes that never moved would match as well, so the ride has to be a real one.
  EXPECT_GT(gm->bikeScript->speed, 5) << "the autopilot rides";
  const game::desktop::RideOutcome replayed = ReplayTheRide();
  EXPECT_TRUE(game::desktop::SameOutcome(recorded, replayed))
      << "recorded " << game::desktop::Describe(recorded) << "\nreplayed "
      << game::desktop::Describe(replayed);
}

TEST_F(Replay, OnlyTheFiveNewestRidesAreKept) {
  Open();
  // Seven rides are two more than are kept, so saving has to remove the oldest more than once.
  for (int i = 0; i < 7; ++i) {
    Load();
    Run(0.1f);
    // Stop returns the path of the saved file, and an empty one if saving failed.
    ASSERT_FALSE(recorder->Stop().empty());
  }
  int rides = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir() / "replays")) {
    EXPECT_EQ(entry.path().extension(), ".lsride") << entry.path();
    ++rides;
  }
  EXPECT_EQ(rides, game::desktop::kKeptRides);
}

}  // namespace

namespace {

// A ride entered after the game has run a while (the menu, odd frame times, a hitch) in a larger window
// replays headless from a fresh start all the same, clicks included.
TEST_F(Replay, ARideEnteredAfterOtherFramesInALargerWindowReplaysTheSame) {
  Open();
  // 37 frames of 0.0137 s make about 0.507 s, which is no whole number of 1/60 s frames, so the
  // replay has to take up the clock where the ride began and not at zero.
  for (int i = 0; i < 37; ++i) e->Frame(0.0137f);
  // Input and the UI each keep a screen size of their own. Both are changed before Load, so the
  // whole ride and its clicks belong to the larger window.
  engine::Input::SetScreenSize(1600, 900);
  e->GetSystem<engine::UiSystem>()->SetScreenSize(1600, 900);
  Load();
  Run(3.5f);
  Click("GamePlay/CityBtn");
  Click("CitySelectionPanel/City2");
  Run(3);
  ASSERT_EQ(gm->cityNo, 2);
  Key(SDLK_w, true);
  Run(1);
  Key(SDLK_d, true);
  Run(0.7f);
  Key(SDLK_d, false);
  // Every third frame is the long one: 34 of 0.023 s and 66 of 0.011 s, about 1.5 s in uneven
  // steps.
  for (int i = 0; i < 100; ++i) e->Frame(i % 3 ? 0.011f : 0.023f);
  e->Frame(0.45f);  // a hitch: longer than a frame may count
  Key(SDLK_w, false);
  Run(1);
  const game::desktop::RideOutcome recorded = game::desktop::CurrentOutcome(*e);
  const double realtime = e->time().realtimeSinceStartup;
  recorder->Stop();
  std::string error;
  auto ride = game::desktop::DecodeRide(recorder->lastRide(), error);
  ASSERT_TRUE(ride) << error;
  Open(std::make_unique<RideFile>(*ride));
  ASSERT_TRUE(replay->Start(error)) << error;
  while (replay->Step()) {
  }
  const game::desktop::RideOutcome replayed = game::desktop::CurrentOutcome(*e);
  EXPECT_TRUE(game::desktop::SameOutcome(recorded, replayed))
      << "recorded " << game::desktop::Describe(recorded) << "\nreplayed "
      << game::desktop::Describe(replayed);
  // Equal to the last digit only if the replay starts from the recorded clock and adds the same
  // frame times in the same order.
  EXPECT_EQ(e->time().realtimeSinceStartup, realtime)
      << "the real-time clock ran as in the ride, hitch included";
}

}  // namespace
