#include "game/ads/adload.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/time.h"

namespace game {

void Adload::OnEnable() {
  currtimescale = engine::Time::timeScale();
  if (currtimescale > 0) engine::Time::SetTimeScale(0.01f);
  engine::AudioListener::SetVolume(0);
}

void Adload::OnDisable() {
  engine::Time::SetTimeScale(currtimescale);
  engine::AudioListener::SetVolume(1);
}

LS_DEFINE_COMPONENT(Adload)

}  // namespace game
