/*
 * Keeps a banner image in step with a pipeline of Vexil_Manager by polling, and opens its link on
 * a press. Update tries LoadTexture until it succeeds; a newer pipeline time then clears
 * textureSet, which starts the tries again. Without a manager, or before its pipeline is ready, no
 * texture is loaded and a press opens nothing.
 */
#include "game/crosspromo/vexil_handler.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/host/host.h"
#include "game/crosspromo/crosspromo_settings.h"
#include "game/crosspromo/vexil_addresses.h"
#include "game/crosspromo/vexil_manager.h"

namespace game {

LS_DEFINE_COMPONENT(Vexil_Handler)

void Vexil_Handler::Awake() {
  TextureVexil = GetComponent<engine::RawImage>();
  // Alpha 0 hides the image until LoadTexture sets it back to 1.
  if (!textureSet && TextureVexil) TextureVexil->color = {1, 1, 1, 0};
}

void Vexil_Handler::Start() {
  if (!textureSet) LoadTexture();
}

void Vexil_Handler::Update() {
  if (!textureSet) LoadTexture();
  Vexil_Manager* m = Vexil_Manager::Instance.get();
  if (!m) return;
  const float pipelineTime = backscreen_ad ? m->_BackscreenLastUpdated : m->_MainLastUpdated;
  // Equal times count as newer, so a pipeline update stamped at this widget's last refresh is not
  // missed; the reload follows in the next Update.
  if (LastUpdated <= pipelineTime) {
    LastUpdated = static_cast<float>(engine::Time::time());
    textureSet = false;
  }
}

bool Vexil_Handler::PipelineReady() const {
  Vexil_Manager* m = Vexil_Manager::Instance.get();
  return m && (backscreen_ad ? m->_Backscreen_VexilReady : m->_Main_VexilReady);
}

void Vexil_Handler::LoadTexture() {
  if (!PipelineReady()) return;
  Vexil_Manager* m = Vexil_Manager::Instance.get();
  if (!m->GetAdTexture(bannerID, backscreen_ad)) return;
  Vexil_Texture texture = m->GetAdTexture(bannerID, backscreen_ad);
  if (TextureVexil) {
    TextureVexil->SetTexture(texture);
    TextureVexil->color = {1, 1, 1, 1};
  }
  // Set even without a RawImage, which ends the retries.
  textureSet = true;
}

void Vexil_Handler::FncBtnPress() {
  engine::Log::Info(gameObject()->name + ": I am clicked.");
  if (!PipelineReady()) return;
  const std::string url = Vexil_Manager::Instance->GetAdURL(bannerID, backscreen_ad);
  if (url.empty()) return;
  // Feed links reach the browser or the store only: never a local file or another program.
  if (!LinkAllowed(url, CurrentCrossPromoSettings().linkSchemes)) {
    engine::Log::Warning("Cross-promotion link refused: " + url.substr(0, 120));
    return;
  }
  if (engine::Host* host = engine::Host::Current()) host->OpenUrl(url);
}

}  // namespace game
