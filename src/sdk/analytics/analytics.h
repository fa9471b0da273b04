// The analytics SDK: a dependency check that reports a status, a collection
// switch, the default app, and named events with string parameters passed on
// unchanged (same-named parameters included, in order).
//
//   Analytics         the interface, and the in-memory recorder every sink shares (the console
//                     reads events back with TakeEvents)
//   JsonLinesSink     (jsonl_sink.h) desktop: events appended to a file in the data folder
//
// Threads: the dependency check's continuation runs at the next Tick, on the main thread.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sdk::analytics {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther
};
// "Available", "UnavailableMissing"...
const char* StatusName(DependencyStatus status);

using Parameters = std::vector<std::pair<std::string, std::string>>;

struct Event {
  double time = 0;  // game seconds when it was logged
  std::string name;
  Parameters params;
};

class Analytics {
 public:
  Analytics();
  virtual ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  // The analytics of this run: the one set, else a process-wide recorder that writes nothing.
  static Analytics& Current();
  static void SetCurrent(Analytics* analytics);  // not owned; nullptr goes back to the fallback

  // `then` gets the status at the next Tick.
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> then);
  // The status the check reports (tests and tools pick another).
  void SetDependencyStatus(DependencyStatus status) { status_ = status; }
  void SetAnalyticsCollectionEnabled(bool enabled) { collecting_ = enabled; }
  bool collectionEnabled() const { return collecting_; }
  // Name of the default app object ("[DEFAULT]").
  std::string DefaultAppName() const { return "[DEFAULT]"; }

  // Hands one event to the sink (also kept for TakeEvents).
  void LogEvent(const std::string& name, const Parameters& params);
  // Every event since the previous call, oldest first (at most kMaxKept kept).
  std::vector<Event> TakeEvents();
  static constexpr size_t kMaxKept = 10000;

  // Clock for the events' time stamps (default: always 0).
  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }

  // Runs pending continuations; `realNow` is real seconds.
  virtual void Tick(double realNow);
  // Writes what is buffered.
  virtual void Flush() {}

 protected:
  virtual void Write(const Event& /*event*/) {}

 private:
  std::function<double()> clock_;
  std::deque<Event> kept_;
  std::vector<std::function<void(DependencyStatus)>> pendingChecks_;
  DependencyStatus status_ = DependencyStatus::Available;
  bool collecting_ = true;
};

}  // namespace sdk::analytics
