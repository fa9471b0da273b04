/*
 * Keeps a list of enabled cameras and does the maths between world, viewport and screen space.
 * Enabling and disabling maintain the list, which allCameras filters and sorts on each call and
 * main searches for its tag. Projection and view matrices are computed afresh from the public
 * fields and the object's pose, so changes to either show at the next call. Screen conversions go
 * through the camera's rect of its target texture, or of the screen when it has none.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/render/quality_settings.h"
#include "engine/render/screen.h"

namespace engine {
LS_DEFINE_COMPONENT(Camera)

namespace {
std::vector<Camera*>& Live() {
  // Holds plain pointers in the order of enabling; a camera must leave the list before it dies.
  static std::vector<Camera*> cams;
  return cams;
}
}  // namespace

void Camera::OnEnable() {
  // The flag keeps a repeated call from listing the camera twice.
  if (!listed_) Live().push_back(this);
  listed_ = true;
}

void Camera::OnDisable() {
  auto& cams = Live();
  cams.erase(std::remove(cams.begin(), cams.end(), this), cams.end());
  listed_ = false;
}

Camera::~Camera() {
  // Covers a camera destroyed while still enabled, which would otherwise leave a dangling pointer
  // in the list.
  if (listed_) OnDisable();
}

void Camera::SetLayerCullDistances(const std::vector<float>& distances) {
  // Clearing first turns entries missing from a shorter list into 0, the far plane; negative
  // distances end up as 0 too.
  layerCull_.fill(0);
  for (size_t i = 0; i < distances.size() && i < layerCull_.size(); ++i)
    layerCull_[i] = std::max(distances[i], 0.f);
}

float Camera::CullDistanceFor(int layer) const {
  float d = farClipPlane;
  if (layer >= 0 && layer < 32 && layerCull_[layer] > 0) d = std::min(layerCull_[layer], farClipPlane);
  // The scale comes after the cap: a layer distance of 200 with a far plane of 1000 and a scale of
  // 0.5 gives 100.
  return d * QualitySettings::current().renderDistanceScale;
}

int Camera::pixelWidth() const {
  int w = targetTexture ? targetTexture->width() : Screen::width();
  // At least one pixel, so that aspect() never divides by zero, even for an empty rect.
  return std::max(1, int(std::lround(w * rect.z)));
}
int Camera::pixelHeight() const {
  int h = targetTexture ? targetTexture->height() : Screen::height();
  return std::max(1, int(std::lround(h * rect.w)));
}
float Camera::aspect() const { return float(pixelWidth()) / float(pixelHeight()); }

Mat4 Camera::projectionMatrix() const {
  // Near is kept above zero because the perspective matrix divides by it in effect, and far is
  // pushed beyond near so that the depth range is not empty.
  const float n = std::max(nearClipPlane, 1e-4f);
  const float f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    const float h = orthographicSize, w = orthographicSize * aspect();
    return glm::ortho(-w, w, -h, h, n, f);
  }
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.f, 179.f)), aspect(), n, f);
}

Mat4 Camera::worldToCameraMatrix() const {
  const GameObject* g = gameObject();
  const Vec3 p = g ? g->position() : Vec3(0);
  const Quat q = g ? g->rotation() : Quat(1, 0, 0, 0);
  // Our +Z forward becomes GL's -Z forward.
  Mat4 view = glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::mat4_cast(glm::conjugate(q));
  // This multiplies on the right, so a world point is first moved by -p, then turned by the
  // inverse rotation, then flipped in z. The object's scale plays no part.
  return glm::translate(view, -p);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const Vec4 clip = viewProjectionMatrix() * Vec4(world, 1);
  const Vec4 viewPos = worldToCameraMatrix() * Vec4(world, 1);
  // Keeps the divide finite for points in the camera's own plane.
  const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  // z is the view-space distance, not clip depth; it is negative for points behind the camera.
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -viewPos.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec3 v = WorldToViewportPoint(world);
  const int fullW = targetTexture ? targetTexture->width() : Screen::width();
  const int fullH = targetTexture ? targetTexture->height() : Screen::height();
  return {rect.x * fullW + v.x * pixelWidth(), rect.y * fullH + v.y * pixelHeight(), v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const int fullW = targetTexture ? targetTexture->width() : Screen::width();
  const int fullH = targetTexture ? targetTexture->height() : Screen::height();
  // Undoes the rect offset and maps to -1..1: on an 800 pixel target with rect.x and rect.z at
  // 0.5, x = 600 gives 0, the middle of the view.
  const float nx = ((screen.x - rect.x * fullW) / pixelWidth()) * 2 - 1;
  const float ny = ((screen.y - rect.y * fullH) / pixelHeight()) * 2 - 1;
  Vec3 local;
  if (orthographic) {
    local = {nx * orthographicSize * aspect(), ny * orthographicSize, screen.z};
  } else {
    // Half the view height at distance 1; times screen.z it is the half height there, so 90
    // degrees at distance 10 gives 10.
    const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    local = {nx * screen.z * t * aspect(), ny * screen.z * t, screen.z};
  }
  const GameObject* g = gameObject();
  if (!g) return local;
  return g->position() + g->rotation() * local;
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  // Two points under the same pixel, one unit of depth apart, give the direction in both
  // projections; the ray starts at the near plane, not at the camera.
  const Vec3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
  const Vec3 farPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1});
  return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Camera* Camera::main() {
  for (Camera* c : allCameras())
    if (c->gameObject() && c->gameObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : Live())
    if (c->isActiveAndEnabled()) out.push_back(c);
  // Stable, so cameras equal in both keys keep the order in which they were enabled.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    if (bool(a->targetTexture) != bool(b->targetTexture)) return bool(a->targetTexture);
    return a->depth < b->depth;
  });
  return out;
}

void Camera::Describe(TypeBuilder<Camera>& b) {
  using T = Camera;
  // The cull distances go through their setter, so values written this way are padded and clamped
  // as well.
  b.field("fieldOfView", &T::fieldOfView)
      .field("nearClipPlane", &T::nearClipPlane)
      .field("farClipPlane", &T::farClipPlane)
      .field("orthographic", &T::orthographic)
      .field("orthographicSize", &T::orthographicSize)
      .field("clearFlags", &T::clearFlags)
      .field("backgroundColor", &T::backgroundColor)
      .field("depth", &T::depth)
      .field("cullingMask", &T::cullingMask)
      .field("rect", &T::rect)
      .property(
          "layerCullDistances",
          [](const T& c) { return std::vector<float>(c.layerCull_.begin(), c.layerCull_.end()); },
          [](T& c, const std::vector<float>& d) { c.SetLayerCullDistances(d); });
}

}  // namespace engine
