// The gameplay scene with a mission accepted, frames of 50 ms, and the rider moved into level
// objects the way riding there would: the bike is teleported and the physics reports the entry.
#pragma once

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "ride_fixture.h"

namespace test {

class MissionObjects : public Ride {
 protected:
  void Sim(float seconds) {
    int frames = static_cast<int>(std::lround(seconds / 0.05f));
    for (int i = 0; i < frames; ++i) e->Frame(0.05f);
  }
  // The ride is up; mission `n` is accepted as if from the first offer.
  void Accept(int n) {
    engine::Prefs::SetInt("LevelMode", 1);
    Load();
    Sim(5);
    gm->CancelInvoke("RandomMission");
    gm->Mission_Assign_Fn(n);
    gm->GO();
    Sim(0.1f);
  }
  // The bike stands still at `at` (a little above it) for two physics steps.
  void RideTo(engine::Vec3 at) {
    engine::GameObject* bike = gm->Player.get();
    bike->SetPosition(at + engine::Vec3(0, 0.3f, 0));
    if (auto* rb = bike->GetComponent<engine::Rigidbody>()) rb->SetVelocity(engine::Vec3(0));
    e->Frame(0.05f);
  }
  void RideAway() { RideTo(gm->Player->position() + engine::Vec3(0, 0, 400)); }
  engine::GameObject* missionChild(const char* path) const { return gm->CurrentMission->Find(path); }
  engine::Collider* rider() const {
    return gm->Player->Find("RiderCollider")->GetComponent<engine::Collider>();
  }
  std::string label(const engine::Ref<engine::GameObject>& display, size_t child) const {
    return display->child(child)->GetComponent<engine::Text>()->text;
  }
};

}  // namespace test
