#include "game/desktop/ride_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/host/files.h"
#include "engine/input/input.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"
#include "engine/ui/ui_system.h"
#include "game/gameplay/game_manager.h"
#include "game/options/option_values.h"
#include "game/progress/keys.h"

namespace game::desktop {

using namespace engine;
namespace fs = std::filesystem;

namespace {

// What the ride reads from the store before and while it runs, and the options that change it.
constexpr const char* kRideKeys[] = {
    Keys::GameScore,
    Keys::PlayerNo,
    Keys::CityNo,
    Keys::LevelMode,
    Keys::mNo,
    Keys::MissionPlayed,
    Keys::TotalWatchedVideos,
    Keys::TotoalWatchedVideos,
    Keys::review,
    Keys::PolicyCheck,
    Keys::npa,
    Keys::yesCallpref,
    Keys::Start,
    Keys::AdForCoin,
    Keys::AdForFuel,
    Keys::AdForCar,
    "QualityLevel",
    "Sound",
    options::OptionKeys::Quality,
    options::OptionKeys::UiScale,
    options::OptionKeys::Steering,
    options::OptionKeys::Bindings,
    options::OptionKeys::OnScreenControls,
};

void Prune(const fs::path& folder) {
  std::error_code ec;
  std::vector<std::pair<fs::file_time_type, fs::path>> rides;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == ".lsride")
      rides.emplace_back(entry.last_write_time(ec), entry.path());
  if (rides.size() <= static_cast<size_t>(kKeptRides)) return;
  std::sort(rides.begin(), rides.end());  // oldest first
  for (size_t i = 0; i + kKeptRides < rides.size(); ++i) fs::remove(rides[i].second, ec);
}

}  // namespace

std::vector<std::pair<std::string, RideFile::Value>> SnapshotRidePrefs() {
  std::vector<std::pair<std::string, RideFile::Value>> out;
  Store* store = Prefs::Bound();
  if (!store) return out;
  for (const char* key : kRideKeys) {
    const StoreValue* v = store->Find(key);
    if (!v) continue;
    if (auto* i = std::get_if<int>(v))
      out.emplace_back(key, *i);
    else if (auto* f = std::get_if<float>(v))
      out.emplace_back(key, *f);
    else
      out.emplace_back(key, std::get<std::string>(*v));
  }
  return out;
}

void RestoreRidePrefs(const RideFile& ride) {
  for (const auto& [key, value] : ride.prefs) {
    if (auto* i = std::get_if<int>(&value))
      Prefs::SetInt(key, *i);
    else if (auto* f = std::get_if<float>(&value))
      Prefs::SetFloat(key, *f);
    else
      Prefs::SetString(key, std::get<std::string>(value));
  }
}

RideOutcome CurrentOutcome(Engine&) {
  RideOutcome o;
  o.coins = Prefs::GetInt(Keys::GameScore, Keys::GameScoreShownDefault);
  o.mission = Prefs::GetInt(Keys::mNo, Keys::mNoDefault);
  if (GameManager* gm = GameManager::Instance.get()) {
    o.fuel = gm->count;
    o.city = gm->cityNo;
    o.missionRunning = gm->mission_continue;
    if (GameObject* bike = gm->Player.get()) {
      o.hasBike = true;
      o.bikePosition = bike->position();
    }
  }
  return o;
}

std::string Describe(const RideOutcome& o) {
  char b[220];
  std::snprintf(b, sizeof b, "bike %s (%.3f, %.3f, %.3f), %d coins, fuel %d, mission %d%s, city %d",
                o.hasBike ? "at" : "none", o.bikePosition.x, o.bikePosition.y, o.bikePosition.z, o.coins,
                o.fuel, o.mission, o.missionRunning ? " running" : "", o.city);
  return b;
}

bool SameOutcome(const RideOutcome& a, const RideOutcome& b, float metres) {
  return a.hasBike == b.hasBike && glm::length(a.bikePosition - b.bikePosition) <= metres &&
         a.coins == b.coins && a.fuel == b.fuel && a.mission == b.mission && a.city == b.city &&
         a.missionRunning == b.missionRunning;
}

