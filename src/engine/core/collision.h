// What trigger and collision callbacks receive. Pointers are valid during the callback only.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider;
class GameObject;

struct ContactPoint {
  Vec3 point{0};
  Vec3 normal{0};
  float separation = 0;
};

struct Collision {
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // the other collider's object
  Vec3 relativeVelocity{0};
  std::vector<ContactPoint> contacts;
};

}  // namespace engine
