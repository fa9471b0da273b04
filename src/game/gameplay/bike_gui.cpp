/*
 * Each frame copies the gear, speed and revs of the motorbike controller on the same object into
 * the display, using the read-outs shared with GameManager. Without a controller the widgets keep
 * what they last showed.
 */
#include "game/gameplay/bike_gui.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/gameplay/dashboard_readout.h"
#include "kit/motorbike_controller.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(BikeGUI)

void BikeGUI::Describe(TypeBuilder<BikeGUI>& b) {
  b.field("tachometerNeedle", &BikeGUI::tachometerNeedle)
      .field("barShiftGUI", &BikeGUI::barShiftGUI)
      .field("speedText", &BikeGUI::speedText)
      .field("GearText", &BikeGUI::GearText)
      .field("gearst", &BikeGUI::gearst)
      .field("thisAngle", &BikeGUI::thisAngle);
}

void BikeGUI::Update() {
  auto* bike = GetComponent<kit::MotorbikeController>();
  if (!bike) return;
  gearst = bike->currentGear;
  thisAngle = dashboard::ShowReadouts(speedText.get(), GearText.get(), tachometerNeedle.get(), gearst,
                                      bike->speed, bike->engineRPM);
  // The reserve counts in hundredths of the bar, so 50 gives half width; the value is not clamped
  // here.
  if (barShiftGUI) barShiftGUI->gameObject()->SetLocalScale({bike->boostReserve / 100, 1, 1});
}

}  // namespace game
