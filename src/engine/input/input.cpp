/*
 * Gathers SDL events into one shared state and serves it to the game frame by frame. HandleEvent
 * and the Simulate calls queue button and pointer changes; BeginFrame applies what fits and fills
 * the flags and lists that the getters read until the next BeginFrame. Axes, mouse motion and
 * sensor readings skip the queue and show at once. For a replay, CaptureFrame copies the state out
 * and QueueFrame makes the next BeginFrame load such a copy instead of the queued events. The
 * state has no lock, so calls must not overlap between threads.
 */
#include "engine/input/input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr float kStandardGravity = 9.80665f;
constexpr float kStickDeadZone = 0.15f;
constexpr int kMouseButtons = 3;
constexpr int kKeyCount = static_cast<int>(Key::Count);
constexpr int kPadButtons = static_cast<int>(GamepadButton::Count);
constexpr int kPadAxes = static_cast<int>(GamepadAxis::Count);

// Down/held/up flags of one family of buttons, fed by a queue of transitions.
// Each button changes at most once per frame: a press and a release that
// arrive between the same two frames read as down in one frame and up in the
// next, so a quick tap is never lost.
template <int N>
struct Buttons {
  struct Change {
    int index;
    bool down;
  };
  std::array<bool, N> held{}, down{}, up{};
  std::vector<Change> queue;

  // Drops indices out of range, such as the -1 that PadButtonOf gives for an unknown button, so
  // Advance can index its arrays unchecked.
  void Push(int index, bool isDown) {
    if (index >= 0 && index < N) queue.push_back({index, isDown});
  }
  // Applies the queued changes that fit in this frame.
  void Advance() {
    // Downs and ups last a single frame, so they are cleared even when nothing is queued.
    down.fill(false);
    up.fill(false);
    std::array<bool, N> changed{};
    std::vector<Change> later;
    for (const Change& c : queue) {
      // Once a button has changed, its later changes wait in their order. A queue of down, up,
      // down takes three frames: down, then up, then down again.
      if (changed[c.index]) {
        later.push_back(c);
        continue;
      }
      // A repeat does not count as this frame's change, so a real change behind it in the queue
      // can still apply now.
      if (c.down == held[c.index]) continue;  // a repeat of the state it is in
      changed[c.index] = true;
      held[c.index] = c.down;
      (c.down ? down : up)[c.index] = true;
    }
    queue = std::move(later);
  }
  void Reset() { *this = Buttons(); }
  // Takes a held state from outside (a replay): downs and ups are the differences.
  template <typename HeldAt>
  void Take(HeldAt heldAt) {
    // Live changes still waiting would otherwise mix into the state being replayed.
    queue.clear();
    for (int i = 0; i < N; ++i) {
      bool h = heldAt(i);
      down[i] = h && !held[i];
      up[i] = !h && held[i];
      held[i] = h;
    }
  }
  // Lets go of everything held (a pad unplugged mid-press).
  void ReleaseAll() {
    // Queues the releases instead of clearing the flags, so the next Advance reports them as ups
    // like any other release.
    for (int i = 0; i < N; ++i)
      if (held[i]) Push(i, false);
  }
};

struct PointerChange {
  int id;  // 0 mouse, 1.. touches
  PointerPhase phase;
  Vec2 position;
};

// Ties SDL's finger id to the small id the game sees. A slot lives from the finger-down event to
// the finger-up event, while the touches list changes only when a frame takes those events.
struct FingerSlot {
  SDL_FingerID finger;
  int id;
  Vec2 position;
};

