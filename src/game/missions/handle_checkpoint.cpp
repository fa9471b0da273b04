/*
 * Drives the display of a checkpoint course. Enabling it shows the first point alone, zeroes the
 * shared count and writes fresh labels; each point the rider passes then calls Active_next and
 * Counter. The counter object is taken from the GameManager whenever there is one, replacing the
 * value set in the field.
 */
#include "game/missions/handle_checkpoint.h"

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/common/show.h"
#include "game/missions/checkpoint_course.h"
#include "game/missions/mission_access.h"
#include "game/texts/localized_text.h"

namespace game {

using namespace engine;
using missions::Manager;

LS_DEFINE_COMPONENT(Handle_checkPoint)

void Handle_checkPoint::Describe(TypeBuilder<Handle_checkPoint>& b) {
  b.field("CheckPoints", &Handle_checkPoint::CheckPoints)
      .field("CP_counter", &Handle_checkPoint::CP_counter)
      .property("temp", [](const Handle_checkPoint& h) { return h.temp; })
      .op("Active_next", &Handle_checkPoint::Active_next)
      .op("Counter", &Handle_checkPoint::Counter);
}

std::string Handle_checkPoint::CaptionKey(int missionNo) {
  switch (missionNo) {
    case 0:
    case 11:
      return "mission.counter.coins";
    case 7:
    case 9:
      return "mission.counter.checkpoints";
    case 3:
      return "mission.counter.stars";
    // Also reached with -1, which OnEnable passes when there is no manager.
    default:
      Log::Info("is this a star");
      return "mission.counter.stars";
  }
}

void Handle_checkPoint::Awake() {
  if (GameManager* gm = Manager()) CP_counter = gm->CP_counter;
}

void Handle_checkPoint::OnEnable() {
  // Passed points have switched themselves off, so a course that is enabled again needs its first
  // point shown and both counts cleared.
  for (size_t i = 0; i < CheckPoints.size(); ++i) Show(CheckPoints[i], i == 0);
  checkPoint_course::checkPointCrossed = 0;
  temp = 0;
  GameManager* gm = Manager();
  // Read again, so that a manager that wasn't there at Awake is still picked up.
  if (gm) CP_counter = gm->CP_counter;
  Show(CP_counter, true);
  SetLabel(0, " 0/" + std::to_string(CheckPoints.size()));
  Localize(Label(1), CaptionKey(gm ? gm->CurrentMissionNo : -1));
}

void Handle_checkPoint::OnDisable() {
  if (Showing(CP_counter)) Show(CP_counter, false);
}

void Handle_checkPoint::Active_next() {
  if (temp >= 0 && temp < static_cast<int>(CheckPoints.size()))
    Show(CheckPoints[static_cast<size_t>(temp)], false);
  // The step stops at index 9, the tenth point. With ten points, passing the ninth moves temp from
  // 8 to 9 and shows the last one; passing that hides it and leaves temp at 9.
  if (temp <= 8) {
    ++temp;
    if (temp < static_cast<int>(CheckPoints.size())) Show(CheckPoints[static_cast<size_t>(temp)], true);
  }
}

// After three of ten points the label reads " 3 / 10".
void Handle_checkPoint::Counter() {
  SetLabel(0, " " + std::to_string(checkPoint_course::checkPointCrossed) + " / " +
                  std::to_string(CheckPoints.size()));
}

// Null when the counter, the child or its Text is missing; SetLabel then writes nothing.
Text* Handle_checkPoint::Label(size_t child) const {
  GameObject* counter = CP_counter.get();
  GameObject* label = counter ? counter->child(child) : nullptr;
  return label ? label->GetComponent<Text>() : nullptr;
}

void Handle_checkPoint::SetLabel(size_t child, const std::string& text) {
  if (Text* t = Label(child)) t->text = text;
}

}  // namespace game
