// What a ride file refuses: damage anywhere in it, bytes after its end, values no recording holds
// and rides longer than a recording may be; and what a decoded ride costs.
#include "game/desktop/ride_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

using engine::InputFrame;
using engine::Key;
using game::desktop::DecodeRide;
using game::desktop::RideEncoder;
using game::desktop::RideFile;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A short ride with something in every part of the file.
std::string SmallRide() {
  RideFile header;
  header.seed = 77;
  header.clock = {5.5, 5.48, 6, 7.25, 300, 1};
  header.prefs = {{"GameScore", 250}, {"QualityLevel", 2.f}, {"options.bindings", std::string("W=Throttle")}};
  RideEncoder enc;
  enc.Begin(header);
  InputFrame f;
  for (int i = 0; i < 40; ++i) {
    f.SetKey(i % 2 ? Key::W : Key::A, i % 3 == 0);
    f.mousePosition = {float(i), 2};
    f.axes[1] = i % 5 * 0.25f;
    f.pointerEvents.clear();
    if (i % 9 == 0) f.pointerEvents = {{0, true, {10, float(i)}}};
    enc.Add(1.f / 60 + float(i % 4) * 1e-4f, f, {1280, float(700 + i % 3)});
  }
  return enc.Finish({true, {1, 2, 3}, 10, 90, 2, 1, true});
}

TEST(RideFileChecks, DamageAnywhereAndBytesAfterTheEndAreRefused) {
  const std::string good = SmallRide();
  std::string error;
  ASSERT_TRUE(DecodeRide(good, error)) << error;

  int accepted = 0;
  for (size_t at = 0; at < good.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string bad = good;
      bad[at] = static_cast<char>(bad[at] ^ (1 << bit));
      if (DecodeRide(bad, error)) ++accepted;
    }
  }
  std::mt19937 random(21);
  for (int i = 0; i < 2000; ++i) {
    std::string bad = good;
    const int bytes = 1 + static_cast<int>(random() % 4);
    for (int b = 0; b < bytes; ++b) bad[random() % bad.size()] = static_cast<char>(random());
    if (bad != good && DecodeRide(bad, error)) ++accepted;
  }
  EXPECT_EQ(accepted, 0) << "damaged files taken for rides";

  for (std::string extra : {std::string(1, '\0'), std::string(100, 'x')}) {
    error.clear();
    EXPECT_FALSE(DecodeRide(good + extra, error)) << extra.size() << " bytes after the end";
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  }
  std::string older = good;
  for (char version : {2, 3}) {  // before the checksum; before outside events
    older[6] = version;
    EXPECT_FALSE(DecodeRide(older, error));
    EXPECT_NE(error.find("version " + std::to_string(version) + " (this game reads 4)"), std::string::npos)
        << error;
  }
}

// Written whole, with a sound checksum: only the range checks can refuse these.
TEST(RideFileChecks, ValuesNoRecordingHoldsAreRefused) {
  struct Case {
    const char* what;
    float dt = 1.f / 60;
    InputFrame input;
    engine::Vec2 uiScreen{1280, 720};
    RideFile header;
    game::desktop::RideOutcome outcome;
  };
  std::vector<Case> cases(14);
  cases[0].what = "frame time NaN", cases[0].dt = kNaN;
  cases[1].what = "frame time infinite", cases[1].dt = kInf;
  cases[2].what = "frame time negative", cases[2].dt = -1;
  cases[3].what = "UI screen 3e38 wide", cases[3].uiScreen = {3e38f, 720};
  cases[4].what = "UI screen NaN high", cases[4].uiScreen = {1280, kNaN};
  cases[5].what = "UI screen negative", cases[5].uiScreen = {-kInf, 720};
  cases[6].what = "window 3e38 wide", cases[6].input.screen = {3e38f, 720};
  cases[7].what = "mouse at NaN", cases[7].input.mousePosition = {kNaN, 0};
  cases[8].what = "pad axis infinite", cases[8].input.axes[2] = kInf;
  cases[9].what = "tilt NaN", cases[9].input.tiltOverride = kNaN;
  cases[10].what = "clock at 1e300 s", cases[10].header.clock.time = 1e300;
  cases[11].what = "clock NaN", cases[11].header.clock.realtime = std::nan("");
  cases[12].what = "time scale infinite", cases[12].header.clock.timeScale = kInf;
  cases[13].what = "bike at NaN", cases[13].outcome.bikePosition.y = kNaN;
  Case many{"300 stored entries"};
  for (int i = 0; i < 300; ++i) many.header.prefs.emplace_back("k" + std::to_string(i), i);
  cases.push_back(many);
  for (const Case& c : cases) {
    RideEncoder enc;
    enc.Begin(c.header);
    enc.Add(1.f / 60, {});
    enc.Add(c.dt, c.input, c.uiScreen);
    std::string error;
    EXPECT_FALSE(DecodeRide(enc.Finish(c.outcome), error)) << c.what;
    EXPECT_NE(error.find("a value no ride has"), std::string::npos) << c.what << ": " << error;
  }
}

