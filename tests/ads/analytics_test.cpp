// Analytics: the event vocabulary with its parameters in order, the wrappers,
// the SDK start-up, and the JSON-lines file of desktop builds.
#include <fstream>
#include <functional>

#include "ads_fixture.h"
#include "engine/core/log.h"
#include "game/ads/analytics_events.h"
#include "game/ads/fire_base_init.h"
#include "sdk/analytics/jsonl_sink.h"

namespace adstest {
namespace {

using sdk::analytics::Parameters;
using AnalyticsTest = AdsFixture;

// Equality compares the parameters as an ordered list of pairs, so a swapped order or a dropped
// repeat of a key fails the test.
struct Sent {
  std::string name;
  Parameters params;
  bool operator==(const Sent&) const = default;
};

std::vector<Sent> Take(sdk::analytics::Analytics& a) {
  std::vector<Sent> out;
  // Events are taken out of the SDK, so a later call sees just what was sent since.
  for (auto& e : a.TakeEvents()) out.push_back({e.name, e.params});
  return out;
}

TEST_F(AnalyticsTest, EveryEventOfTheGameWithItsParametersInOrder) {
  namespace ev = game::AnalyticsEvents;
  struct Case {
    std::function<void()> send;
    Sent want;
  };
  // Level indexes count from 0 while the reported LevelNo counts from 1: index 0 is sent as "1",
  // 11 as "12" and 4 as "5". OutOfFuel sends the key "Mode" twice, and both pairs have to arrive.
  const Case cases[] = {
      {[] { ev::ButtonClicked(ev::kGameplayScreen, "Pause"); },
       {"ButtonClicked", {{"ScreenName", "Gameplay"}, {"ButtonClicked", "Pause"}}}},
      {[] { ev::ButtonClicked(ev::kMainMenuScreen, "Garage"); },
       {"ButtonClicked", {{"ScreenName", "MainMenu"}, {"ButtonClicked", "Garage"}}}},
      {[] { ev::StartSceneButtonClicked("RateUs"); },
       {"ButtonPressedVaziZodoru", {{"ScreenName", "StartScene"}, {"ButtonClicked", "RateUs"}}}},
      {[] { ev::OutOfFuel(); }, {"OutOfFuel", {{"Mode", "FuelEnd"}, {"Mode", "You're out of fuel"}}}},
      {[] { ev::MissionComplete(0); }, {"MissionComplete", {{"Mode", "MissionCompleted"}, {"LevelNo", "1"}}}},
      {[] { ev::MissionComplete(11); },
       {"MissionComplete", {{"Mode", "MissionCompleted"}, {"LevelNo", "12"}}}},
      {[] { ev::MissionFailed(4); }, {"MissionFailed", {{"Mode", "TimeEnd"}, {"LevelNo", "5"}}}},
  };
  for (const Case& c : cases) {
    c.send();
    // Comparing with a one-element list also checks that the call sent exactly one event.
    EXPECT_EQ(Take(analytics), std::vector<Sent>{c.want}) << c.want.name;
  }
}

TEST_F(AnalyticsTest, WrappersSendExactlyTheirParametersUnchecked) {
  game::AdmobManager* m = game::AdmobManager::Get();
  m->OneParamAnalyticsFunc("E1", "a", "1");
  // Two identical pairs and a blank one: the wrapper must neither merge nor drop them, so three
  // pairs are expected.
  m->ThreeParamAnalyticsFunc("E3", "a", "1", "a", "1", "", "");
  m->EightParamAnalyticsFunc("E8", "p1", "v1", "p2", "v2", "p3", "v3", "p4", "v4", "p5", "v5", "p6", "v6",
                             "p7", "v7", "p8", "v8");
  auto sent = Take(analytics);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], (Sent{"E1", {{"a", "1"}}}));
  EXPECT_EQ(sent[1], (Sent{"E3", {{"a", "1"}, {"a", "1"}, {"", ""}}}));
  ASSERT_EQ(sent[2].params.size(), 8u);
  // The last pair shows that the long argument list arrives complete and unshifted.
  EXPECT_EQ(sent[2].params[7], (std::pair<std::string, std::string>{"p8", "v8"}));
}

TEST_F(AnalyticsTest, StartUpReportsTheDependencyStatusAndEventsGoOutEitherWay) {
  using sdk::analytics::DependencyStatus;
  struct Case {
    DependencyStatus status;
    std::string line, app;
  };
  for (const Case& c : {Case{DependencyStatus::Available, "FireBase Intialized Successfully", "[DEFAULT]"},
                        Case{DependencyStatus::UnavailableMissing,
                             "Could not resolve all analytics dependencies: UnavailableMissing", ""}}) {
    analytics.SetDependencyStatus(c.status);
    // Collection is switched off first, so finding it on after the check proves that the start-up
    // enabled it, even when the dependencies are missing.
    analytics.SetAnalyticsCollectionEnabled(false);
    auto* init = engine->CreateObject("FireBaseInit")->AddComponent<game::FireBaseInit>();
    game::AnalyticsEvents::OutOfFuel();  // before the check finishes: still handed on
    Frames(1);                           // Start: the check begins
    // The check's result arrives a frame after Start, so app is still empty here. With the
    // dependencies missing it stays empty for good.
    EXPECT_EQ(init->app, "");
    Frames(1);  // its continuation
    EXPECT_TRUE(analytics.collectionEnabled());
    EXPECT_EQ(init->app, c.app);
    EXPECT_TRUE(engine::Log::Contains(c.line)) << c.line;
    // The event sent before the check is still there, once, whichever status was reported.
    EXPECT_EQ(Take(analytics).size(), 1u);
    engine->Destroy(init->gameObject());
  }
}

