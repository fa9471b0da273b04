#include "game/desktop/ride_events.h"

#include <cstdlib>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/system_info.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_config.h"

namespace game::desktop {

using sdk::ads::AdKind;
using sdk::ads::AdNetwork;

namespace {

constexpr const char kTick[] = "tick ";
constexpr const char kStart[] = "start ";

bool StartsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

template <class Slots>
void LoadedSlots(const Slots& slots, AdKind kind, std::vector<std::string>& out) {
  for (size_t k = 0; k < slots.size(); ++k)
    if (slots[k] && slots[k]->IsLoaded())
      out.push_back(std::string(kStart) + "ad " + sdk::ads::KindName(kind) + " " + std::to_string(k));
}

}  // namespace

std::string OutcomeEvent(const AdNetwork::Outcome& o) {
  std::string e = o.inTick ? kTick : "";
  if (!o.load) return e + "shown " + (o.ok ? "reward" : "close");
  return e + "ad " + sdk::ads::KindName(o.kind) + " " + std::to_string(o.tag) + (o.ok ? " ok " : " fail ") +
         o.message;
}

std::vector<std::string> StartEvents() {
  std::vector<std::string> out{
      std::string(kStart) + "memory " + std::to_string(engine::SystemInfo::systemMemorySize()),
      std::string(kStart) + "network " + AdsConfig::Current().network};
  const AdmobManager* m = AdmobManager::instance.get();
  if (!m) return out;
  LoadedSlots(m->interstitial, AdKind::Interstitial, out);
  LoadedSlots(m->bannerView, AdKind::Banner, out);
  LoadedSlots(m->rewardBasedVideo, AdKind::Rewarded, out);
  LoadedSlots(m->rewardedInterstitialAd, AdKind::RewardedInterstitial, out);
  out.push_back(std::string(kStart) + "slots " + std::to_string(AdmobManager::intersNo) + " " +
                std::to_string(AdmobManager::bannerNo) + " " +
                std::to_string(AdmobManager::rewardBasedVideoNo) + " " +
                std::to_string(AdmobManager::rewardInterBasedVideoNo));
  return out;
}

std::string RecordedAdNetwork(const std::vector<std::string>& events) {
  for (const std::string& e : events)
    if (StartsWith(e, "start network ")) return e.substr(sizeof "start network " - 1);
  return {};
}

void RestoreDeviceMemory(const std::vector<std::string>& events) {
  for (const std::string& e : events)
    if (StartsWith(e, "start memory ")) engine::SystemInfo::SetSystemMemorySize(std::atoi(e.c_str() + 13));
}

bool RestoreAdStart(engine::Engine& engine, const std::vector<std::string>& events) {
  bool hadManager = false;
  for (const std::string& e : events) hadManager |= StartsWith(e, "start slots ");
  if (!hadManager || !AdmobManager::Get()) return false;
  engine.Frame(0);  // its Start asks for every slot
  for (const std::string& e : events) {
    std::istringstream in(e.substr(sizeof kStart - 1));
    std::string what, kind;
    in >> what;
    if (what == "ad") {
      int slot = -1;
      AdKind k;
      if (in >> kind >> slot && sdk::ads::KindFromName(kind, k))
        AdNetwork::Current().FinishLoad(k, slot, true);
    } else if (what == "slots") {
      in >> AdmobManager::intersNo >> AdmobManager::bannerNo >> AdmobManager::rewardBasedVideoNo >>
          AdmobManager::rewardInterBasedVideoNo;
    }
  }
  return true;
}

bool IsTickEvent(const std::string& event) { return StartsWith(event, kTick); }
bool IsStartEvent(const std::string& event) { return StartsWith(event, kStart); }

void ApplyEvent(const std::string& event, const CommandRunner& console) {
  const std::string e = IsTickEvent(event) ? event.substr(sizeof kTick - 1) : event;
  std::istringstream in(e);
  std::string what;
  in >> what;
  if (what == "console") {
    if (console) console(e.substr(8));
    return;
  }
  AdNetwork& network = AdNetwork::Current();
  if (what == "shown") {
    std::string how;
    in >> how;
    network.FinishShown(how == "reward");
    return;
  }
  std::string kind, result, message;
  int slot = -1;
  AdKind k;
  if (what == "ad" && in >> kind >> slot >> result && sdk::ads::KindFromName(kind, k)) {
    std::getline(in >> std::ws, message);
    if (network.FinishLoad(k, slot, result == "ok", message)) return;
  }
  engine::Log::Warning("Replay: the recorded event \"" + event + "\" finds nothing to act on");
}

}  // namespace game::desktop
