#include "engine/physics/physics_broadphase.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace engine {
namespace {
// Pairs a new static proxy with each moving proxy whose box it overlaps.
struct PairWithMoving : btDbvt::ICollide {
  btDbvtBroadphase* broadphase = nullptr;
  btDbvtProxy* proxy = nullptr;
  void Process(const btDbvtNode* leaf) override {
    auto* other = static_cast<btDbvtProxy*>(leaf->data);
    if (other == proxy) return;
    broadphase->m_paircache->addOverlappingPair(proxy, other);
    ++broadphase->m_newpairs;
  }
};

// A rebuild costs about this many steps down the tree per leaf.
constexpr double kRebuildStepsPerLeaf = 16;

int Depth(const btDbvtNode* n) {
  int depth = 0;
  for (; n->parent; n = n->parent) ++depth;
  return depth;
}
}  // namespace

btBroadphaseProxy* PhysicsBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                  int shapeType, void* userPtr, int group, int mask,
                                                  btDispatcher* dispatcher) {
  auto* object = static_cast<btCollisionObject*>(userPtr);
  if (!object || !object->isStaticObject())
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);

  // The box as the world's per-step refresh will compute it (widened by the contact threshold),
  // so that refresh finds it unchanged.
  const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  const btVector3 lo = aabbMin - margin, hi = aabbMax + margin;
  auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16)) btDbvtProxy(lo, hi, userPtr, group, mask);
  const btDbvtVolume volume = btDbvtVolume::FromMM(lo, hi);
  proxy->stage = STAGECOUNT;  // the fixed set, where the base class keeps objects that stopped moving
  proxy->m_uniqueId = ++m_gid;
  proxy->leaf = m_sets[FIXED_SET].insert(volume, proxy);
  proxy->links[0] = nullptr;
  proxy->links[1] = m_stageRoots[STAGECOUNT];
  if (m_stageRoots[STAGECOUNT]) m_stageRoots[STAGECOUNT]->links[0] = proxy;
  m_stageRoots[STAGECOUNT] = proxy;

  PairWithMoving pair;
  pair.broadphase = this;
  pair.proxy = proxy;
  m_sets[DYNAMIC_SET].collideTV(m_sets[DYNAMIC_SET].m_root, volume, pair);

  // Insertion walks down the tree; boxes that coincide, or arrive in a line, make it deep. Once
  // the steps wasted beyond a balanced tree's depth would pay for a rebuild, rebuild.
  btDbvt& fixed = m_sets[FIXED_SET];
  const double balanced = 2 * std::log2(double(fixed.m_leaves) + 1) + 8;
  wastedSteps_ += std::max(0.0, Depth(proxy->leaf) - balanced);
  if (wastedSteps_ > kRebuildStepsPerLeaf * fixed.m_leaves) {
    fixed.optimizeTopDown(8);  // small leaf groups: Bullet joins those by brute force
    wastedSteps_ = 0;
  }
  return proxy;
}

void PhysicsBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher* dispatcher) {
  auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
  if (object && object->isStaticObject() && proxy->m_aabbMin == aabbMin && proxy->m_aabbMax == aabbMax)
    return;
  btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
}

}  // namespace engine
