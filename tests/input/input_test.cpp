// Keys last one frame, taps are never lost, names map to keys, simulated
// presses arrive a frame later, pointer and pad state follow SDL events.
#include "engine/input/input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace engine {
namespace {

// Feeds hand-made SDL events to Input and checks what its queries answer frame by frame. A test
// passes events to Input::HandleEvent, calls Frame() to run the engine with its InputSystem, then
// reads keys, buttons, pointers or touches; stick motion and the tilt override are read back
// without a frame in between. When a press and its release arrive before the same frame, they are
// expected to show in two frames, one change in each.
SDL_Event KeyEvent(SDL_Keycode sym, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

SDL_Event MouseButton(bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  // Differs from SDL_TOUCH_MOUSEID, the id SDL puts on mouse events it makes from touches, so this
  // counts as a real mouse.
  e.button.which = 0;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Input is used through static calls, so its state would carry over from one test to the next. It
// is reset before and after each test, while the Engine is a new one every time.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    // The expected positions further down are worked out from this size.
    Input::SetScreenSize(1280, 720);
    engine.AddSystem<InputSystem>();
  }
  void TearDown() override { Input::Reset(); }
  void Frame() { engine.Frame(1.f / 60); }
  Engine engine;
};

TEST_F(InputTest, KeyDownLastsExactlyOneFrameAndHeldUntilUp) {
  Input::HandleEvent(KeyEvent(SDLK_SPACE, true));
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  EXPECT_TRUE(Input::GetKey(Key::Space));
  Input::HandleEvent(KeyEvent(SDLK_SPACE, true, /*repeat=*/true));  // key repeat is not a new press
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(Key::Space));
  EXPECT_TRUE(Input::GetKey("Space"));
  Input::HandleEvent(KeyEvent(SDLK_SPACE, false));
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(Key::Space));
  EXPECT_FALSE(Input::GetKey(Key::Space));
  Frame();
  EXPECT_FALSE(Input::GetKeyUp(Key::Space));
}

// Both events of A come before the first frame, so its release has to wait for the second. B got
// no release, so it is still held there.
TEST_F(InputTest, TapWithinOneFrameIsDownThenUp) {
  Input::HandleEvent(KeyEvent(SDLK_a, true));
  Input::HandleEvent(KeyEvent(SDLK_a, false));
  Input::HandleEvent(KeyEvent(SDLK_b, true));  // another key is not held back by it
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::A));
  EXPECT_TRUE(Input::GetKeyDown(Key::B));
  EXPECT_FALSE(Input::GetKeyUp(Key::A));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(Key::A));
  EXPECT_TRUE(Input::GetKeyUp(Key::A));
  EXPECT_TRUE(Input::GetKey(Key::B));
}

TEST_F(InputTest, AndroidBackIsEscape) {
  Input::HandleEvent(KeyEvent(SDLK_AC_BACK, true));
  Frame();
  EXPECT_TRUE(Input::BackDown());
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
}

TEST_F(InputTest, SimulateKeyDownGoesDownNextFrameAndUpTheFrameAfter) {
  EXPECT_FALSE(Input::SimulateKeyDown("NoSuchKey"));
  EXPECT_FALSE(Input::SimulateKeyDown(""));
  ASSERT_TRUE(Input::SimulateKeyDown("Escape"));
  EXPECT_FALSE(Input::GetKeyDown(Key::Escape));  // not before the next frame
  Frame();
  EXPECT_TRUE(Input::GetKeyDown("Escape"));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown("Escape"));
  EXPECT_TRUE(Input::GetKeyUp("Escape"));
  Frame();
  EXPECT_FALSE(Input::GetKeyUp("Escape"));
}

