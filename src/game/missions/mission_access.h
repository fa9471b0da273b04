// What the level objects reach on the gameplay controller: the live GameManager, the bike's
// rigid body, and the rider's tag.
#pragma once

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "game/gameplay/game_manager.h"

namespace game::missions {

inline constexpr const char* kRiderTag = "Player_collider";

inline GameManager* Manager() { return GameManager::Instance.get(); }

// Linear drag on the bike: the level objects slow it to a stop at the end of a mission.
inline void SetBikeDrag(float drag) {
  GameManager* gm = Manager();
  engine::GameObject* bike = gm ? gm->Player.get() : nullptr;
  if (auto* rb = bike ? bike->GetComponent<engine::Rigidbody>() : nullptr) rb->SetDrag(drag);
}

// The riding display goes and the minimap hides: a mission is about to end.
inline void EndOfMissionDisplay() {
  if (GameManager* gm = Manager()) {
    gm->HideMiniMap();
    if (engine::GameObject* g = gm->GamePlay.get()) g->SetActive(false);
  }
}

}  // namespace game::missions
