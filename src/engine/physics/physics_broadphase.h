// Bullet's tree broad phase, with static objects put straight into its fixed set. Bullet puts
// every new object into the set of moving ones and tests it against everything it overlaps,
// then refreshes every static object's box each step: with many static colliders in one
// place (a pile of props, a city block of coinciding boxes) each addition costs as much as all
// those before it. Here a new static object is tested against moving objects only (static ones
// never pair with each other; moving ones are refreshed every step, so they are always in the
// moving set), statics keep their place until they move, and the fixed tree is
// rebuilt balanced whenever one-by-one insertion has made it deep (it degenerates into a list
// when boxes coincide or arrive in a line).
#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine {

class PhysicsBroadphase : public btDbvtBroadphase {
 public:
  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                 btDispatcher* dispatcher) override;
  // Bullet refreshes every object's box every step; a static object whose box is unchanged
  // keeps its place in the fixed set instead of being moved to the moving set and tested again.
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;

 private:
  double wastedSteps_ = 0;  // steps down the fixed tree beyond a balanced depth since its last rebuild
};

}  // namespace engine
