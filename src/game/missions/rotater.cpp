/*
 * Adds the same turn on each Update without scaling by frame time, so the spin follows the frame
 * rate.
 */
#include "game/missions/rotater.h"

#include "engine/core/game_object.h"

namespace game {

LS_DEFINE_COMPONENT(Rotater)

void Rotater::Describe(engine::TypeBuilder<Rotater>& b) { b.field("Value", &Rotater::Value); }

void Rotater::Update() { gameObject()->Rotate({Value, 0, 0}, engine::Space::Self); }

}  // namespace game
