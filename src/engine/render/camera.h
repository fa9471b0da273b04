// Camera: a perspective (or orthographic) view of the scene. Cameras draw in
// ascending depth; cameras with a target texture draw before the screen ones.
// The per-layer cull distances limit how far each layer is drawn (0 = far plane).
// Engine space is y-up, +Z forward, +X right; the view matrix maps it to GL's -Z forward.
#pragma once

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/render/render_texture.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
};

class Camera : public Component {
  LS_COMPONENT(Camera)
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height in world units
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  float depth = 0;
  uint32_t cullingMask = 0xffffffffu;  // layers drawn
  Vec4 rect{0, 0, 1, 1};               // viewport: x, y, width, height in 0..1 of the target
  RenderTexturePtr targetTexture;      // nullptr = the screen

  // Per-layer cull distances in world units; 0 means the far plane.
  const std::array<float, 32>& layerCullDistances() const { return layerCull_; }
  // Takes up to 32 values (missing ones become 0).
  void SetLayerCullDistances(const std::vector<float>& distances);
  // How far objects of `layer` are drawn, after the quality level's distance scale.
  float CullDistanceFor(int layer) const;

  // Size in pixels of what the camera draws into (its rect of the target or screen).
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  Mat4 projectionMatrix() const;
  Mat4 worldToCameraMatrix() const;  // the view matrix (GL convention)
  Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  // Screen points are in pixels from the bottom-left, z = distance in front of the camera.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;  // x, y in 0..1
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Ray ScreenPointToRay(Vec2 screen) const;

  // The first enabled camera tagged "MainCamera", else nullptr.
  static Camera* main();
  // Enabled cameras on active objects, in drawing order.
  static std::vector<Camera*> allCameras();

  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;

  static void Describe(TypeBuilder<Camera>& b);

 private:
  std::array<float, 32> layerCull_{};
  bool listed_ = false;
};

}  // namespace engine

LS_ENUM(engine::CameraClearFlags, "SolidColor", "Depth", "Nothing")