// --- recording -------------------------------------------------------------------------------

RideRecorder::RideRecorder(Engine& engine, fs::path folder, uint64_t seed)
    : engine_(engine), folder_(std::move(folder)), seed_(seed) {}

RideRecorder::~RideRecorder() { Stop(); }

void RideRecorder::FrameStart() {
  if (recording_) Random::InitState(FrameSeed(seed_, frame_));
}

void RideRecorder::EndFrame() {
  if (!recording_) return;
  const UiSystem* ui = engine_.GetSystem<UiSystem>();
  // The frame's real time, not the clamped frame time: after a hitch the replay's real-time
  // clock (real-time waits, such as the advert's) must have moved on as much as the ride's did.
  const double realtime = engine_.time().realtimeSinceStartup;
  const float dt = static_cast<float>(realtime - realtime_);
  if (!encoder_.Fits(dt)) {
    Log::Warning("Replay: the ride has reached the longest a recording holds; it is saved up to here");
    Stop();
    return;
  }
  encoder_.Add(dt, Input::CaptureFrame(), ui ? ui->screenSize() : Vec2{1280, 720}, events_);
  events_.clear();
  realtime_ = realtime;
  outcome_ = CurrentOutcome(engine_);
  ++frame_;
}

void RideRecorder::SceneLoaded(int buildIndex) {
  Stop();
  if (buildIndex != kRideScene) return;
  RideFile header;
  header.seed = FrameSeed(seed_, 1000000 + rides_++);  // every ride of a run gets its own stream
  header.scene = buildIndex;
  header.prefs = SnapshotRidePrefs();
  const TimeState& t = engine_.time();
  header.clock = {t.time, t.fixedTime, t.unscaledTime, t.realtimeSinceStartup, t.frameCount, t.timeScale};
  realtime_ = t.realtimeSinceStartup;
  seed_ = header.seed;
  encoder_.Begin(header);
  frame_ = 0;
  outcome_ = CurrentOutcome(engine_);
  recording_ = true;
  events_ = StartEvents();
  // Outcomes decided by the network itself or told from outside a frame; those of calls inside
  // a frame (a click on the ad's close button) follow from the input.
  observed_ = &sdk::ads::AdNetwork::Current();
  observed_->SetObserver([this](const sdk::ads::AdNetwork::Outcome& o) {
    if (o.inTick || !engine_.inFrame()) Note(OutcomeEvent(o));
  });
}

void RideRecorder::Note(std::string event) {
  if (!recording_) return;
  if (events_.size() >= kMaxFrameEvents || event.size() > kMaxRideTextBytes) {
    Log::Warning("Replay: left out of the recording (a frame holds 255 events of at most 1 MiB): " +
                 event.substr(0, 80));
    return;
  }
  events_.push_back(std::move(event));
}

fs::path RideRecorder::Stop() {
  if (!recording_) return {};
  recording_ = false;
  if (observed_ == &sdk::ads::AdNetwork::Current()) observed_->SetObserver({});
  observed_ = nullptr;
  events_.clear();
  last_ = encoder_.Finish(outcome_);
  if (folder_.empty()) return {};
  std::error_code ec;
  if (std::string error; !Files::CreateFolder(folder_, &error)) {
    Log::Error("Replay: the ride is not saved: " + error);
    return {};
  }
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  fs::path file = folder_ / ("ride-" + std::string(stamp) + ".lsride");
  for (int n = 2; fs::exists(file, ec); ++n)
    file = folder_ / ("ride-" + std::string(stamp) + "-" + std::to_string(n) + ".lsride");
  // Written beside and renamed only once it is whole and on the disk; the older rides go only
  // once the new one is saved, so a full disk costs the new ride alone.
  std::string error;
  if (!Files::WriteAtomic(file, last_, &error)) {
    Log::Error("Replay: the ride is not saved: " + error);
    return {};
  }
  Log::Info("Replay: ride of " + std::to_string(encoder_.frameCount()) + " frames saved to " + file.string());
  Prune(folder_);
  return file;
}

