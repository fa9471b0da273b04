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

class Game : public ::testing::Test {
 protected:
  Game() {
    dir_ = test::FreshTempFolder("lanesplit_fe");
    store_ = engine::Store::Open(dir_ / "prefs.db");
    engine::Prefs::Bind(store_.get());
    engine::Log::Clear();
    engine::Log::SetEcho(false);
    engine::Input::Reset();
    engine::AudioListener::SetVolume(1);
    host = std::make_unique<RecordingHost>(dir_);
    engine::Host::SetCurrent(host.get());
    game::AdmobManager::ResetStatics();
    e = std::make_unique<engine::Engine>();
    e->SetContentRoot(test::ContentFolder());
    setup = std::make_unique<game::Game>(*e, test::TestBackends(dir_, store_.get()));
    ads = &setup->ads();
  }
  ~Game() override {
    setup.reset();  // as in the game: the set-up goes before the engine
    e.reset();
    game::AdmobManager::ResetStatics();
    engine::Host::SetCurrent(nullptr);
    engine::Prefs::Bind(nullptr);
    store_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    engine::Log::SetEcho(true);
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
  std::unique_ptr<engine::Engine> e;
  std::unique_ptr<game::Game> setup;
  game::AdsServices* ads = nullptr;

 private:
  std::filesystem::path dir_;
  std::unique_ptr<engine::Store> store_;
};

}  // namespace fe
