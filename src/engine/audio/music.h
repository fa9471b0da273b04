// Music: the game side of the music the mixer plays. One song at a time, named by its path under
// the content folder; a new one cross-fades in. Songs are decoded on a worker thread the first time
// they are asked for (the fade starts once one is ready) and the current and previous ones are
// kept decoded, so going back and forth between two scenes decodes nothing again. Without a sound
// device nothing is decoded, and what was asked for is still told (headless runs, tests).
//
//   Music::Play("music/menu_theme.ogg", 2.5f);   // from the scene that wants it
//   Music::SetLevel(master * music);             // the player's options
//   Music::Duck(0.3f, 0.4f);  ...  Music::Duck(1, 0.4f);   // under an advert, and back
#pragma once

#include <string>

namespace engine::Music {

// Cross-fades to the song at `path` over `fadeSeconds`; "" fades to silence. The song asked for
// last, again, changes nothing. A song that cannot be loaded is logged once; what played goes on.
void Play(const std::string& path, float fadeSeconds);
void SetLevel(float level);             // 0..1 (NaN reads as 0); default 1
void Duck(float level, float seconds);  // 1 = not ducked
const std::string& requested();         // the song asked for last ("" none)
float level();
float duckLevel();
bool loading();  // a decode is still running
// Each frame (AudioSystem's EndFrame): a decode that finished starts its fade.
void Update();
void WaitForLoad();  // blocks until a running decode is done, then Update (tests)
void Reset();        // silence, nothing kept (tests, a closed device)

}  // namespace engine::Music
