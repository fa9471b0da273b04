/*
 * Sorts proxies into Bullet's own two trees, a static tree and an idle tree, and keeps the pair
 * cache right across them. The stage given to a proxy at creation tells the later calls which tree
 * holds it. Bullet's code knows nothing of the two added trees, so pairs between static and other
 * proxies are looked for here from both sides: when either one is created or its box changes. Ray
 * and box tests ask Bullet's trees first, then the added ones.
 */
#include "engine/physics/physics_broadphase.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace engine {
namespace {
// Marks a proxy of the static tree and of the idle tree; Bullet's own stages are 0..STAGECOUNT.
constexpr int kStaticStage = btDbvtBroadphase::STAGECOUNT + 1;
constexpr int kIdleStage = btDbvtBroadphase::STAGECOUNT + 2;

// A rebuild costs about this many steps down the tree per leaf.
constexpr double kRebuildStepsPerLeaf = 16;

// Adds a pair for each leaf the tree search reports. The cache keeps one entry per pair, so
// finding the same pair again does no harm. Bullet uses m_newpairs to decide how many pairs its
// next cleanup pass must look at.
struct Pairer : btDbvt::ICollide {
  btDbvtBroadphase* broadphase = nullptr;
  btDbvtProxy* proxy = nullptr;
  void Process(const btDbvtNode* leaf) override {
    auto* other = static_cast<btDbvtProxy*>(leaf->data);
    if (other == proxy) return;
    broadphase->m_paircache->addOverlappingPair(proxy, other);
    ++broadphase->m_newpairs;
  }
};

struct RayTester : btDbvt::ICollide {
  explicit RayTester(btBroadphaseRayCallback& c) : callback(c) {}
  btBroadphaseRayCallback& callback;
  // The result of process is dropped, so a callback cannot end the walk early.
  void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btDbvtProxy*>(leaf->data)); }
};

struct AabbTester : btDbvt::ICollide {
  explicit AabbTester(btBroadphaseAabbCallback& c) : callback(c) {}
  btBroadphaseAabbCallback& callback;
  void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btDbvtProxy*>(leaf->data)); }
};

// Counts the links up to the root; a lone leaf has depth 0.
int Depth(const btDbvtNode* n) {
  int depth = 0;
  for (; n->parent; n = n->parent) ++depth;
  return depth;
}

// Once the steps wasted beyond a balanced tree's depth by leaves put in one by one would pay for a
// rebuild, rebuild.
void Rebalance(btDbvt& tree, double& wastedSteps, const btDbvtNode* leaf) {
  // With 1023 leaves the allowed depth is 2 * 10 + 8 = 28. A leaf put at depth 128 then wastes 100
  // steps, and at that leaf count the 164th such leaf passes the limit of 16 * 1023 = 16368 and
  // sets off a rebuild.
  const double balanced = 2 * std::log2(double(tree.m_leaves) + 1) + 8;
  wastedSteps += std::max(0.0, Depth(leaf) - balanced);
  if (wastedSteps > kRebuildStepsPerLeaf * tree.m_leaves) {
    // The rebuild replaces the inner nodes but keeps the leaf nodes, so the leaf pointers stored
    // in the proxies stay valid.
    tree.optimizeTopDown(8);  // small leaf groups: Bullet joins those by brute force
    wastedSteps = 0;
  }
}

bool SameVolume(const btDbvtVolume& a, const btDbvtVolume& b) {
  return a.Mins() == b.Mins() && a.Maxs() == b.Maxs();
}
}  // namespace

// An empty tree has a null root, which collideTV takes as nothing to visit.
void PhysicsBroadphase::PairWith(const btDbvt& tree, btDbvtProxy* proxy, const btDbvtVolume& volume) {
  Pairer pairer;
  pairer.broadphase = this;
  pairer.proxy = proxy;
  tree.collideTV(tree.m_root, volume, pairer);
}

