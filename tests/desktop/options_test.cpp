// The options screen: every option stored under its own key and back after a restart, a crash
// in the middle of changing options, broken stored values, and remapping the ride's keys.
#include <sys/wait.h>

#include "desktop_fixture.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/text.h"
#include "game/gameplay/ride_keys.h"
#include "game/options/option_values.h"
#include "game/options/options_panel.h"
#include "game/texts/texts.h"
#include "source_folder.h"

namespace {

using game::options::OptionValues;
using game::options::RideControl;
namespace OptionKeys = game::options::OptionKeys;

// The current options, the player's sound level and the quality level are global to the process.
// They are reset around each test, so that a test neither starts from another's choices nor passes
// its own on.
class Options : public test::Desktop {
 protected:
  Options() {
    game::texts::Load(test::ContentFolder());
    game::options::Current() = OptionValues{};
    engine::AudioListener::SetPlayerLevel(1);
  }
  ~Options() override {
    game::options::Current() = OptionValues{};
    engine::AudioListener::SetPlayerLevel(1);
    engine::QualitySettings::SetQualityLevel(engine::QualitySettings::kHighest);
  }
  // Gives the panel on the live root named "Options", or null when there is none; callers check
  // before using it.
  game::OptionsPanel* Panel() {
    for (auto* r : e->roots())
      if (r->name == "Options" && !r->destroyed()) return r->GetComponent<game::OptionsPanel>();
    return nullptr;
  }
  std::string Caption(const game::OptionsPanel::TextRef& t) { return t ? t->text : "<none>"; }
};

TEST_F(Options, EveryChangeIsStoredUnderItsOwnKeyTakesEffectAndComesBackAfterARestart) {
  Open();
  Load();
  Run(5);
  // The pause panel's OPTIONS button opens the screen.
  gm->Pause_Resume();
  Run(2.f / 60);
  Click("PausePanel/Options");
  game::OptionsPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->isOpen());

  // The argument is a step from the present value, not a level: going down 2 lands on level 2.
  panel->Quality(-2);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2) << "applied at once";
  EXPECT_EQ(Caption(panel->QualityText), "Medium");
  panel->MasterVolume(-3);
  panel->EffectsVolume(-5);
  panel->MusicVolume(-1);
  // Volumes move in tenths: three steps down leave 0.7 for master and five leave 0.5 for effects,
  // and the listener's level is their product, 0.35. The music step has no part in it.
  EXPECT_NEAR(engine::AudioListener::playerLevel(), 0.7f * 0.5f, 1e-5);
  EXPECT_EQ(Caption(panel->MasterVolumeText), "70 %");
  panel->UiScale(1);
  panel->Resolution(2);
  panel->Display();
  panel->SteeringMode();
  EXPECT_EQ(Caption(panel->SteeringText), "Mouse tilt");
  EXPECT_EQ(Caption(panel->DisplayText), "Fullscreen");
  EXPECT_EQ(Caption(panel->ResolutionText), "1920 x 1080");
  panel->OnScreenControls();
  EXPECT_EQ(Caption(panel->OnScreenText), "Always");

  // The game's volume rule still holds: resuming gives back the chosen level, not full volume.
  EXPECT_EQ(engine::AudioListener::volume(), 0.f) << "paused";
  panel->Close();
  gm->Pause_Resume();
  EXPECT_EQ(engine::AudioListener::volume(), 1.f);
  // The two factors stay apart: the pause switches volume() between 0 and 1, while the options set
  // playerLevel(), so what is heard after resuming is 1 x 0.35.
  EXPECT_NEAR(engine::AudioListener::volume() * engine::AudioListener::playerLevel(), 0.35f, 1e-5);

  // A UI scale of 125 % draws every canvas larger.
  Run(2.f / 60);
  // A canvas grows when its reference width shrinks: 1280 / 1.25 = 1024 units now span the same
  // screen.
  for (auto* r : e->roots()) {
    if (r->name == "Canvas" && !r->destroyed()) {
      EXPECT_NEAR(r->GetComponent<engine::Canvas>()->referenceResolution.x, 1280 / 1.25f, 0.01f);
    }
  }

  // This has to be a copy, because Current() is put back to the defaults before the comparison
  // below.
  const OptionValues chosen = game::options::Current();
  EXPECT_EQ(engine::Prefs::GetInt(OptionKeys::Quality), 2);
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat(OptionKeys::MasterVolume), 0.7f);
  EXPECT_EQ(engine::Prefs::GetInt(OptionKeys::Steering), 1);
  EXPECT_EQ(engine::Prefs::GetInt(OptionKeys::OnScreenControls), 1);

  // A restart: the same data folder, options read again.
  game::options::Current() = OptionValues{};
  // The inner block closes the first store before the file is opened again, so Load can only find
  // what reached the file. Prefs is then bound to the new store, as the old one is gone.
  const auto file = dir() / "restart.db";
  {
    auto store = engine::Store::Open(file);
    engine::Prefs::Bind(store.get());
    game::options::Save(chosen, OptionValues{});
  }
  auto store = engine::Store::Open(file);
  engine::Prefs::Bind(store.get());
  EXPECT_TRUE(game::options::Load() == chosen);
  // Close unbinds Prefs while the local store still exists; the fixture's destructor would do it
  // only after that store was destroyed.
  Close();
}

