/*
 * Scaling the yaw by the frame's delta time keeps the turning speed independent of frame rate.
 */
#include "game/frontend/turn_table.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace game {

LS_DEFINE_COMPONENT(TurnTable)

void TurnTable::Update() { gameObject()->Rotate({0, degreesPerSecond * engine::Time::deltaTime(), 0}); }

}  // namespace game
