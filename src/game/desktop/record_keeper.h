// RecordKeeper: the records of the ride scene (template ui/records_labels.json). It watches the
// mission flow rather than taking part in it: the best of the offered mission on the offer
// ("Best 1:12"), the bike sampled while a mission runs, the result weighed when it is won
// ("New record!" on the complete panel, the run kept as the ghost), and the ghost of the record
// run riding along while a mission with one runs.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"
#include "game/records/ghost_path.h"
#include "game/records/record_book.h"

namespace engine {
class Text;
}

namespace game {

class GameManager;
class GhostRider;

class RecordKeeper : public engine::Component {
  LS_COMPONENT(RecordKeeper)
 public:
  engine::Ref<engine::Text> BestText;       // shown over the offer while its mission has a record
  engine::Ref<engine::Text> NewRecordText;  // shown over the complete panel after a new record
  engine::Template Ghost;                   // the ghost bike: meshes only

  // The ghost riding now, or null.
  GhostRider* ghost() const;
  // The path sampled during the running (or last) mission.
  const records::GhostPath& sampled() const { return sampled_; }
  bool newRecord() const { return newRecord_; }

  void Update() override;
  static void Describe(engine::TypeBuilder<RecordKeeper>& b);

 private:
  void Begin(GameManager& gm);
  void Sample(GameManager& gm);
  void End(GameManager& gm);
  void StartGhost(int city, int mission);
  void StopGhost();

  bool running_ = false;
  bool newRecord_ = false;
  int city_ = 0, mission_ = 0;
  double start_ = 0;
  records::GhostPath sampled_;
  engine::Ref<engine::GameObject> ghost_;
};

}  // namespace game
