// Input: keyboard, pointer (mouse and touch alike), gamepad and tilt, read by
// the game per frame. The app feeds SDL events through HandleEvent between
// frames; InputSystem::FrameStart turns them into this frame's state, so a key
// reads "down" for exactly one frame whatever the frame rate.
//
// Coordinates: pointer positions are SDL window coordinates with the origin at
// the bottom-left corner and y up (as the game's UI expects); SetScreenSize tells
// Input the window size so it can flip SDL's top-left ones. On high-density
// screens these are fewer than the drawable's pixels (the UI converts).
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/input/input_frame.h"
#include "engine/input/key.h"

union SDL_Event;

namespace engine {

enum class GamepadButton : int {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Count
};
enum class GamepadAxis : int { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

enum class PointerPhase { Down, Up };

// One press or release of a pointer in this frame.
struct PointerEvent {
  int id = 0;  // 0 = mouse; touches get 1 and up
  PointerPhase phase = PointerPhase::Down;
  Vec2 position{0};  // window pixels, bottom-left origin
};

struct Touch {
  int id = 0;
  Vec2 position{0};  // window pixels, bottom-left origin
};

class Input {
 public:
  // --- keys ------------------------------------------------------------------
  static bool GetKeyDown(Key key);  // went down this frame
  static bool GetKey(Key key);      // held (true from the down frame until the up frame)
  static bool GetKeyUp(Key key);    // went up this frame
  // By name ("Escape", "A", "Alpha1"...); false for unknown names.
  static bool GetKeyDown(std::string_view name);
  static bool GetKey(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  // The device's Back key this frame (Escape on desktop, the back button on Android).
  static bool BackDown() { return GetKeyDown(Key::Escape); }
  // Presses a key from code (the console): down in the next frame, up in the one after.
  // False (and nothing queued) for an unknown name.
  static bool SimulateKeyDown(std::string_view name);

  // --- pointer -----------------------------------------------------------------
  static Vec2 mousePosition();                 // last pointer position (mouse or first touch)
  static bool GetMouseButtonDown(int button);  // 0 left, 1 right, 2 middle; touches count as 0
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static int touchCount();  // fingers on the screen now
  static const std::vector<Touch>& touches();
  // Presses and releases of this frame, in order (the UI's clicks come from these).
  static const std::vector<PointerEvent>& pointerEvents();
  // Pointer presses from code: in the next frame (position in window pixels, bottom-left origin).
  static void SimulatePointer(int id, PointerPhase phase, Vec2 position);

  // --- gamepad -----------------------------------------------------------------
  static bool gamepadConnected();
  static bool GetButtonDown(GamepadButton b);
  static bool GetButton(GamepadButton b);
  static bool GetButtonUp(GamepadButton b);
  static float GetAxis(GamepadAxis a);  // sticks -1..1 (y down is +1 as SDL reports), triggers 0..1

  // --- combined axes -------------------------------------------------------------
  // "Horizontal" (arrows, A/D, left stick X) and "Vertical" (arrows, W/S, left stick -Y), -1..1;
  // 0 for other names.
  static float GetAxis(std::string_view name);
  // Steering by tilt, -1 (left) .. 1 (right): the accelerometer where there is one,
  // otherwise the gamepad's left stick X, otherwise the left/right arrows or A/D.
  static float tilt();
  // Device acceleration in g (x right, y up, z towards the user); on desktop x follows tilt().
  static Vec3 acceleration();
  // Tilt set by code (console, tests) in place of the devices; cleared by ClearTiltOverride.
  static void SetTiltOverride(float value);
  static void ClearTiltOverride();

  // --- window focus -------------------------------------------------------------
  // The window lost the keyboard focus since the previous frame (true for one frame).
  static bool focusLost();

  // --- recording and replay ---------------------------------------------------------
  // This frame's state as a value (keys, buttons, axes, pointer presses, touches, focus, tilt).
  static InputFrame CaptureFrame();
  // The next BeginFrame takes `frame` in place of the devices: events from them are dropped,
  // and downs and ups follow from what was held the frame before.
  static void QueueFrame(const InputFrame& frame);

  // --- plumbing ---------------------------------------------------------------
  // Feeds one SDL event (keys, mouse, touch, controller, sensor, window size); others are ignored.
  static void HandleEvent(const SDL_Event& event);
  // Window size in pixels, to flip pointer coordinates (default 1280 x 720).
  static void SetScreenSize(int width, int height);
  static Vec2 screenSize();
  // Turns the events since the previous call into this frame's state (InputSystem calls it).
  static void BeginFrame();
  // Counts BeginFrame calls; lets readers of pointerEvents() tell frames apart.
  static long long frameSerial();
  // Forgets every key, pointer, pad and queued event (tests, scene resets).
  static void Reset();
  // Opens game controllers as SDL reports them (needs SDL's game controller subsystem).
  static void EnableGamepads(bool enable);
};

// Hooks Input into the frame: add it before any system that reads input (the UI).
class InputSystem : public System {
 public:
  InputSystem();
  void FrameStart() override;
};

}  // namespace engine
