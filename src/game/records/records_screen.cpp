/*
 * Shows the stored records as one text in a panel. Open builds the text and remembers the screen,
 * and Update closes it on Back. The static state lets BackTaken answer without a reference to the
 * screen, whether the menu or this screen updates first in the frame.
 */
#include "game/records/records_screen.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/common/show.h"
#include "game/records/record_book.h"
#include "game/texts/texts.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(RecordsScreen)

void RecordsScreen::Describe(TypeBuilder<RecordsScreen>& b) {
  b.field("Panel", &RecordsScreen::Panel)
      .field("ListText", &RecordsScreen::ListText)
      .op("Open", &RecordsScreen::Open)
      .op("Close", &RecordsScreen::Close);
}

std::string RecordsScreen::List() {
  std::string lines;
  // Missions are stored from 0 but shown from 1, so the record under "_c0_m2" is listed as mission
  // 3. Missions without a record get no row.
  for (int city = 0; city < records::kCities; ++city)
    for (int mission = 0; mission < records::kMissions; ++mission)
      if (auto r = records::Best(city, mission))
        lines += texts::Get("records.row", {texts::Get("records.city" + std::to_string(city)),
                                            std::to_string(mission + 1), records::Describe(*r)}) +
                 "\n";
  return lines.empty() ? texts::Get("records.none") : lines;
}

void RecordsScreen::Open() {
  // The text is a snapshot: a record stored while the panel is open appears at the next Open.
  if (ListText) ListText->text = List();
  Show(Panel, true);
  opened_ = engine::Ref<RecordsScreen>(this);
}

void RecordsScreen::Close() { Show(Panel, false); }

bool RecordsScreen::isOpen() const { return Showing(Panel); }

bool RecordsScreen::BackTaken() {
  const RecordsScreen* s = opened_.get();
  return (s && s->isOpen()) || backTakenFrame_ == Time::frameCount();
}

void RecordsScreen::Update() {
  if (!isOpen()) return;
  if (Input::BackDown() || Input::GetButtonDown(GamepadButton::B) ||
      Input::GetButtonDown(GamepadButton::Back)) {
    // Once the panel is closed, only this frame number tells the menu that the press was used.
    backTakenFrame_ = Time::frameCount();
    Close();
  }
}

}  // namespace game
