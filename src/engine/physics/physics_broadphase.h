// Bullet's tree broad phase, with static objects kept in a tree of their own. Bullet puts every
// new object into its tree of moving objects and tests it against everything it overlaps, and
// moves every object whose box it refreshes back into that tree: with many static colliders in
// one place (a pile of props, a city block of coinciding boxes) each addition costs as much as
// all those before it. Here a static object is only ever tested against the non-static ones
// (static objects never pair with each other), keeps its place while its box is unchanged, and
// its tree is rebuilt balanced whenever one-by-one insertion has made it deep (insertion
// degenerates into a list when boxes coincide or arrive in a line). An object that detects no
// collisions (filter mask 0) lives in a third tree that pairs with nothing: a crowd of them parked
// on one spot (far traffic) would otherwise be weighed pair by pair, n * n, every step. Casts and
// box queries see all three trees.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine {

class PhysicsBroadphase : public btDbvtBroadphase {
 public:
  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
               const btVector3& aabbMin = btVector3(0, 0, 0),
               const btVector3& aabbMax = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                btBroadphaseAabbCallback& callback) override;

 private:
  // Pairs `proxy` with every object of the given tree whose box overlaps `volume`.
  void PairWith(const btDbvt& tree, btDbvtProxy* proxy, const btDbvtVolume& volume);

  btDbvt statics_;
  btDbvt idle_;
  double idleWastedSteps_ = 0;
  double wastedSteps_ = 0;  // steps down the static tree beyond a balanced depth since its last rebuild
  btAlignedObjectArray<const btDbvtNode*> rayStack_;
};

}  // namespace engine
