#pragma once

namespace game {

// Registers every type of the game and of the kit it stands on, so scene files, templates and the
// console can name them. Static libraries drop what nothing references, hence one explicit call.
void RegisterGameTypes();

}  // namespace game
