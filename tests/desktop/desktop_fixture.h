// The gameplay scene in a headless engine set up as the game sets it up (ride recording or a
// replay, the presentation on null back ends or a test window, the focus pause and the photo key),
// with recording services. A fresh store and data folder per test.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "../gameplay/ride_fixture.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/desktop/ride_recorder.h"

namespace test {

class Desktop : public ::testing::Test {
 protected:
  Desktop() {
    dir_ = FreshTempFolder("lanesplit_desktop");
    engine::Log::Clear();
    engine::Log::SetEcho(false);
  }
  ~Desktop() override {
    Close();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    engine::Log::SetEcho(true);
  }

  // A fresh engine and store; with `replay` the ride is played back instead of recorded; with
  // `autopilot` the demo's autopilot rides.
  void Open(std::unique_ptr<game::desktop::RideFile> replayed = nullptr, engine::Window* window = nullptr,
            bool autopilot = false) {
    Close();
    store_ = engine::Store::Open(dir_ / ("prefs" + std::to_string(opened_++) + ".db"));
    engine::Prefs::Bind(store_.get());
    engine::Input::Reset();
    engine::AudioListener::SetVolume(1);
    game::AdmobManager::ResetStatics();
    e = std::make_unique<engine::Engine>();
    e->SetContentRoot(ContentFolder());
    game::GameBackends backends = TestBackends(dir_, store_.get(), &services, window);
    if (replayed) backends.replay = std::move(*replayed);
    backends.autopilot = autopilot;
    setup = std::make_unique<game::Game>(*e, std::move(backends));
    recorder = setup->recorder();
    replay = setup->replay();
    render = &setup->render();
  }
  void Close() {
    setup.reset();
    e.reset();
    game::AdmobManager::ResetStatics();
    recorder = nullptr;
    replay = nullptr;
    engine::Prefs::Bind(nullptr);
    store_.reset();
  }
  void Load() {
    std::string error;
    ASSERT_TRUE(e->LoadScene(2, &error)) << error;
    gm = game::GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
  }
  void Run(float seconds) { RunFrames(*e, seconds); }
  // A key held down or let go, as the window would report it.
  static void Key(SDL_Keycode key, bool down) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.keysym.sym = key;
    engine::Input::HandleEvent(ev);
  }
  static void WindowEvent(Uint8 what) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = what;
    engine::Input::HandleEvent(ev);
  }
  // A mouse click on the middle of a UI object, found by path from the Canvas.
  void Click(std::string_view path) {
    engine::GameObject* canvas = nullptr;
    for (auto* r : e->roots())
      if (r->name == "Canvas" && !r->destroyed()) canvas = r;
    ASSERT_NE(canvas, nullptr);
    engine::GameObject* target = canvas->Find(path);
    ASSERT_NE(target, nullptr) << path;
    auto* ui = e->GetSystem<engine::UiSystem>();
    ui->HitAt({0, 0});  // lays the UI out as it stands now
    // Canvas units to UI pixels to window points.
    const engine::Vec2 at = target->GetComponent<engine::UiRect>()->layoutCenter() *
                            ui->CanvasScale(*canvas->GetComponent<engine::Canvas>()) *
                            engine::Input::screenSize() / ui->screenSize();
    engine::Input::SimulatePointer(0, engine::PointerPhase::Down, at);
    engine::Input::SimulatePointer(0, engine::PointerPhase::Up, at);
    Run(3.f / 60);
  }
  bool Shown(const engine::Ref<engine::GameObject>& g) const { return g && g->activeSelf(); }
  const std::filesystem::path& dir() const { return dir_; }

  game::RecordingServices links;
  game::Services services = links.services();
  std::unique_ptr<engine::Engine> e;
  std::unique_ptr<game::Game> setup;
  game::desktop::RideRecorder* recorder = nullptr;
  game::desktop::RideReplay* replay = nullptr;
  engine::RenderSystem* render = nullptr;
  game::GameManager* gm = nullptr;

 private:
  std::filesystem::path dir_;
  std::unique_ptr<engine::Store> store_;
  int opened_ = 0;
};

}  // namespace test
