/*
 * Start asks the current analytics SDK to check its dependencies; the callback it passes turns
 * collection on, then either stores the default app name or logs the failing status.
 */
#include "game/ads/fire_base_init.h"

#include "engine/core/log.h"
#include "sdk/analytics/analytics.h"

namespace game {

void FireBaseInit::Start() {
  using sdk::analytics::Analytics;
  using sdk::analytics::DependencyStatus;
  // The callback may outlive this component, so it captures a Ref instead of this and writes app
  // only if get() still returns it.
  engine::Ref<FireBaseInit> self(this);
  Analytics::Current().CheckAndFixDependenciesAsync([self](DependencyStatus status) {
    Analytics& analytics = Analytics::Current();
    analytics.SetAnalyticsCollectionEnabled(true);
    if (status == DependencyStatus::Available) {
      engine::Log::Info("FireBase Intialized Successfully");
      if (FireBaseInit* f = self.get()) f->app = analytics.DefaultAppName();
    } else {
      engine::Log::Error(std::string("Could not resolve all analytics dependencies: ") +
                         sdk::analytics::StatusName(status));
    }
  });
}

LS_DEFINE_COMPONENT(FireBaseInit)

}  // namespace game