TEST_F(InputTest, NamesRoundTrip) {
  // Two keys sharing a name would fail here too, as a name can give back only one of them. Value 0
  // is left out.
  for (int k = 1; k < int(Key::Count); ++k) {
    Key key = Key(k);
    EXPECT_EQ(Keys::FromName(Keys::Name(key)), key) << Keys::Name(key);
  }
  EXPECT_EQ(Keys::FromName("Alpha7"), Key::Alpha7);
  EXPECT_EQ(Keys::FromName("LeftArrow"), Key::LeftArrow);
  EXPECT_EQ(Keys::FromName("escape"), Key::None);  // names are exact
  EXPECT_EQ(Keys::FromSdlKeycode(SDLK_z), Key::Z);
  EXPECT_EQ(Keys::FromSdlKeycode(SDLK_CAPSLOCK), Key::None);
}

TEST_F(InputTest, MouseFlipsToBottomLeftOriginAndReportsPresses) {
  Input::HandleEvent(MouseButton(true, 100, 20));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // SDL counts y from the top: 720 - 20 = 700.
  EXPECT_EQ(Input::mousePosition(), Vec2(100, 700));
  ASSERT_EQ(Input::pointerEvents().size(), 1u);
  EXPECT_EQ(Input::pointerEvents()[0].phase, PointerPhase::Down);
  EXPECT_EQ(Input::pointerEvents()[0].id, 0);
  Input::HandleEvent(MouseButton(false, 110, 20));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // The list holds one frame's events, so the press is gone and only the release is left. The
  // ASSERT also keeps the index below in range.
  ASSERT_EQ(Input::pointerEvents().size(), 1u);
  EXPECT_EQ(Input::pointerEvents()[0].position, Vec2(110, 700));
  Frame();
  EXPECT_TRUE(Input::pointerEvents().empty());
}

TEST_F(InputTest, TouchesCountAndActAsLeftButton) {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 77;
  // SDL gives finger positions as fractions of the window with y from the top, so the first touch
  // lands at 0.5 * 1280 = 640 and (1 - 0.25) * 720 = 540.
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  Input::HandleEvent(e);
  e.tfinger.fingerId = 78;
  e.tfinger.x = 0.1f;
  Input::HandleEvent(e);
  Frame();
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::touches()[0].position, Vec2(640, 540));
  e.type = SDL_FINGERUP;
  e.tfinger.fingerId = 77;
  Input::HandleEvent(e);
  Frame();
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_TRUE(Input::GetMouseButton(0));  // one finger still down
}

TEST_F(InputTest, TiltFromKeysThenStickThenOverride) {
  EXPECT_EQ(Input::tilt(), 0.f);
  Input::HandleEvent(KeyEvent(SDLK_LEFT, true));
  Frame();
  EXPECT_EQ(Input::tilt(), -1.f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), -1.f);

  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  // About half of the axis maximum of 32767, hence the tilt near 0.5.
  axis.caxis.value = 16384;
  Input::HandleEvent(axis);
  EXPECT_NEAR(Input::tilt(), 0.5f, 0.01f);  // the stick wins over keys when pushed
  axis.caxis.value = 1000;                  // inside the dead zone
  // 1000 is about 0.03 of the range. The left key was never released, so the tilt falls back to
  // its -1.
  Input::HandleEvent(axis);
  EXPECT_EQ(Input::tilt(), -1.f);

  // 3 is clamped to 1 and outranks the key still held; clearing the override brings the key's -1
  // back.
  Input::SetTiltOverride(3.f);
  EXPECT_EQ(Input::tilt(), 1.f);
  Input::ClearTiltOverride();
  EXPECT_EQ(Input::tilt(), -1.f);
}

// Press and release come before one frame and are spread over two, as with keys. In the frame of
// the release the button no longer counts as held.
TEST_F(InputTest, GamepadButtonsFollowTheOneChangePerFrameRule) {
  SDL_Event b{};
  b.type = SDL_CONTROLLERBUTTONDOWN;
  b.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  Input::HandleEvent(b);
  b.type = SDL_CONTROLLERBUTTONUP;
  Input::HandleEvent(b);
  Frame();
  EXPECT_TRUE(Input::GetButtonDown(GamepadButton::A));
  Frame();
  EXPECT_TRUE(Input::GetButtonUp(GamepadButton::A));
  EXPECT_FALSE(Input::GetButton(GamepadButton::A));
}

}  // namespace
}  // namespace engine
