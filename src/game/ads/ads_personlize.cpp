/*
 * Runs the consent screen. Start decides from the stored PolicyCheck whether the object is
 * visible, the two choice methods switch the bars and texts and note the choice in npaTempValue,
 * and Continue stores it and closes the screen. Leaving before Continue writes nothing, so the
 * screen comes back at the next start.
 */
#include "game/ads/ads_personlize.h"

#include "engine/core/log.h"
#include "engine/host/host.h"
#include "engine/store/prefs.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_config.h"
#include "game/progress/keys.h"

namespace game {

namespace {
// An unset or dead reference is skipped, so a scene may leave out parts of the screen.
void Show(const engine::Ref<engine::GameObject>& g, bool shown) {
  if (engine::GameObject* o = g.get()) o->SetActive(shown);
}
}  // namespace

void AdsPersonlize::Start() {
  const bool completed = engine::Prefs::GetInt(Keys::PolicyCheck, Keys::PolicyCheckDefault) != 0;
  gameObject()->SetActive(!completed);
  Show(AdPanel, true);
}

void AdsPersonlize::PersonalisedadsSet() {
  Show(Personlisedbar, true);
  Show(Unpersonlisedbar, false);
  Show(AcceptText, true);
  Show(DeclineText, false);
  npaTempValue = 0;
}

// Sets the same four objects as PersonalisedadsSet, each the other way round, so the last press
// decides whatever came before.
void AdsPersonlize::UnPersonalisedadsSet() {
  Show(Personlisedbar, false);
  Show(Unpersonlisedbar, true);
  Show(AcceptText, false);
  Show(DeclineText, true);
  npaTempValue = 1;
}

void AdsPersonlize::Manage() {
  // The test is on real visibility: under an inactive parent the bar counts as hidden, and this
  // switches it on.
  if (engine::GameObject* bar = settingBar.get()) bar->SetActive(!bar->activeInHierarchy());
}

void AdsPersonlize::Continue() {
  // The four keys are written before RequestBanner, so whatever the request reads from Prefs is
  // already the new answer. Hiding the object in between does not stop this method.
  engine::Prefs::SetInt(Keys::npa, npaTempValue);
  gameObject()->SetActive(false);
  engine::Prefs::SetInt(Keys::PolicyCheck, 1);
  engine::Prefs::SetInt(Keys::ad_per, 1);
  engine::Prefs::SetInt(Keys::yesCallpref, 1);
  if (AdmobManager* ads = AdmobManager::Get()) ads->RequestBanner();
}

void AdsPersonlize::OnClickPrivacyPolicy() {
  const AdsConfig& c = AdsConfig::Current();
  const std::string& url = IsThisQuarnel ? c.privacyPolicy1 : c.privacyPolicy2;
  engine::Host* host = engine::Host::Current();
  if (!host) return engine::Log::Warning("AdsPersonlize: no host to open " + url);
  host->OpenUrl(url);  // the host allows only web links and never runs a shell
}

void AdsPersonlize::Describe(engine::TypeBuilder<AdsPersonlize>& b) {
  using A = AdsPersonlize;
  b.field("IsThisQuarnel", &A::IsThisQuarnel)
      .field("AdPanel", &A::AdPanel)
      .field("Personlisedbar", &A::Personlisedbar)
      .field("Unpersonlisedbar", &A::Unpersonlisedbar)
      .field("AcceptText", &A::AcceptText)
      .field("DeclineText", &A::DeclineText)
      .field("settingBar", &A::settingBar)
      .field("npaTempValue", &A::npaTempValue)
      .op("PersonalisedadsSet", &A::PersonalisedadsSet)
      .op("UnPersonalisedadsSet", &A::UnPersonalisedadsSet)
      .op("Manage", &A::Manage)
      .op("Continue", &A::Continue)
      .op("OnClickPrivacyPolicy", &A::OnClickPrivacyPolicy);
}

LS_DEFINE_COMPONENT(AdsPersonlize)

}  // namespace game
