// Photo mode, from the pause panel: a free camera with every other screen hidden; leaving it by
// any way returns to the pause panel exactly as it was, camera included.
#include "game/desktop/photo_mode.h"

#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "../support/test_window.h"
#include "desktop_fixture.h"
#include "engine/ui/canvas.h"
#include "game/frontend/menu_focus.h"
#include "game/gameplay/ride_keys.h"
#include "game/texts/texts.h"
#include "kit/chase_camera.h"

namespace {

using game::desktop::PhotoMode;

class Photo : public test::Desktop {
 protected:
  // A paused ride with the pause panel's focus moved off its first button.
  void Paused() {
    Open();
    Load();
    Run(4);
    ASSERT_NE(gm->Player.get(), nullptr);
    gm->Pause_Resume();
    Run(2.f / 60);
    test::PressKey(*e, "DownArrow");
    test::PressKey(*e, "DownArrow");
    for (auto* r : e->roots())
      if (!r->destroyed() && r->name == "Canvas")
        canvas = r->GetComponent<engine::Canvas>();
      else if (!r->destroyed() && r->name == "PhotoMode")
        photo = r->GetComponent<PhotoMode>();
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(photo, nullptr);
    focus = canvas->gameObject()->GetComponent<game::MenuFocus>();
    ASSERT_NE(focus, nullptr);
    ASSERT_NE(focus->focused(), nullptr);
  }

  // Everything of the pause that photo mode must leave alone.
  struct PauseState {
    float timeScale, volume;
    bool pausePanel, gamePlay, quitPanel, help;
    engine::GameObject* focused;
    engine::Vec3 cameraPosition;
    engine::Quat cameraRotation;
  };
  PauseState State() const {
    engine::GameObject* camera = gm->mainCamera.get();
    engine::Button* f = focus->focused();
    return {engine::Time::timeScale(),
            engine::AudioListener::volume(),
            Shown(gm->PausePanel),
            Shown(gm->GamePlay),
            Shown(gm->Quit_panel),
            Shown(HelpPanel()),
            f ? f->gameObject() : nullptr,
            camera->position(),
            camera->rotation()};
  }
  engine::Ref<engine::GameObject> HelpPanel() const {
    auto* keys = gm->gameObject()->GetComponent<game::RideKeys>();
    return keys ? keys->helpPanel : engine::Ref<engine::GameObject>();
  }
  static void ExpectSame(const PauseState& a, const PauseState& b, const std::string& how) {
    EXPECT_EQ(a.timeScale, b.timeScale) << how;
    EXPECT_EQ(a.volume, b.volume) << how;
    EXPECT_EQ(a.pausePanel, b.pausePanel) << how;
    EXPECT_EQ(a.gamePlay, b.gamePlay) << how;
    EXPECT_EQ(a.quitPanel, b.quitPanel) << how;
    EXPECT_EQ(a.help, b.help) << how;
    EXPECT_EQ(a.focused, b.focused) << how;
    EXPECT_LT(glm::length(a.cameraPosition - b.cameraPosition), 1e-4f) << how;
    EXPECT_GT(std::fabs(glm::dot(a.cameraRotation, b.cameraRotation)), 0.99999f) << how;
  }
  engine::Canvas* canvas = nullptr;
  PhotoMode* photo = nullptr;
  game::MenuFocus* focus = nullptr;
};

TEST_F(Photo, EnteredAndLeftByEveryWayThePauseStaysAsItWas) {
  struct Way {
    const char* name;
    std::function<void()> leave;
  };
  const Way ways[] = {
      {"Escape", [this] { test::PressKey(*e, "Escape"); }},
      {"the BACK button", [this] { Click("Bar/Back", "PhotoMode"); }},
      {"the pad's B",
       [this] {
         Pad(SDL_CONTROLLERDEVICEADDED);
         Button(SDL_CONTROLLER_BUTTON_B, true);
         Run(1.f / 60);
         Button(SDL_CONTROLLER_BUTTON_B, false);
         Run(1.f / 60);
       }},
  };
  for (const Way& way : ways) {
    Paused();
    const PauseState before = State();
    ASSERT_EQ(before.timeScale, 0.f);
    ASSERT_TRUE(before.pausePanel);
    Click("PausePanel/Photo");
    ASSERT_TRUE(photo->isOpen()) << way.name;
    EXPECT_FALSE(canvas->enabled()) << "the ride's screens are hidden";
    EXPECT_TRUE(Shown(photo->Bar));

    // Orbit, move and zoom with keys held: the camera goes elsewhere, the pause does not change.
    const engine::Vec3 start = gm->mainCamera->position();
    for (SDL_Keycode k : {SDLK_RIGHT, SDLK_w, SDLK_EQUALS, SDLK_DOWN}) {
      Key(k, true);
      Run(0.3f);
      Key(k, false);
      Run(1.f / 60);
    }
    EXPECT_GT(glm::length(gm->mainCamera->position() - start), 0.5f) << way.name;
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_EQ(engine::AudioListener::volume(), 0.f);
    EXPECT_EQ(focus->focused() ? focus->focused()->gameObject() : nullptr, before.focused)
        << "keys moved the focus";

    way.leave();
    EXPECT_FALSE(photo->isOpen()) << way.name;
    EXPECT_TRUE(canvas->enabled()) << way.name;
    EXPECT_FALSE(Shown(photo->Bar)) << way.name;
    Run(0.2f);  // and it stays so: the press that left did not also resume the ride
    ExpectSame(State(), before, way.name);
    EXPECT_FALSE(game::RideKeys::Held());
  }
}

// F12 in photo mode saves one photo (taken with the bar of hints hidden), and the bar comes back.
TEST_F(Photo, F12SavesOnePhotoAndTheBarComesBack) {
  engine::Window* window = test::TestWindow(640, 360);
  if (!window) GTEST_SKIP() << "no display or GL 3.3 context here";
  game::texts::Load(test::ContentFolder());
  Open(nullptr, window);
  render->SetAutoSwap(false);
  Load();
  test::DriverAllocations quiet;
  Run(4);
  gm->Pause_Resume();
  Run(2.f / 60);
  for (auto* r : e->roots())
    if (!r->destroyed() && r->name == "PhotoMode") photo = r->GetComponent<PhotoMode>();
  ASSERT_NE(photo, nullptr);
  photo->Open();
  Run(2.f / 60);
  engine::Input::SimulateKeyDown("F12");
  Run(2.f / 60);
  int photos = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir() / "screenshots"))
    photos += entry.path().extension() == ".png";
  EXPECT_EQ(photos, 1) << "one photo, not one from photo mode and one from the photo key";
  EXPECT_TRUE(photo->isOpen());
  EXPECT_TRUE(Shown(photo->Bar));
}

}  // namespace