// The default values are also what Reset goes back to, so a new field needs a default that means
// "no input".
struct State {
  Buttons<kKeyCount> keys;
  Buttons<kMouseButtons> mouse;
  Buttons<kPadButtons> pad;
  // Pointer presses for the UI, kept in arrival order; one change per pointer per frame.
  std::vector<PointerChange> pointerQueue;
  std::vector<PointerEvent> frameEvents;
  std::vector<FingerSlot> fingers;  // fingers down (positions follow motion at once)
  std::vector<Touch> touches;       // fingers down as of this frame
  Vec2 mousePosition{0};
  std::array<float, kPadAxes> axes{};
  int padsConnected = 0;
  // Open handles owned by this state: they must be closed before the list is cleared or replaced.
  std::vector<SDL_GameController*> controllers;
  bool gamepadsEnabled = false;
  bool hasAccelerometer = false;
  Vec3 accel{0};  // m/s^2
  std::optional<float> tiltOverride;
  int screenW = 1280, screenH = 720;
  long long serial = 0;
  bool focusLostPending = false, focusLost = false;
  std::optional<InputFrame> queuedFrame;  // a replayed frame for the next BeginFrame
};

// Built on first use, so it is ready even for calls made while other statics are being
// initialised.
State& S() {
  static State s;
  return s;
}

// SDL counts y down from the top, while positions here count up from the bottom: on a screen 720
// high, y = 100 becomes 620. The result depends on the current screen height.
Vec2 FromSdl(float x, float y) { return {x, static_cast<float>(S().screenH) - y}; }

// Only a finger-down creates a slot; motion or release of an unknown finger gives -1 and the event
// is dropped. With ids 1 and 2 down and 1 lifted, the next finger gets 1 again. The new slot's
// position is a placeholder that HandleEvent fills in straight away.
int TouchId(SDL_FingerID finger, bool create) {
  auto& fingers = S().fingers;
  for (const auto& f : fingers)
    if (f.finger == finger) return f.id;
  if (!create) return -1;
  int id = 1;  // the smallest free id, so ids stay small like on a phone
  while (std::any_of(fingers.begin(), fingers.end(), [&](const FingerSlot& f) { return f.id == id; })) ++id;
  fingers.push_back({finger, id, Vec2{0}});
  return id;
}

int PadButtonOf(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return int(GamepadButton::A);
    case SDL_CONTROLLER_BUTTON_B:
      return int(GamepadButton::B);
    case SDL_CONTROLLER_BUTTON_X:
      return int(GamepadButton::X);
    case SDL_CONTROLLER_BUTTON_Y:
      return int(GamepadButton::Y);
    case SDL_CONTROLLER_BUTTON_BACK:
      return int(GamepadButton::Back);
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return int(GamepadButton::Guide);
    case SDL_CONTROLLER_BUTTON_START:
      return int(GamepadButton::Start);
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return int(GamepadButton::LeftStick);
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return int(GamepadButton::RightStick);
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return int(GamepadButton::LeftShoulder);
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return int(GamepadButton::RightShoulder);
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return int(GamepadButton::DpadUp);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return int(GamepadButton::DpadDown);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return int(GamepadButton::DpadLeft);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return int(GamepadButton::DpadRight);
    default:
      return -1;
  }
}

int PadAxisOf(Uint8 a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return int(GamepadAxis::LeftX);
    case SDL_CONTROLLER_AXIS_LEFTY:
      return int(GamepadAxis::LeftY);
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return int(GamepadAxis::RightX);
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return int(GamepadAxis::RightY);
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return int(GamepadAxis::TriggerLeft);
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return int(GamepadAxis::TriggerRight);
    default:
      return -1;
  }
}

// Values outside the dead zone pass unscaled, so the output jumps from 0 to 0.15 at its edge.
float DeadZoned(float v) { return std::fabs(v) < kStickDeadZone ? 0.f : v; }

// Two keys for the same side count once and opposite sides cancel: Left with A gives -1, A with D
// gives 0.
float KeyPair(Key negative1, Key negative2, Key positive1, Key positive2) {
  const auto& held = S().keys.held;
  float v = 0;
  if (held[int(positive1)] || held[int(positive2)]) v += 1;
  if (held[int(negative1)] || held[int(negative2)]) v -= 1;
  return v;
}

