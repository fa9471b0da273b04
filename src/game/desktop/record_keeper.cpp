#include "game/desktop/record_keeper.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/number_format.h"
#include "engine/core/time.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/text.h"
#include "game/common/show.h"
#include "game/gameplay/game_manager.h"
#include "game/missions/timer.h"
#include "game/options/option_values.h"
#include "game/records/ghost_file.h"
#include "game/records/ghost_rider.h"
#include "game/texts/texts.h"

namespace game {

using namespace engine;

namespace {

// The ghost is an extra drawn bike: the two lowest quality levels go without it.
constexpr int kGhostQuality = 3;

bool GhostWanted() { return options::Current().ghost && QualitySettings::GetQualityLevel() >= kGhostQuality; }

void ShowLabel(const Ref<Text>& label, bool on) {
  if (Text* t = label.get())
    if (t->gameObject()->activeSelf() != on) t->gameObject()->SetActive(on);
}

records::GhostSample Where(const GameObject& bike) {
  const Vec3 f = bike.forward();
  return {bike.position(), std::atan2(f.x, f.z) * 57.29578f};
}

}  // namespace

LS_DEFINE_COMPONENT(RecordKeeper)

void RecordKeeper::Describe(TypeBuilder<RecordKeeper>& b) {
  b.field("BestText", &RecordKeeper::BestText)
      .field("NewRecordText", &RecordKeeper::NewRecordText)
      .field("Ghost", &RecordKeeper::Ghost);
}

GhostRider* RecordKeeper::ghost() const {
  GameObject* g = ghost_.get();
  return g ? g->GetComponent<GhostRider>() : nullptr;
}

void RecordKeeper::Update() {
  GameManager* gm = GameManager::Instance.get();
  if (!gm) return;
  if (!running_ && gm->mission_continue) Begin(*gm);
  if (running_ && gm->mission_continue) Sample(*gm);
  if (running_ && !gm->mission_continue) End(*gm);

  std::optional<records::Record> best;
  const bool offer = Showing(gm->mission_Assign_panel);
  if (offer) best = records::Best(gm->cityNo, gm->CurrentMissionNo);
  if (best && BestText)
    BestText->text = texts::Get("records.best", {NumberFormat::MinutesSeconds(best->seconds)});
  ShowLabel(BestText, offer && best);
  if (NewRecordText) NewRecordText->text = texts::Get("records.new");
  ShowLabel(NewRecordText, newRecord_ && Showing(gm->MC_Panel));
  if (GameObject* g = ghost_.get(); g && g->activeSelf() != GhostWanted()) g->SetActive(GhostWanted());
}

void RecordKeeper::Begin(GameManager& gm) {
  running_ = true;
  newRecord_ = false;
  city_ = gm.cityNo;
  mission_ = gm.CurrentMissionNo;
  start_ = gameObject()->engine().time().time;
  sampled_ = {};
  Sample(gm);
  if (records::Best(city_, mission_)) StartGhost(city_, mission_);
}

void RecordKeeper::Sample(GameManager& gm) {
  GameObject* bike = gm.Player.get();
  if (!bike) return;
  const double t = gameObject()->engine().time().time - start_;
  while (sampled_.samples.size() < records::kMaxGhostSamples &&
         double(sampled_.samples.size()) * sampled_.interval <= t)
    sampled_.samples.push_back(Where(*bike));
}

void RecordKeeper::End(GameManager& gm) {
  running_ = false;
  StopGhost();
  if (!Showing(gm.MC_Panel)) return;  // failed: nothing to weigh
  GameObject* mission = gm.CurrentMission.get();
  Timer* timer = mission ? mission->GetComponentInChildren<Timer>(true) : nullptr;
  const records::RecordKind kind = timer ? records::RecordKind::TimeLeft : records::RecordKind::TimeTaken;
  const float seconds = timer ? float(timer->CountDown) : float(gameObject()->engine().time().time - start_);
  newRecord_ = records::Submit(city_, mission_, kind, seconds);
  if (!newRecord_) return;
  Log::Info("Records: new record for mission " + std::to_string(mission_ + 1) + " in city " +
            std::to_string(city_) + ": " + records::Describe({kind, seconds}));
  const std::filesystem::path& folder = records::GhostFolder();
  if (folder.empty() || sampled_.samples.empty()) return;
  records::SaveGhost(folder / records::GhostFileName(city_, mission_), sampled_);
}

void RecordKeeper::StartGhost(int city, int mission) {
  const std::filesystem::path& folder = records::GhostFolder();
  if (folder.empty() || !Ghost) return;
  records::GhostPath path;
  if (!records::LoadGhost(folder / records::GhostFileName(city, mission), path)) return;
  GameObject* g = gameObject()->engine().Instantiate(Ghost);
  GhostRider* rider = g ? g->GetComponent<GhostRider>() : nullptr;
  if (!rider) {
    Log::Error("Records: the ghost template has no GhostRider");
    if (g) gameObject()->engine().Destroy(g);
    return;
  }
  rider->Play(std::move(path));
  ghost_ = Ref<GameObject>(g);
  g->SetActive(GhostWanted());
}

void RecordKeeper::StopGhost() {
  if (GameObject* g = ghost_.get()) gameObject()->engine().Destroy(g);
  ghost_ = {};
}

}  // namespace game
