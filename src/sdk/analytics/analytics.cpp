/*
 * Keeps logged events in a bounded in-memory queue and passes each one to Write, which a derived
 * sink overrides. Dependency checks are only queued when asked for; Tick later runs their
 * continuations with the configured status. Callers reach the active recorder through Current,
 * which falls back to a static one while none is set.
 */
#include "sdk/analytics/analytics.h"

namespace sdk::analytics {

namespace {
Analytics* current = nullptr;
// Indexed by the enum value, so the order must match DependencyStatus.
constexpr const char* kStatusNames[] = {"Available",
                                        "UnavailableDisabled",
                                        "UnavailableInvalid",
                                        "UnavailableMissing",
                                        "UnavailablePermission",
                                        "UnavailableUpdating",
                                        "UnavailableUpdaterequired",
                                        "UnavailableOther"};
}  // namespace

const char* StatusName(DependencyStatus status) { return kStatusNames[static_cast<int>(status)]; }

Analytics::Analytics() = default;
Analytics::~Analytics() {
  // Clears the pointer only if it is this object, so destroying an older recorder leaves its
  // replacement in place.
  if (current == this) current = nullptr;
}

Analytics& Analytics::Current() {
  static Analytics fallback;
  return current ? *current : fallback;
}
void Analytics::SetCurrent(Analytics* analytics) { current = analytics; }

void Analytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> then) {
  pendingChecks_.push_back(std::move(then));
}

void Analytics::LogEvent(const std::string& name, const Parameters& params) {
  Event e{clock_ ? clock_() : 0.0, name, params};
  // Must come before the move below, which empties `e`.
  Write(e);
  // Drops the oldest event: number 10001 pushes out number 1.
  if (kept_.size() >= kMaxKept) kept_.pop_front();
  kept_.push_back(std::move(e));
}

std::vector<Event> Analytics::TakeEvents() {
  std::vector<Event> out(std::make_move_iterator(kept_.begin()), std::make_move_iterator(kept_.end()));
  kept_.clear();
  return out;
}

void Analytics::Tick(double) {
  // Taken out first, so a continuation that asks for another check queues it for the next Tick
  // instead of growing the list being walked.
  auto checks = std::move(pendingChecks_);
  pendingChecks_.clear();
  for (auto& then : checks)
    if (then) then(status_);
}

}  // namespace sdk::analytics