// A frame holds at most 255 outside events of at most 1 MiB each: the writer leaves out the rest,
// so that it never writes what the reader refuses, and the reader refuses a longer one.
TEST(RideFileChecks, OutsideEventsAreBoundedInCountAndLength) {
  const std::string tooLong(game::desktop::kMaxRideTextBytes + 1, 'x');
  std::vector<std::string> events;
  for (int i = 0; i < 300; ++i) events.push_back(i == 3 ? tooLong : "console set n " + std::to_string(i));
  RideEncoder enc;
  enc.Begin({});
  enc.Add(1.f / 60, {}, {1280, 720}, events);
  enc.Add(1.f / 60, {}, {1280, 720}, {"EVENT"});
  std::string bytes = enc.Finish({});
  std::string error;
  auto ride = DecodeRide(bytes, error);
  ASSERT_TRUE(ride) << error;
  game::desktop::RideFrames frames(*ride);
  const RideFile::Frame* first = frames.Next();
  ASSERT_TRUE(first);
  ASSERT_EQ(first->events.size(), game::desktop::kMaxFrameEvents);
  EXPECT_EQ(first->events[3], "console set n 4") << "the over-long one is left out";
  EXPECT_EQ(first->events.back(), "console set n 255");

  // The second frame's event claims 2 MiB, sealed with a checksum that matches.
  const size_t at = bytes.find(std::string(1, 5) + "EVENT");
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, 1, "\x80\x80\x80\x01");
  bytes.resize(bytes.size() - sizeof(uint64_t));
  const uint64_t sum = game::desktop::RideChecksum(bytes);
  bytes.append(reinterpret_cast<const char*>(&sum), sizeof sum);
  EXPECT_FALSE(DecodeRide(bytes, error));
  EXPECT_NE(error.find("a value no ride has"), std::string::npos) << error;
}

TEST(RideFileChecks, RidesLongerThanARecordingMayBeAreRefused) {
  std::string error;
  RideEncoder byTime;
  byTime.Begin({});
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(byTime.Fits(3600));
    byTime.Add(3600, {});
  }
  EXPECT_FALSE(byTime.Fits(0.1f));
  ASSERT_TRUE(DecodeRide(byTime.Finish({}), error)) << "four hours is the longest: " << error;
  byTime.Add(0.1f, {});
  EXPECT_FALSE(DecodeRide(byTime.Finish({}), error));
  EXPECT_NE(error.find("14400 s is longer than a recording may be"), std::string::npos) << error;

  RideEncoder byFrames;
  byFrames.Begin({});
  for (uint64_t i = 0; i < game::desktop::kMaxRideFrames; ++i) byFrames.Add(1e-4f, {});
  EXPECT_FALSE(byFrames.Fits(1e-4f));
  byFrames.Add(1e-4f, {});
  EXPECT_FALSE(DecodeRide(byFrames.Finish({}), error));
  EXPECT_NE(error.find("frames is longer than a recording may be"), std::string::npos) << error;
}

// A ride stays in its encoded form until each frame runs: a long one costs its file's bytes, not a
// decoded frame (160 bytes and more) for each byte of the file.
TEST(RideFileChecks, ADecodedRideTakesNoMoreThanItsFile) {
  RideEncoder enc;
  enc.Begin({});
  InputFrame held;
  held.SetKey(Key::W, true);
  for (int i = 0; i < 200000; ++i) enc.Add(1.f / 60, i < 100 ? InputFrame{} : held);
  const std::string bytes = enc.Finish({});
  std::string error;
  auto ride = DecodeRide(bytes, error);
  ASSERT_TRUE(ride) << error;
  EXPECT_EQ(ride->frameCount, 200000u);
  EXPECT_LE(ride->frames.capacity(), bytes.size());
  game::desktop::RideFrames frames(*ride);
  uint64_t held_frames = 0;
  while (const RideFile::Frame* f = frames.Next()) held_frames += f->input.KeyHeld(Key::W);
  EXPECT_EQ(held_frames, 200000u - 100);
}

}  // namespace
