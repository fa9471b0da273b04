// The ride's touch controls show while the mouse or touch drives and hide when keys or the
// gamepad do; the option keeps them always or never. The group hides as a whole: the button set
// that ControlType picks inside it stays as it was.
#include "game/gameplay/on_screen_controls.h"

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/options/option_values.h"
#include "ride_fixture.h"

using namespace engine;
using game::options::OnScreenMode;

namespace test {
namespace {

class TouchControls : public Ride {
 protected:
  ~TouchControls() override { game::options::Current() = {}; }
  void SetUp() override {
    Load();
    Run(3.5f);  // the riding display is open
    group = gm->LRBtn->parent();
    ASSERT_NE(group, nullptr);
    controls = group->GetComponent<game::OnScreenControls>();
    ASSERT_NE(controls, nullptr);
  }
  // A click of the mouse (pointer 0) or a tap of a finger (1 and up) on the empty middle.
  void Click(int pointer = 0) {
    const Vec2 middle = Input::screenSize() * 0.5f;
    Input::SimulatePointer(pointer, PointerPhase::Down, middle);
    e->Frame(1.f / 60);
    Input::SimulatePointer(pointer, PointerPhase::Up, middle);
    e->Frame(1.f / 60);
  }
  void PadButton() {
    InputFrame f;
    f.padConnected = true;
    f.pad = 1u << int(GamepadButton::A);
    Input::QueueFrame(f);
    e->Frame(1.f / 60);
    Input::QueueFrame(InputFrame{});
    e->Frame(1.f / 60);
  }
  // What a press on the GAS button reaches.
  bool GasTakesPresses() {
    GameObject* gas = nullptr;
    for (GameObject* c : group->children())
      if (c->name == "Throttle") gas = c;
    auto* ui = UiSystem::Of(*e);
    ui->Layout();
    ScreenBox box;
    return gas && ui->ScreenBoxOf(gas, box) && ui->ButtonAt((box.min + box.max) * 0.5f);
  }
  bool GroupShown() { return group->GetComponent<Canvas>()->enabled(); }

  GameObject* group = nullptr;
  game::OnScreenControls* controls = nullptr;
};

TEST_F(TouchControls, ShowWhileThePointerDrivesAndHideForKeysAndPad) {
  EXPECT_FALSE(GroupShown()) << "a ride starts on the keyboard";
  EXPECT_FALSE(GasTakesPresses());
  Click();
  EXPECT_TRUE(GroupShown());
  EXPECT_TRUE(GasTakesPresses());
  Press("W");
  EXPECT_FALSE(GroupShown());
  Click(1);
  EXPECT_TRUE(GroupShown()) << "a finger shows them too";
  PadButton();
  EXPECT_FALSE(GroupShown());
}

TEST_F(TouchControls, AlwaysAndNeverHoldWhateverDrives) {
  game::options::Current().onScreen = OnScreenMode::Always;
  Press("W");
  EXPECT_TRUE(GroupShown());
  EXPECT_TRUE(GasTakesPresses());
  game::options::Current().onScreen = OnScreenMode::Never;
  Click();
  EXPECT_FALSE(GroupShown());
  EXPECT_FALSE(GasTakesPresses());
}

TEST_F(TouchControls, ControlTypePicksTheButtonSetUnderneath) {
  gm->ControlType(true);  // tilt: no left/right buttons, also while the group is hidden
  Click();
  EXPECT_TRUE(GroupShown());
  EXPECT_FALSE(Shown(gm->LRBtn));
  Press("W");
  gm->ControlType(false);
  EXPECT_FALSE(GroupShown());
  EXPECT_TRUE(Shown(gm->LRBtn)) << "the choice stands while the group is hidden";
  Click();
  EXPECT_TRUE(Shown(gm->LRBtn));
}

}  // namespace
}  // namespace test