// --- the desktop file -----------------------------------------------------------------------------

std::vector<std::string> FileLines(const std::filesystem::path& f) {
  // A file that doesn't exist yet gives an empty list, because reading from the failed stream ends
  // at once. The batch test relies on this before the first write.
  std::ifstream in(f);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST_F(AnalyticsTest, FileGetsOneJsonLineAnEventInBatchesAndAtExit) {
  const auto file = dir / "analytics.jsonl";
  {
    sdk::analytics::JsonLinesSink sink(file);
    double t = 12.5;
    // The clock reads t by reference, so setting t to 13 further down changes the stamp of later
    // events.
    sink.SetClock([&] { return t; });
    sink.LogEvent("OutOfFuel", {{"Mode", "FuelEnd"}, {"Mode", "You're out of fuel"}});
    EXPECT_TRUE(FileLines(file).empty()) << "written in batches, not per event";
    // One second past the batch interval makes the waiting event due.
    sink.Tick(sdk::analytics::JsonLinesSink::kBatchSeconds + 1);
    EXPECT_EQ(
        FileLines(file),
        (std::vector<std::string>{
            R"({"name":"OutOfFuel","params":[["Mode","FuelEnd"],["Mode","You're out of fuel"]],"t":12.5})"}));
    t = 13;
    // Sends one event fewer than a full batch, so the file still holds just its first line; the
    // next event fills the batch and brings the count to 1 + kBatchEvents.
    for (size_t i = 0; i + 1 < sdk::analytics::JsonLinesSink::kBatchEvents; ++i) sink.LogEvent("E", {});
    EXPECT_EQ(FileLines(file).size(), 1u);
    sink.LogEvent("E", {{"quote\"", "line\nbreak"}});  // a full batch goes out at once
    EXPECT_EQ(FileLines(file).size(), 1 + sdk::analytics::JsonLinesSink::kBatchEvents);
    // The quote and the line break must be escaped: a raw line break would split one event over
    // two lines of the file.
    EXPECT_EQ(FileLines(file).back(), R"({"name":"E","params":[["quote\"","line\nbreak"]],"t":13.0})");
    // Left in the buffer on purpose: the sink is destroyed at the end of this block, and that has
    // to write it.
    sink.LogEvent("Last", {});
  }
  EXPECT_EQ(FileLines(file).back(), R"({"name":"Last","params":[],"t":13.0})") << "kept at exit";
}

TEST_F(AnalyticsTest, FileRotatesPastItsLimitAndSurvivesAnUnwritableFolder) {
  const auto file = dir / "analytics.jsonl";
  {
    // Each line is over 100 bytes, so a second one would take the file past 200 and forces a
    // rotation. Event1 moves Event0 to the ".1" file, then Event2 moves Event1 there over Event0,
    // leaving two lines in all.
    sdk::analytics::JsonLinesSink sink(file, /*rotateBytes=*/200);
    for (int i = 0; i < 3; ++i) {
      sink.LogEvent("Event" + std::to_string(i), {{"padding", std::string(60, 'x')}});
      // Flushing after each event makes three separate writes, instead of one batch holding all
      // three.
      sink.Flush();
    }
  }
  auto old = FileLines(dir / "analytics.jsonl.1");
  auto now = FileLines(file);
  ASSERT_EQ(old.size() + now.size(), 2u) << "the oldest line went with the previous rotation";
  EXPECT_NE(now.back().find("Event2"), std::string::npos);

  // A folder where the file should be: the write fails, is logged, and the events wait.
  const auto blocked = dir / "blocked.jsonl";
  // A directory can't be opened for writing as a file, which makes the flush fail on any desktop
  // system.
  std::filesystem::create_directories(blocked);
  {
    sdk::analytics::JsonLinesSink sink(blocked);
    sink.LogEvent("Kept", {});
    sink.Flush();
    EXPECT_TRUE(engine::Log::Contains("Analytics: cannot write"));
    // Removing the empty directory frees the path, so the write made when the sink is destroyed
    // succeeds and brings out the kept event.
    std::filesystem::remove(blocked);
  }
  EXPECT_EQ(FileLines(blocked).size(), 1u) << "buffered until a write succeeds";
}

}  // namespace
}  // namespace adstest