// --- replay -----------------------------------------------------------------------------------

RideReplay::RideReplay(Engine& engine, RideFile ride)
    : engine_(engine), ride_(std::move(ride)), frames_(ride_) {}

RideReplay::~RideReplay() {
  if (network_ == &sdk::ads::AdNetwork::Current()) network_->SetReplaying({});
}

bool RideReplay::Start(std::string& error) {
  // The ad network ends loads only as recorded, and the ad manager is as the ride found it.
  network_ = &sdk::ads::AdNetwork::Current();
  network_->SetReplaying([this] {
    for (const std::string& e : std::exchange(tickEvents_, {})) ApplyEvent(e, console_);
  });
  RideFrames start(ride_);
  if (const RideFile::Frame* first = start.Next()) {
    RestoreDeviceMemory(first->events);
    RestoreAdStart(engine_, first->events);
  }
  // The physics clock's part step first (an empty frame before anything is loaded), then the
  // clock itself, so the ride's frames step physics and fire timers as they did.
  const RideFile::Clock& c = ride_.clock;
  const double part = c.time - c.fixedTime;
  if (part > 0 && part < engine_.time().fixedDeltaTime) engine_.Frame(static_cast<float>(part));
  TimeState& t = engine_.time();
  t.time = c.time;
  t.fixedTime = c.fixedTime;
  t.unscaledTime = c.unscaledTime;
  t.realtimeSinceStartup = c.realtime;
  t.frameCount = c.frameCount;
  t.timeScale = c.timeScale;
  // In a window, the window takes the ride's size, so the UI is laid out as it was.
  engine::RenderSystem* render = engine_.GetSystem<engine::RenderSystem>();
  engine::Window* window = render ? render->window() : nullptr;
  windowed_ = window != nullptr;
  frames_ = RideFrames(ride_);
  if (const RideFile::Frame* first = RideFrames(ride_).Next(); window && first) {
    const Vec2 size = first->input.screen;  // within a window's sizes: DecodeRide checked
    if (size.x >= 1 && size.y >= 1) window->SetSize(int(size.x), int(size.y));
  }
  RestoreRidePrefs(ride_);
  // The quality level the ride ran with, taken as the game takes it at start-up: the city is
  // built with as much detail as it allows.
  if (Prefs::HasKey("QualityLevel")) QualitySettings::SetQualityLevel(Prefs::GetInt("QualityLevel"));
  // What acts on the ride is the recording's (the city's detail, the UI's layout, the keys and
  // the steering, which touch controls take presses); sound and window stay the player's.
  const options::OptionValues recorded = options::Load();
  options::OptionValues o = options::Current();
  o.quality = recorded.quality;
  o.uiScale = recorded.uiScale;
  o.steering = recorded.steering;
  o.bindings = recorded.bindings;
  o.onScreen = recorded.onScreen;
  options::Apply(o, nullptr);
  return engine_.LoadScene(ride_.scene, &error);
}

bool RideReplay::Step() {
  const RideFile::Frame* f = frames_.Next();
  if (!f) return false;
  for (const std::string& e : f->events) {
    if (IsTickEvent(e))
      tickEvents_.push_back(e);
    else if (!IsStartEvent(e))
      ApplyEvent(e, console_);
  }
  Input::QueueFrame(f->input);
  // Clicks land on the UI as it was laid out then (a window draws at its own size instead).
  if (UiSystem* ui = engine_.GetSystem<UiSystem>(); ui && !windowed_)
    ui->SetScreenSize(int(f->uiScreen.x), int(f->uiScreen.y));
  frame_ = frames_.done() - 1;
  lastDt_ = f->dt;
  inFrame_ = true;
  engine_.Frame(f->dt);
  inFrame_ = false;
  // A tick the frame did not run (no ads in this set-up) still gets its outcomes.
  for (const std::string& e : std::exchange(tickEvents_, {})) ApplyEvent(e, console_);
  return true;
}

void RideReplay::FrameStart() {
  if (inFrame_) Random::InitState(FrameSeed(ride_.seed, frame_));
}

}  // namespace game::desktop
