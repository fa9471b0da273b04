// World poses are cached: they must follow every change of the object or an ancestor.
#include <gtest/gtest.h>

#include "engine/core/engine.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, CachedWorldPoseFollowsAncestorsAndReparenting) {
  Engine e;
  auto* root = e.CreateObject("root");
  auto* mid = e.CreateObject("mid", root);
  auto* leaf = e.CreateObject("leaf", mid);
  mid->SetLocalPosition({0, 1, 0});
  leaf->SetLocalPosition({0, 0, 2});
  ExpectNear(leaf->position(), {0, 1, 2});
  const uint64_t v = leaf->transformVersion();
  EXPECT_EQ(leaf->transformVersion(), v);  // nothing moved: the cache stands

  // Every way of moving an ancestor reaches the grandchild.
  root->SetLocalPosition({10, 0, 0});
  ExpectNear(leaf->position(), {10, 1, 2});
  EXPECT_NE(leaf->transformVersion(), v);
  root->SetLocalEulerAngles({0, 90, 0});
  ExpectNear(leaf->position(), {12, 1, 0});
  ExpectNear(leaf->forward(), {1, 0, 0});
  root->SetLocalScale({2, 2, 2});
  ExpectNear(leaf->position(), {14, 2, 0});
  ExpectNear(leaf->lossyScale(), {2, 2, 2});
  root->Rotate({0, -90, 0});
  root->Translate({0, 0, 1}, Space::World);
  ExpectNear(leaf->position(), {10, 2, 5});

  // Re-parenting keeps the world pose by default and then follows the new parent.
  auto* other = e.CreateObject("other");
  other->SetPosition({-5, 0, 0});
  leaf->SetParent(other);
  ExpectNear(leaf->position(), {10, 2, 5});
  other->SetPosition({0, 0, 0});
  ExpectNear(leaf->position(), {15, 2, 5});
  root->SetPosition({100, 0, 0});  // the old parent no longer moves it
  ExpectNear(leaf->position(), {15, 2, 5});
  leaf->SetParent(mid, false);  // local pose kept: the new parent's pose applies
  ExpectNear(leaf->position(), mid->TransformPoint(leaf->localPosition()));
}

}  // namespace
