#pragma once

namespace game {
// The options screen and localized captions.
void RegisterOptionsTypes();
}  // namespace game
