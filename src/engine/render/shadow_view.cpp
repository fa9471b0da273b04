#include "engine/render/shadow_view.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/quality_settings.h"

namespace engine {

ShadowView PlanShadows(const std::vector<CameraView>& views) {
  ShadowView s;
  const QualityLevel& quality = QualitySettings::current();
  const Light* light = Light::Active();
  if (!quality.shadows || quality.shadowMapSize <= 0 || !light || light->intensity <= 0 || views.empty())
    return s;
  const Vec3 toward = glm::normalize(light->direction());
  if (!(toward.y < -0.02f)) return s;  // a sun on or under the horizon lights nothing from above
  const CameraView* main = &views.front();
  for (const CameraView& v : views)
    if (!v.camera->targetTexture) {
      main = &v;
      break;
    }
  s.size = quality.shadowMapSize;
  s.taps = quality.shadowTaps;

  // The box around the camera, pushed half its size ahead where the rider looks. The
  // light's orientation never changes with the camera and its centre moves by whole
  // texels, so shadow edges stay still while the camera moves.
  const float half = quality.shadowDistance;
  s.texel = 2 * half / float(s.size);
  s.depth = half + 150;
  Vec3 ahead = main->camera->gameObject() ? main->camera->gameObject()->forward() : Vec3(0);
  ahead.y = 0;
  ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) * (half * 0.5f) : Vec3(0);
  const Vec3 up = std::abs(toward.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  const Mat4 lightView = glm::lookAt(Vec3(0), toward, up);
  Vec3 c = Vec3(lightView * Vec4(main->position + ahead, 1));
  c.x = std::floor(c.x / s.texel) * s.texel;
  c.y = std::floor(c.y / s.texel) * s.texel;
  s.lightViewProjection =
      glm::ortho(c.x - half, c.x + half, c.y - half, c.y + half, -c.z - s.depth, -c.z + s.depth) * lightView;
  s.box = Frustum::FromViewProjection(s.lightViewProjection);
  s.cullingMask = main->camera->cullingMask;
  s.center = main->position + ahead;
  s.on = true;
  return s;
}

}  // namespace engine