// The result is an index into the list of sizes. The start is first brought down to the largest
// size that fits, then stepped and held within the range: from 4 on 1920 x 1050 the start becomes
// 2, and a step of -1 gives 1. A step of 0 still corrects a size that is too large, as the last
// case shows, and a usable area of 0 x 0 means no limit.
TEST(WindowSizes, OnlySizesTheDisplayHoldsAreOffered) {
  struct Case {
    int index, step, usableWidth, usableHeight, expected;
  } cases[] = {
      {1, 1, 0, 0, 2},  // the display does not say: every size
      {1, 3, 0, 0, 4},        {1, -5, 0, 0, 0},
      {1, 1, 1920, 1050, 2},   // 1920 x 1080 does not fit under a task bar...
      {2, 1, 1920, 1050, 2},   // ...so 1600 x 900 is the largest
      {4, -1, 1920, 1050, 1},  // a stored size too large steps down from the largest that fits
      {0, 1, 1024, 600, 0},    // 1024 x 576 is the smallest and always offered
      {0, 1, 800, 600, 0},    {3, 0, 1366, 728, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::options::StepResolution(c.index, c.step, c.usableWidth, c.usableHeight), c.expected)
        << c.index << " " << c.step << " on " << c.usableWidth << "x" << c.usableHeight;
}

TEST_F(Options, ACrashInTheMiddleOfChangingKeepsEveryFinishedChange) {
  const auto file = dir() / "crash.db";
  // Open is not called in this test, so the folder for the store is made here.
  std::filesystem::create_directories(dir());
  // The child gets its own copy of the memory, so the parent can learn of its changes only through
  // the file.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = engine::Store::Open(file);
    engine::Prefs::Bind(store.get());
    OptionValues before;
    OptionValues now = before;
    now.masterVolume = 0.4f;
    now.bindings.Assign(RideControl::Throttle, 0, engine::Key::I);
    // Save takes the new values and those from before the change; this is the finished change that
    // must survive.
    game::options::Save(now, before);
    // The next change is under way when the game dies: written in memory, never committed.
    engine::Prefs::SetInt(OptionKeys::Quality, 1);
    engine::Prefs::SetString(OptionKeys::Bindings, "Throttle=");
    // _exit runs no destructors, so the store is not closed in an orderly way that might write the
    // pending values. It also keeps the child from running on into the rest of the tests.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // If a signal killed the child, the file would say nothing about the case under test, so the
  // test stops here.
  ASSERT_TRUE(WIFEXITED(status));
  auto store = engine::Store::Open(file);
  engine::Prefs::Bind(store.get());
  const OptionValues back = game::options::Load();
  EXPECT_FLOAT_EQ(back.masterVolume, 0.4f);
  EXPECT_EQ(back.bindings.at(RideControl::Throttle, 0), engine::Key::I);
  EXPECT_EQ(back.quality, OptionValues{}.quality) << "the unfinished change is not there";
  // The local store is destroyed before the fixture's destructor runs, so Prefs must let go of it
  // first.
  engine::Prefs::Bind(nullptr);
}

TEST_F(Options, BrokenStoredValuesLeaveTheDefaultsAndSaySo) {
  Open();
  // Each case breaks one stored value: a number out of range, text where a number belongs, one key
  // bound twice, or bindings that cannot be parsed.
  struct Case {
    const char* key;
    std::function<void()> write;
  } cases[] = {
      {OptionKeys::Quality, [] { engine::Prefs::SetInt(OptionKeys::Quality, 9); }},
      {OptionKeys::MasterVolume, [] { engine::Prefs::SetFloat(OptionKeys::MasterVolume, 7.f); }},
      {OptionKeys::UiScale, [] { engine::Prefs::SetString(OptionKeys::UiScale, "big"); }},
      {OptionKeys::Resolution, [] { engine::Prefs::SetInt(OptionKeys::Resolution, -1); }},
      {OptionKeys::Bindings, [] { engine::Prefs::SetString(OptionKeys::Bindings, "Throttle=W,W"); }},
      {OptionKeys::Bindings, [] { engine::Prefs::SetString(OptionKeys::Bindings, "Nonsense"); }},
  };
  for (const Case& c : cases) {
    // With the log emptied first, a line naming the key can only come from this case's Load.
    engine::Log::Clear();
    c.write();
    const OptionValues o = game::options::Load();
    const OptionValues defaults;
    EXPECT_EQ(o.masterVolume, defaults.masterVolume) << c.key;
    EXPECT_EQ(o.uiScale, defaults.uiScale) << c.key;
    EXPECT_EQ(o.resolution, defaults.resolution) << c.key;
    EXPECT_TRUE(o.bindings == defaults.bindings) << c.key;
    // Quality is held only to its range of 1 to 4 here, not to the default value.
    EXPECT_GE(o.quality, 1);
    EXPECT_LE(o.quality, 4);
    bool said = false;
    for (const auto& line : engine::Log::Lines()) said = said || line.text.find(c.key) != std::string::npos;
    EXPECT_TRUE(said) << c.key;
    // Without this the broken value would still be stored in the next case and could spoil its
    // result or its log.
    engine::Prefs::DeleteKey(c.key);
  }
}

TEST_F(Options, RemappingRefusesAKeyDoingAnotherJobAndTheRideUsesTheNewKeys) {
  Open();
  Load();
  Run(4);
  game::OptionsPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  panel->Open();
  // Each control has two key slots, numbered control * 2 for the first and control * 2 + 1 for the
  // second, matching at(control, 0) and at(control, 1).
  const int throttle1 = int(RideControl::Throttle) * 2, brake2 = int(RideControl::Brake) * 2 + 1;

  struct Case {
    int slot;
    const char* key;
    const char* message;  // empty: taken
  } cases[] = {
      {throttle1, "S", "S is already used for Brake / reverse: choose another key"},
      {brake2, "F12", "F12 is kept for photos"},
      {throttle1, "I", ""},
  };
  for (const Case& c : cases) {
    // Remap only starts the wait, shown as "..."; the next key pressed is the answer. A refusal
    // ends with a message, and the following case starts a new wait.
    panel->Remap(c.slot);
    EXPECT_EQ(Caption(panel->KeyTexts[size_t(c.slot)]), "...");
    engine::Input::SimulateKeyDown(c.key);
    Run(3.f / 60);
    EXPECT_EQ(panel->message(), c.message) << c.key;
    EXPECT_EQ(Caption(panel->MessageText), c.message) << c.key;
  }
  // This is a reference to the live bindings, so the checks further down also see any later
  // change.
  const auto& keys = game::options::Current().bindings;
  EXPECT_EQ(keys.at(RideControl::Throttle, 0), engine::Key::I);
  EXPECT_EQ(keys.at(RideControl::Brake, 0), engine::Key::S) << "a refused key changes nothing";
  EXPECT_EQ(keys.at(RideControl::Brake, 1), engine::Key::DownArrow);
  EXPECT_EQ(Caption(panel->KeyTexts[size_t(throttle1)]), "I");
  // Back closes the screen, also while it waits for a key, and leaves the keys as they are.
  panel->Remap(throttle1);
  engine::Input::SimulateKeyDown("Escape");
  Run(3.f / 60);
  EXPECT_FALSE(panel->isOpen());
  EXPECT_EQ(keys.at(RideControl::Throttle, 0), engine::Key::I);
  EXPECT_FALSE(Shown(gm->Quit_panel)) << "the press closed the options screen only";
  std::string error;
  // The stored text is parsed and compared as bindings, so the test does not depend on how the
  // text is written.
  auto stored = game::options::Bindings::Parse(engine::Prefs::GetString(OptionKeys::Bindings), error);
  ASSERT_TRUE(stored) << error;
  EXPECT_TRUE(*stored == keys) << "stored at once";
  panel->Close();

  // W no longer opens the throttle; I does.
  Key(SDLK_w, true);
  Run(0.5f);
  EXPECT_EQ(gm->bikeScript->throttleInput, 0.f);
  Key(SDLK_w, false);
  Key(SDLK_i, true);
  Run(0.5f);
  EXPECT_EQ(gm->bikeScript->throttleInput, 1.f);
  Key(SDLK_i, false);

  // The list of keys shows what is bound now.
  engine::Input::SimulateKeyDown("F1");
  Run(2.f / 60);
  auto* help = gm->gameObject()->GetComponent<game::RideKeys>()->helpPanel.get();
  ASSERT_TRUE(help && help->activeSelf());
  const std::string shown = help->Find("Keys")->GetComponent<engine::Text>()->text;
  EXPECT_NE(shown.find("I / Up: Throttle"), std::string::npos) << shown;
}

}  // namespace