btBroadphaseProxy* PhysicsBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                  int shapeType, void* userPtr, int group, int mask,
                                                  btDispatcher* dispatcher) {
  // Static colliders only: a rigid body of mass 0 reads as static too, yet may move or change kind.
  auto* object = static_cast<btCollisionObject*>(userPtr);
  const bool fixed = object && object->getInternalType() == btCollisionObject::CO_COLLISION_OBJECT &&
                     object->isStaticObject() && !object->isKinematicObject();
  // Tested before `fixed`, so a static object with an empty mask is idle too. The mask is not
  // looked at again later: a proxy stays in its tree until it is destroyed and created afresh.
  if (mask == 0) {
    auto* proxy =
        new (btAlignedAlloc(sizeof(btDbvtProxy), 16)) btDbvtProxy(aabbMin, aabbMax, userPtr, group, mask);
    proxy->stage = kIdleStage;
    proxy->m_uniqueId = ++m_gid;
    proxy->leaf = idle_.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
    Rebalance(idle_, idleWastedSteps_, proxy->leaf);
    return proxy;
  }
  if (!fixed) {
    auto* proxy = static_cast<btDbvtProxy*>(
        btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher));
    // Bullet's createProxy has searched only its own trees, so the static ones are still to be
    // paired.
    PairWith(statics_, proxy, proxy->leaf->volume);
    return proxy;
  }

  // Widened by the contact threshold, as the world widens every box it refreshes.
  const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  // The stored box must equal the one the world sends on refresh. Otherwise the first refresh of
  // an unmoved object would count as a move and repeat the insertion and the pair search.
  const btVector3 lo = aabbMin - margin, hi = aabbMax + margin;
  auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16)) btDbvtProxy(lo, hi, userPtr, group, mask);
  const btDbvtVolume volume = btDbvtVolume::FromMM(lo, hi);
  proxy->stage = kStaticStage;
  proxy->m_uniqueId = ++m_gid;
  proxy->leaf = statics_.insert(volume, proxy);
  PairWith(m_sets[DYNAMIC_SET], proxy, volume);
  PairWith(m_sets[FIXED_SET], proxy, volume);  // bodies at rest

  Rebalance(statics_, wastedSteps_, proxy->leaf);
  return proxy;
}

void PhysicsBroadphase::destroyProxy(btBroadphaseProxy* absproxy, btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(absproxy);
  if (proxy->stage == kIdleStage) {
    // Nothing pairs with the idle tree, so there are no pairs to take out of the cache.
    idle_.remove(proxy->leaf);
    btAlignedFree(proxy);
    return;
  }
  if (proxy->stage != kStaticStage) {
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
    return;
  }
  statics_.remove(proxy->leaf);
  // Cached pairs point to the proxy, so they have to go before its memory does.
  m_paircache->removeOverlappingPairsContainingProxy(proxy, dispatcher);
  btAlignedFree(proxy);
  m_needcleanup = true;
}

void PhysicsBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin,
                                const btVector3& aabbMax, btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(absproxy);
  if (proxy->stage == kIdleStage) {
    // A parked object whose box is sent again unchanged costs just this comparison.
    if (proxy->m_aabbMin == aabbMin && proxy->m_aabbMax == aabbMax) return;
    btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    idle_.update(proxy->leaf, volume);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    // The update takes the leaf out and inserts it again, which can leave it deeper than before.
    Rebalance(idle_, idleWastedSteps_, proxy->leaf);
    return;
  }
  if (proxy->stage != kStaticStage) {
    // Bullet tests a moving object again only when it has left its widened box; so do we.
    const btDbvtNode* leaf = proxy->leaf;
    // A copy, because the call below may write the new box into the same leaf.
    const btDbvtVolume before = leaf->volume;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    if (proxy->leaf != leaf || !SameVolume(proxy->leaf->volume, before))
      PairWith(statics_, proxy, proxy->leaf->volume);
    return;
  }
  if (proxy->m_aabbMin == aabbMin && proxy->m_aabbMax == aabbMax) return;
  btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
  statics_.update(proxy->leaf, volume);
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
  // Finds the pairs gained at the new place; statics_ is not searched, as static objects do not
  // pair with each other.
  PairWith(m_sets[DYNAMIC_SET], proxy, volume);
  PairWith(m_sets[FIXED_SET], proxy, volume);
  m_needcleanup = true;  // pairs it has left are dropped in the next pass
}

void PhysicsBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                                btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                                const btVector3& aabbMax) {
  btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
  RayTester tester(rayCallback);
  // Both walks use rayStack_ as scratch space, which keeps its memory between calls. Two ray tests
  // on one broad phase must therefore not overlap in time.
  for (const btDbvt* tree : {&statics_, &idle_})
    tree->rayTestInternal(tree->m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse,
                          rayCallback.m_signs, rayCallback.m_lambda_max, aabbMin, aabbMax, rayStack_, tester);
}

void PhysicsBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                 btBroadphaseAabbCallback& callback) {
  btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
  AabbTester tester(callback);
  const btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
  statics_.collideTV(statics_.m_root, volume, tester);
  idle_.collideTV(idle_.m_root, volume, tester);
}

}  // namespace engine
