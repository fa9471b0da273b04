/*
 * Moves the object toward one waypoint at a time and draws another at random once it is within
 * WPradius. The trigger callbacks parent the bike to this object on entry and release it on exit,
 * so it is carried along in between. Entering a tagged marker also sets the bike's yaw, and `run`
 * records that a "last" or "lastmain" turn has happened, which the "first" and "firstmain" turns
 * require and then clear.
 */
#include "game/missions/waypoints.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/store/prefs.h"
#include "game/missions/mission_access.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(Waypoints)

void Waypoints::Describe(TypeBuilder<Waypoints>& b) {
  b.field("waypoints", &Waypoints::waypoints)
      .field("player", &Waypoints::player)
      .field("speed", &Waypoints::speed)
      .property("current", [](const Waypoints& w) { return w.current; })
      .property("run", [](const Waypoints& w) { return w.run; });
}

void Waypoints::Update() {
  if (!player)  // the ride's bike once it exists (it is created after the level objects)
    if (GameManager* gm = missions::Manager()) player = gm->Player;
  if (waypoints.empty()) return;
  GameObject& g = *gameObject();
  // Restarts at the first waypoint if the list has become shorter than the stored index.
  if (current >= static_cast<int>(waypoints.size())) current = 0;
  GameObject* to = waypoints[static_cast<size_t>(current)].get();
  if (!to) return;
  if (glm::distance(g.position(), to->position()) < WPradius) {
    current = Random::Range(0, static_cast<int>(waypoints.size()));
    if (current == 1) Log::Info("sssssssssss");
    to = waypoints[static_cast<size_t>(current)].get();
    if (!to) return;
  }
  Vec3 d = to->position() - g.position();
  float len = glm::length(d), step = speed * Time::deltaTime();
  // Lands exactly on the target when the step would reach past it: at speed 5 and 0.02 s a frame
  // the step is 0.1, so a gap of 0.08 is closed at once. The tiny-length test avoids dividing by
  // almost zero.
  g.SetPosition(len <= step || len < 1e-6f ? to->position() : g.position() + d / len * step);
}

void Waypoints::OnTriggerEnter(Collider& other) {
  GameObject* n = other.gameObject();
  GameObject* bike = player.get();
  if (bike && n == bike) bike->SetParent(gameObject());
  if (Prefs::GetInt("main", 0) != 0) return;  // nothing writes it: always the turns below
  if (n->CompareTag("last")) {
    Log::Info("print");
    TurnBike(90);
    run = true;
  } else if (n->CompareTag("first")) {
    Log::Info("print");
    if (run) TurnBike(-90), run = false;
  } else if (n->CompareTag("lastmain")) {
    Log::Info("print");
    TurnBike(0);
    run = true;
  } else if (n->CompareTag("firstmain")) {
    Log::Info("print");
    if (run) TurnBike(180), run = false;
  }
}

void Waypoints::OnTriggerExit(Collider& other) {
  GameObject* bike = player.get();
  if (bike && other.gameObject() == bike) bike->SetParent(nullptr);
}

void Waypoints::TurnBike(float yaw) {
  // The rotation is absolute, so pitch and roll are zeroed and repeating a turn adds nothing.
  if (GameObject* bike = player.get()) bike->SetEulerAngles({0, yaw, 0});
}

}  // namespace game
