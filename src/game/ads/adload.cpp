#include "game/ads/adload.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/time.h"
#include "game/progress/sound_setting.h"

namespace game {

namespace {
constexpr float kSlow = 0.01f;
}  // namespace

void Adload::OnEnable() {
  currtimescale = engine::Time::timeScale();
  if (currtimescale > 0) engine::Time::SetTimeScale(kSlow);
  engine::AudioListener::SetVolume(0);
}

void Adload::OnDisable() {
  // A pause opened or closed while the cover was up has set its own time scale; that one stands,
  // or a ride resumed under the cover would freeze again when the cover goes.
  if (engine::Time::timeScale() == kSlow) engine::Time::SetTimeScale(currtimescale);
  // A paused game stays silent; otherwise the player's sound switch decides.
  engine::AudioListener::SetVolume(engine::Time::timeScale() > 0 ? SoundSettingVolume() : 0.f);
}

LS_DEFINE_COMPONENT(Adload)

}  // namespace game
