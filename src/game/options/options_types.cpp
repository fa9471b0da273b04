/*
 * Calls StaticType on the panel and the caption component, dropping the results.
 */
#include "game/options/options_types.h"

#include "game/texts/localized_text.h"
#include "game/options/options_panel.h"

namespace game {

void RegisterOptionsTypes() {
  OptionsPanel::StaticType();
  LocalizedText::StaticType();
}

}  // namespace game