// An index outside the array reads as false, so callers can pass any button number or enum value
// unchecked.
bool Flag(const auto& flags, int i) { return i >= 0 && i < int(flags.size()) && flags[i]; }

}  // namespace

// --- keys --------------------------------------------------------------------------

bool Input::GetKeyDown(Key key) { return Flag(S().keys.down, int(key)); }
bool Input::GetKey(Key key) { return Flag(S().keys.held, int(key)); }
bool Input::GetKeyUp(Key key) { return Flag(S().keys.up, int(key)); }
bool Input::GetKeyDown(std::string_view name) { return GetKeyDown(Keys::FromName(name)); }
bool Input::GetKey(std::string_view name) { return GetKey(Keys::FromName(name)); }
bool Input::GetKeyUp(std::string_view name) { return GetKeyUp(Keys::FromName(name)); }

bool Input::SimulateKeyDown(std::string_view name) {
  Key k = Keys::FromName(name);
  if (k == Key::None) return false;
  // Both changes are queued together, and Advance spreads them over two frames: down in the next,
  // up in the one after. If the key is already held, the press is a repeat and only the release
  // takes effect.
  S().keys.Push(int(k), true);
  S().keys.Push(int(k), false);
  return true;
}

// --- pointer -------------------------------------------------------------------------

Vec2 Input::mousePosition() { return S().mousePosition; }
bool Input::GetMouseButtonDown(int b) { return Flag(S().mouse.down, b); }
bool Input::GetMouseButton(int b) { return Flag(S().mouse.held, b); }
bool Input::GetMouseButtonUp(int b) { return Flag(S().mouse.up, b); }
int Input::touchCount() { return static_cast<int>(S().touches.size()); }
const std::vector<Touch>& Input::touches() { return S().touches; }
const std::vector<PointerEvent>& Input::pointerEvents() { return S().frameEvents; }

void Input::SimulatePointer(int id, PointerPhase phase, Vec2 position) {
  S().pointerQueue.push_back({id, phase, position});
  // Only the mouse pushes its button here; for touches BeginFrame does it when it takes the
  // change.
  if (id == 0) S().mouse.Push(0, phase == PointerPhase::Down);
}

// --- gamepad ---------------------------------------------------------------------------

bool Input::gamepadConnected() { return S().padsConnected > 0; }
bool Input::GetButtonDown(GamepadButton b) { return Flag(S().pad.down, int(b)); }
bool Input::GetButton(GamepadButton b) { return Flag(S().pad.held, int(b)); }
bool Input::GetButtonUp(GamepadButton b) { return Flag(S().pad.up, int(b)); }
float Input::GetAxis(GamepadAxis a) {
  int i = int(a);
  return i >= 0 && i < kPadAxes ? S().axes[i] : 0.f;
}

// Keys and stick add up before the clamp: D with the stick at 0.5 gives 1.5, cut to 1, while A
// with the same stick gives -0.5. Any other name reads as 0.
float Input::GetAxis(std::string_view name) {
  if (name == "Horizontal") {
    float v =
        KeyPair(Key::LeftArrow, Key::A, Key::RightArrow, Key::D) + DeadZoned(GetAxis(GamepadAxis::LeftX));
    return std::clamp(v, -1.f, 1.f);
  }
  if (name == "Vertical") {
    // The stick is subtracted because SDL reports a stick pushed up as negative, while up is
    // positive here.
    float v = KeyPair(Key::DownArrow, Key::S, Key::UpArrow, Key::W) - DeadZoned(GetAxis(GamepadAxis::LeftY));
    return std::clamp(v, -1.f, 1.f);
  }
  return 0;
}

