// The two store links of the game, opened through the host's URL opener (web and store
// schemes only, never a shell). The addresses are build settings.
#pragma once

namespace game::StoreLinks {

// This game's page in the store (rating prompts, Rate Us). False when it could not be opened.
bool OpenStorePage();
// The publisher's page in the store (More Games).
bool OpenDeveloperPage();

}  // namespace game::StoreLinks
