#include "engine/render/shadow_view.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/quality_settings.h"

namespace engine {

namespace {
// The still map is drawn again once the box the camera wants has drifted this share of its
// half side from the one it was drawn for: the rider always keeps at least 3/4 of it.
constexpr float kStillDrift = 0.25f;
// The moving casters' box: its half side and texel count as shares of the still map's, same texels.
constexpr int kMovingShare = 2;

// The box of `half` metres around `center` as seen from the light, its centre moved by whole
// texels so that shadow edges stay still while the camera moves.
ShadowBox BoxAround(const Mat4& lightView, Vec3 center, float half, float texel, float depth, int size) {
  ShadowBox b;
  b.size = size;
  b.center = center;
  Vec3 c = Vec3(lightView * Vec4(center, 1));
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  b.lightViewProjection =
      glm::ortho(c.x - half, c.x + half, c.y - half, c.y + half, -c.z - depth, -c.z + depth) * lightView;
  b.planes = Frustum::FromViewProjection(b.lightViewProjection);
  b.corner = {c.x - half, c.y - half};
  return b;
}
}  // namespace

const ShadowView& ShadowPlanner::Plan(const std::vector<CameraView>& views, uint64_t stillVersion,
                                      bool mapKept) {
  const bool wasOn = view_.on;
  view_.on = false;
  view_.redrawStill = false;
  const QualityLevel& quality = QualitySettings::current();
  const Light* light = Light::Active();
  if (!quality.shadows || quality.shadowMapSize <= 0 || !light || light->intensity <= 0 || views.empty())
    return view_;
  const Vec3 toward = glm::normalize(light->direction());
  if (!(toward.y < -0.02f)) return view_;  // a sun on or under the horizon lights nothing from above
  const CameraView* main = &views.front();
  for (const CameraView& v : views)
    if (!v.camera->targetTexture) {
      main = &v;
      break;
    }

  // The box around the camera, pushed half its size ahead where the rider looks. The light's
  // orientation never changes with the camera.
  const float half = quality.shadowDistance;
  const float texel = 2 * half / float(quality.shadowMapSize);
  const float depth = half + 150;
  Vec3 ahead = main->camera->gameObject() ? main->camera->gameObject()->forward() : Vec3(0);
  ahead.y = 0;
  ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : Vec3(0);
  const Vec3 up = std::abs(toward.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  const Mat4 lightView = glm::lookAt(Vec3(0), toward, up);
  const Vec3 wanted = main->position + ahead * (half * 0.5f);

  const bool redraw = !wasOn || !mapKept || toward != toward_ || view_.still.size != quality.shadowMapSize ||
                      view_.texel != texel || view_.cullingMask != main->camera->cullingMask ||
                      stillVersion != stillVersion_ ||
                      glm::length(wanted - view_.still.center) > half * kStillDrift;
  view_.on = true;
  view_.taps = quality.shadowTaps;
  view_.texel = texel;
  view_.depth = depth;
  view_.cullingMask = main->camera->cullingMask;
  if (redraw) {
    view_.still = BoxAround(lightView, wanted, half, texel, depth, quality.shadowMapSize);
    view_.redrawStill = true;
    toward_ = toward;
    stillVersion_ = stillVersion;
  }
  view_.moving = BoxAround(lightView, main->position + ahead * (half * 0.5f / kMovingShare),
                           half / kMovingShare, texel, depth, quality.shadowMapSize / kMovingShare);
  return view_;
}

}  // namespace engine