// The first source that applies wins: the override, the accelerometer, a stick outside its dead
// zone, then the keys. Sources are not added as in GetAxis. An x reading of 4.9 m/s^2 gives about
// 0.5.
float Input::tilt() {
  const State& s = S();
  if (s.tiltOverride) return *s.tiltOverride;
  if (s.hasAccelerometer) return std::clamp(s.accel.x / kStandardGravity, -1.f, 1.f);
  if (float stick = DeadZoned(s.axes[int(GamepadAxis::LeftX)]); stick != 0)
    return std::clamp(stick, -1.f, 1.f);
  return KeyPair(Key::LeftArrow, Key::A, Key::RightArrow, Key::D);
}

// In units of g. Without a sensor, or under an override, only x carries a value, so x agrees with
// tilt().
Vec3 Input::acceleration() {
  const State& s = S();
  if (s.hasAccelerometer && !s.tiltOverride) return s.accel / kStandardGravity;
  return {tilt(), 0, 0};
}

void Input::SetTiltOverride(float value) { S().tiltOverride = std::clamp(value, -1.f, 1.f); }
void Input::ClearTiltOverride() { S().tiltOverride.reset(); }

// --- plumbing ----------------------------------------------------------------------------

void Input::HandleEvent(const SDL_Event& e) {
  State& s = S();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;
      Key k = Keys::FromSdlKeycode(e.key.keysym.sym);
      if (k != Key::None) s.keys.Push(int(k), e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events too
      s.mousePosition = FromSdl(float(e.motion.x), float(e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      // SDL numbers the middle button 2 and the right one 3; here right is 1 and middle is 2.
      // Other buttons are ignored.
      int b = e.button.button == SDL_BUTTON_LEFT     ? 0
              : e.button.button == SDL_BUTTON_RIGHT  ? 1
              : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                     : -1;
      if (b < 0) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      s.mousePosition = FromSdl(float(e.button.x), float(e.button.y));
      s.mouse.Push(b, down);
      // Only the left button makes pointer events; the others are seen through the mouse button
      // flags alone.
      if (b == 0)
        s.pointerQueue.push_back({0, down ? PointerPhase::Down : PointerPhase::Up, s.mousePosition});
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // SDL gives finger positions as fractions of the window, from the top left. On 1280 x 720,
      // (0.5, 0.25) scales to (640, 180) and flips to (640, 540).
      Vec2 p = FromSdl(e.tfinger.x * float(s.screenW), e.tfinger.y * float(s.screenH));
      int id = TouchId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) break;
      for (auto& f : s.fingers)
        if (f.id == id) f.position = p;
      // Motion is not queued: it moves a touch already in the list at once. A finger whose press
      // is still waiting has only its slot moved.
      if (e.type == SDL_FINGERMOTION) {
        for (auto& t : s.touches)
          if (t.id == id) t.position = p;
        // The oldest touch in the list drives the mouse position; other fingers leave it alone.
        if (!s.touches.empty() && s.touches.front().id == id) s.mousePosition = p;
        break;
      }
      bool down = e.type == SDL_FINGERDOWN;
      s.pointerQueue.push_back({id, down ? PointerPhase::Down : PointerPhase::Up, p});
      // The id is free from here on, before a frame has taken the release. A new finger may reuse
      // it at once, and its press then waits a frame behind that release in the queue.
      if (!down) std::erase_if(s.fingers, [&](const FingerSlot& f) { return f.id == id; });
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      ++s.padsConnected;
      if (s.gamepadsEnabled) {
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
          s.controllers.push_back(c);
          Log::Info(std::string("Gamepad connected: ") +
                    (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
        }
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      s.padsConnected = std::max(0, s.padsConnected - 1);
      for (auto it = s.controllers.begin(); it != s.controllers.end(); ++it) {
        // SDL sends a device index when a pad is added but an instance id when one is removed, so
        // each open handle is asked for its instance id.
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
          SDL_GameControllerClose(*it);
          s.controllers.erase(it);
          break;
        }
      }
      // All pads share one set of axes and buttons, so these are let go only when the last pad is
      // gone.
      if (s.padsConnected == 0) {
        s.axes.fill(0);
        s.pad.ReleaseAll();  // nothing stays pressed on a pad that went away
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      s.pad.Push(PadButtonOf(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION: {
      int a = PadAxisOf(e.caxis.axis);
      // SDL's range runs from -32768 to 32767; the clamp trims the lowest value, which would land
      // just below -1.
      if (a >= 0) s.axes[a] = std::clamp(float(e.caxis.value) / 32767.f, -1.f, 1.f);
      break;
    }
    case SDL_SENSORUPDATE: {
      SDL_Sensor* sensor = SDL_SensorFromInstanceID(e.sensor.which);
      if (sensor && SDL_SensorGetType(sensor) != SDL_SENSOR_ACCEL) break;
      // Set by the first reading, not by opening the sensor, so tilt() keeps using the stick or
      // keys until data arrives.
      s.hasAccelerometer = true;
      s.accel = {e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]};
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SetScreenSize(e.window.data1, e.window.data2);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) s.focusLostPending = true;
      break;
    default:
      break;
  }
}

void Input::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Warning("Input: ignoring screen size " + std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  S().screenW = width;
  S().screenH = height;
}

Vec2 Input::screenSize() { return {float(S().screenW), float(S().screenH)}; }

bool Input::focusLost() { return S().focusLost; }

// Stores what is held but not the downs and ups: Take works those out again against the frame
// before, so frames must be replayed in order. Bit i of the mouse and pad masks is button i; left
// and middle held give 1 + 4 = 5.
InputFrame Input::CaptureFrame() {
  const State& s = S();
  InputFrame f;
  for (int i = 0; i < kKeyCount; ++i)
    if (s.keys.held[i]) f.SetKey(Key(i), true);
  for (int i = 0; i < kMouseButtons; ++i)
    if (s.mouse.held[i]) f.mouse |= 1u << i;
  for (int i = 0; i < kPadButtons; ++i)
    if (s.pad.held[i]) f.pad |= 1u << i;
  f.axes = s.axes;
  f.mousePosition = s.mousePosition;
  f.screen = {float(s.screenW), float(s.screenH)};
  for (const PointerEvent& e : s.frameEvents)
    f.pointerEvents.push_back({e.id, e.phase == PointerPhase::Down, e.position});
  for (const Touch& t : s.touches) f.touches.push_back({t.id, t.position});
  f.padConnected = s.padsConnected > 0;
  f.focusLost = s.focusLost;
  f.tiltOverride = s.tiltOverride;
  if (s.hasAccelerometer) f.accelerometer = s.accel;
  return f;
}

// Holds one frame only: a second call before BeginFrame replaces the first.
void Input::QueueFrame(const InputFrame& frame) { S().queuedFrame = frame; }

namespace {
void TakeFrame(State& s, const InputFrame& f) {
  s.pointerQueue.clear();
  s.keys.Take([&](int i) { return f.KeyHeld(Key(i)); });
  s.mouse.Take([&](int i) { return ((f.mouse >> i) & 1) != 0; });
  s.pad.Take([&](int i) { return ((f.pad >> i) & 1) != 0; });
  s.axes = f.axes;
  s.mousePosition = f.mousePosition;
  // A frame without a usable size keeps the current one, since FromSdl and the finger scaling rely
  // on it.
  if (f.screen.x >= 1 && f.screen.y >= 1) {
    s.screenW = int(f.screen.x);
    s.screenH = int(f.screen.y);
  }
  s.frameEvents.clear();
  for (const auto& p : f.pointerEvents)
    s.frameEvents.push_back({p.id, p.down ? PointerPhase::Down : PointerPhase::Up, p.position});
  s.touches.clear();
  for (const auto& t : f.touches) s.touches.push_back({t.id, t.position});
  s.padsConnected = f.padConnected ? 1 : 0;
  s.focusLost = f.focusLost;
  s.focusLostPending = false;
  s.tiltOverride = f.tiltOverride;
  s.hasAccelerometer = f.accelerometer.has_value();
  s.accel = f.accelerometer.value_or(Vec3{0});
}
}  // namespace

void Input::BeginFrame() {
  State& s = S();
  ++s.serial;
  // Returns before the Advance calls, which would clear the downs and ups that Take has just set.
  if (s.queuedFrame) {
    TakeFrame(s, *s.queuedFrame);
    s.queuedFrame.reset();
    return;
  }
  // Moves the loss from pending to current, so it shows for one whole frame whenever the event
  // came in.
  s.focusLost = s.focusLostPending;
  s.focusLostPending = false;
  // Pointer presses: one change per pointer per frame, the rest wait for the next.
  s.frameEvents.clear();
  std::vector<PointerChange> later;
  std::vector<int> changed;
  for (const PointerChange& c : s.pointerQueue) {
    // Counted per pointer: with 1 down, 2 down, 1 up queued, this frame reports both presses and
    // the release of 1 waits for the next.
    if (std::find(changed.begin(), changed.end(), c.id) != changed.end()) {
      later.push_back(c);
      continue;
    }
    changed.push_back(c.id);
    s.frameEvents.push_back({c.id, c.phase, c.position});
    if (c.id == 0) {
      s.mousePosition = c.position;
      continue;
    }
    if (c.phase == PointerPhase::Down) {
      s.touches.push_back({c.id, c.position});
      if (s.touches.size() == 1) s.mousePosition = c.position;
      // A second finger's press reaches Advance as a repeat and is dropped, so the button goes
      // down once.
      s.mouse.Push(0, true);  // the first finger also works as the left button
    } else {
      std::erase_if(s.touches, [&](const Touch& t) { return t.id == c.id; });
      // The left button stays held until the last finger lifts.
      if (s.touches.empty()) s.mouse.Push(0, false);
    }
  }
  s.pointerQueue = std::move(later);

  // After the pointers, so a finger's left-button press lands in the same frame.
  s.keys.Advance();
  s.mouse.Advance();
  s.pad.Advance();
}

long long Input::frameSerial() { return S().serial; }

void Input::Reset() {
  State& s = S();
  // The handles must be closed before the assignment below discards the list. The screen size, the
  // gamepad setting and the serial outlive the reset, so frame numbers do not start over.
  for (auto* c : s.controllers) SDL_GameControllerClose(c);
  bool enabled = s.gamepadsEnabled;
  int w = s.screenW, h = s.screenH;
  long long serial = s.serial;
  s = State();
  s.gamepadsEnabled = enabled;
  s.screenW = w;
  s.screenH = h;
  s.serial = serial;
}

// Enable before handling device-added events: HandleEvent opens a pad only while this is on. If
// SDL's controller support cannot start, the setting goes back to off.
void Input::EnableGamepads(bool enable) {
  State& s = S();
  s.gamepadsEnabled = enable;
  if (!enable) {
    for (auto* c : s.controllers) SDL_GameControllerClose(c);
    s.controllers.clear();
    return;
  }
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning(std::string("Input: no gamepad support: ") + SDL_GetError());
    s.gamepadsEnabled = false;
    return;
  }
  // Already plugged-in pads also arrive as device-added events, which open them.
  if (SDL_WasInit(SDL_INIT_SENSOR) || SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    // SDL sends updates only for sensors that have been opened. Failing to start the sensor system
    // is no error; tilt() then falls back to stick and keys.
    for (int i = 0; i < SDL_NumSensors(); ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) SDL_SensorOpen(i);
  }
}

InputSystem::InputSystem() = default;

// Must run once per frame, ahead of the code that reads input; a second run would wipe the downs
// and ups before they were seen.
void InputSystem::FrameStart() { Input::BeginFrame(); }

}  // namespace engine
