/*
 * Holds the process's one set of ambient and fog settings, and a component that overwrites all of
 * it. Enabling a RenderSettingsSource runs Apply, which writes its fields through Get, so the last
 * one applied wins.
 */
#include "engine/render/render_settings.h"

namespace engine {

namespace RenderSettings {
namespace {
RenderSettingsData gSettings;
}
RenderSettingsData& Get() { return gSettings; }
// Assigned in place, so references handed out by Get stay valid and see the defaults.
void Reset() { gSettings = RenderSettingsData{}; }
}  // namespace RenderSettings

LS_DEFINE_COMPONENT(RenderSettingsSource)

void RenderSettingsSource::OnEnable() { Apply(); }

void RenderSettingsSource::Apply() {
  RenderSettingsData& s = RenderSettings::Get();
  s.ambientLight = ambientLight;
  s.fog = fog;
  s.fogMode = fogMode;
  s.fogColor = fogColor;
  s.fogStartDistance = fogStartDistance;
  s.fogEndDistance = fogEndDistance;
  s.fogDensity = fogDensity;
}

void RenderSettingsSource::Describe(TypeBuilder<RenderSettingsSource>& b) {
  using T = RenderSettingsSource;
  b.field("ambientLight", &T::ambientLight)
      .field("fog", &T::fog)
      .field("fogMode", &T::fogMode)
      .field("fogColor", &T::fogColor)
      .field("fogStartDistance", &T::fogStartDistance)
      .field("fogEndDistance", &T::fogEndDistance)
      .field("fogDensity", &T::fogDensity)
      .op("Apply", &T::Apply);
}

}  // namespace engine
