// The game's three scenes in a headless engine set up as the game sets it up, on the real
// subsystems: a fresh store per test, the scripted ad network, recording analytics, and a host
// that records the links it is asked to open and quit requests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/host/host.h"
#include "engine/host/settings.h"
#include "engine/input/input.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_config.h"
#include "game/ads/ads_services.h"
#include "headless_game.h"
#include "sdk/analytics/analytics.h"

namespace fe {

class RecordingHost : public engine::Host {
 public:
  explicit RecordingHost(std::filesystem::path dir) : dir_(std::move(dir)) {}
  const std::filesystem::path& DataFolder() const override { return dir_; }
  std::filesystem::path PersistentFolder(std::string_view) override { return dir_; }
  bool OpenUrl(std::string_view url) override {
    opened.emplace_back(url);
    return true;
  }
  void RequestQuit() override { quit = true; }
  bool QuitRequested() const override { return quit; }
  void SetKeepScreenAwake(bool a) override { awake = a; }
  bool KeepScreenAwake() const override { return awake; }
  int SystemMemoryMB() const override { return 8192; }
  bool NetworkReachable() const override { return false; }
  std::string_view BackKeyName() const override { return "Escape"; }

  std::vector<std::string> opened;
  bool quit = false, awake = false;

 private:
  std::filesystem::path dir_;
};

class Game : public ::testing::Test, public test::HeadlessRun {
 protected:
  Game() : HeadlessRun("lanesplit_fe"), host(std::make_unique<RecordingHost>(dir())) {
    engine::Host::SetCurrent(host.get());
    StartGame();
    ads = &setup->ads();
  }
  ~Game() override {
    StopGame();  // the game goes before the host it was given
    engine::Host::SetCurrent(nullptr);
  }

  void Load(int scene) {
    std::string error;
    ASSERT_TRUE(e->LoadScene(scene, &error)) << error;
  }
  void Run(float seconds) { test::RunFrames(*e, seconds); }
  // The key goes down in one frame and up in the next.
  void Press(const char* key) { test::PressKey(*e, key); }
  static bool Shown(const engine::Ref<engine::GameObject>& g) { return g && g->activeSelf(); }
  static std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->text : "<none>"; }
  static float Fill(const engine::Ref<engine::Image>& i) { return i ? i->fillAmount() : -1; }
  // A new run of the game from the start scene, on the same store.
  void Launch() {
    Load(0);
    e->Frame(1.f / 60);
  }
  static bool Logged(const std::string& text) {
    for (const auto& l : engine::Log::Lines())
      if (l.text == text) return true;
    return false;
  }
  std::vector<sdk::analytics::Event> Events() { return sdk::analytics::Analytics::Current().TakeEvents(); }

  std::unique_ptr<RecordingHost> host;
  game::AdsServices* ads = nullptr;
};

}  // namespace fe
