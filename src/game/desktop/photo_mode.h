// PhotoMode: from the pause panel, a free camera for a photo of the ride (template
// ui/photo_mode.json). Every other screen is hidden; the camera orbits a point at the bike, which
// can be moved, and zooms; F12, the pad's A or the SAVE button saves the photo without the bar of
// hints; Escape, the pad's B or BACK returns to the pause panel as it was (its focus, the time
// scale and volume are never touched, and the camera goes back where it stood).
//   keyboard: arrows orbit, W A S D move, Q E down and up, + - or Page Up/Down zoom
//   mouse: left drag orbits, right drag moves, middle drag zooms
//   gamepad: right stick orbits, left stick moves, shoulders down and up, triggers zoom
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace engine {
class Canvas;
}

namespace game::desktop {

class PhotoMode : public engine::Component {
  LS_COMPONENT(PhotoMode)
 public:
  engine::Ref<engine::GameObject> Bar;  // the hints and buttons, left out of the photo
  float orbitSpeed = 90;                // degrees a second, keys and stick
  float mouseOrbit = 0.3f;              // degrees a pixel
  float moveSpeed = 6;                  // metres a second
  float zoomSpeed = 1.5f;               // distance factor e^speed a second
  float minDistance = 1.5f, maxDistance = 30;
  float maxReach = 30;  // how far the orbit point may move from the bike, metres

  void Open();
  void Close();
  void SavePhoto();
  bool isOpen() const { return open_; }
  // The open photo mode, or nullptr.
  static PhotoMode* Current();

  void Update() override;
  void OnDestroy() override;
  static void Describe(engine::TypeBuilder<PhotoMode>& b);

 private:
  void Place();
  void Orbit(float yawDegrees, float pitchDegrees);
  void Move(engine::Vec3 local);
  void Zoom(float factor);
  void MouseDrag();

  bool open_ = false;
  long long openedSerial_ = -1;  // the input frame that opened it: its presses are not ours
  engine::Ref<engine::GameObject> camera_, bike_;
  engine::Ref<engine::GameObject> chaseTarget_;  // the chase camera's target, given back on leaving
  engine::Vec3 savedPosition_{0};
  engine::Quat savedRotation_{1, 0, 0, 0};
  std::vector<engine::Ref<engine::Canvas>> hidden_;
  engine::Vec3 pivot_{0};
  float yaw_ = 0, pitch_ = 15, distance_ = 6;
  int drag_ = -1;  // the mouse button dragging, or -1
  engine::Vec2 lastMouse_{0};
  static inline engine::Ref<PhotoMode> current_;
};

}  // namespace game::desktop
