// Scene-wide lighting settings: ambient colour and fog. One set per process; a
// scene's set-up code (or a RenderSettingsSource component in a scene file) sets them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettingsData {
  Color ambientLight{0.4f, 0.4f, 0.45f, 1};
  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  Color fogColor{0.6f, 0.65f, 0.7f, 1};
  float fogStartDistance = 50;  // linear fog: world units from the camera
  float fogEndDistance = 300;
  float fogDensity = 0.01f;  // exponential fog
};

namespace RenderSettings {
RenderSettingsData& Get();  // the live settings; edit in place
void Reset();               // back to the defaults above
}  // namespace RenderSettings

// Scene-file face of the settings: on enable it copies its fields into RenderSettings.
class RenderSettingsSource : public Component {
  LS_COMPONENT(RenderSettingsSource)
 public:
  Color ambientLight{0.4f, 0.4f, 0.45f, 1};
  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  Color fogColor{0.6f, 0.65f, 0.7f, 1};
  float fogStartDistance = 50;
  float fogEndDistance = 300;
  float fogDensity = 0.01f;

  void OnEnable() override;
  void Apply();  // copies the fields into RenderSettings now

  static void Describe(TypeBuilder<RenderSettingsSource>& b);
};

}  // namespace engine

LS_ENUM(engine::FogMode, "Linear", "Exponential", "ExponentialSquared")
