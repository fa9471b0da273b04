/*
 * Counts the points the rider passes and ends the mission a second after the tenth. The count is
 * static, shared by the points of the course, and Handle_checkPoint sets it back to 0 when a
 * course is enabled. Each point also tells that object, through hc, to show the next point and
 * refresh the label.
 */
#include "game/missions/checkpoint_course.h"

#include <string>

#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "game/missions/handle_checkpoint.h"
#include "game/missions/mission_access.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(checkPoint_course)

namespace {
constexpr int kCoursePoints = 10;
}

void checkPoint_course::Describe(TypeBuilder<checkPoint_course>& b) {
  b.field("hc", &checkPoint_course::hc)
      .property("checkPointCrossed", [](const checkPoint_course&) { return checkPointCrossed; })
      .op("win", &checkPoint_course::win);
}

void checkPoint_course::OnTriggerEnter(Collider& other) {
  if (!other.gameObject()->CompareTag(missions::kRiderTag)) return;
  ++checkPointCrossed;
  // The number is fixed and not taken from CheckPoints, so a course needs ten points to finish.
  // Testing for equality schedules win only at the tenth.
  if (checkPointCrossed == kCoursePoints) {
    missions::EndOfMissionDisplay();
    Invoke("win", 1);  // still fires once this point is switched off below
  }
  Log::Info(std::to_string(checkPointCrossed));
  if (Handle_checkPoint* h = hc.get()) {
    // Counter prints checkPointCrossed, so the increment above has to come before it.
    h->Active_next();
    h->Counter();
  }
  gameObject()->SetActive(false);
  if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
}

void checkPoint_course::win() {
  if (GameManager* gm = missions::Manager()) gm->MissionComplete();
  missions::SetBikeDrag(5);
}

}  // namespace game
