// Screenshots of the records: the offer with its best, a ride with the record run's ghost ahead
// of the bike, the complete panel with a new record, and the menu's records screen:
//   xvfb-run -a build/release/bench/desktop/records_shots OUTDIR
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/store/prefs.h"
#include "game/gameplay/game_manager.h"
#include "game/records/ghost_file.h"
#include "game/records/record_book.h"
#include "game/records/records_screen.h"
#include "shot_session.h"

int main(int argc, char** argv) {
  shots::ShotSession s({.tool = "records_shots", .out = shots::OutputFolder(argc, argv, "records_shots")});
  if (!s.ok()) return 1;
  using game::records::RecordKind;
  game::records::Submit(0, 8, RecordKind::TimeTaken, 83);
  game::records::Submit(0, 0, RecordKind::TimeLeft, 41);
  game::records::Submit(1, 3, RecordKind::TimeLeft, 27);
  game::records::Submit(2, 5, RecordKind::TimeLeft, 12);
  engine::Prefs::SetInt("LevelMode", 1);
  if (!s.Load(2)) return 1;
  s.Run(15.2f);
  game::GameManager* gm = game::GameManager::Instance.get();
  engine::GameObject* bike = gm ? gm->Player.get() : nullptr;
  if (!bike) return 1;
  // The record run: straight ahead of the bike and a little to its right, at 3 m/s.
  game::records::GhostPath path;
  const engine::Vec3 f = bike->forward(), r = glm::normalize(glm::cross(engine::Vector3::up, f));
  const float heading = std::atan2(f.x, f.z) * 57.29578f;
  for (int i = 0; i < 200; ++i)
    path.samples.push_back({bike->position() + f * (4.5f + 0.6f * i) + r * 1.2f, heading});
  game::records::SaveGhost(s.data() / "replays" / game::records::GhostFileName(0, 8), path);
  gm->Mission_Assign_Fn(8);
  s.Run(1.5f);
  if (!s.Shot("offer_best.png")) return 1;
  gm->GO();
  s.Run(1);
  if (!s.Shot("ride_ghost.png")) return 1;
  gm->MissionComplete();
  s.Run(0.5f);
  if (!s.Shot("complete_new_record.png")) return 1;
  if (!s.Load(1)) return 1;
  s.Run(4);
  game::RecordsScreen* screen = s.engine().FindObjectOfType<game::RecordsScreen>();
  if (!screen) return 1;
  screen->Open();
  s.Run(0.2f);
  return s.Shot("records_screen.png") ? 0 : 1;
}
