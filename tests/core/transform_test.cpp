// World poses are cached: they must follow every change of the object or an ancestor.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"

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

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

size_t LinesWith(std::string_view part) {
  size_t n = 0;
  for (const LogLine& l : Log::Lines()) n += l.text.find(part) != std::string::npos;
  return n;
}

// A parent scaled to nothing on an axis has no inverse: no world point maps back into it. The
// object keeps the local position it had, and says so once.
TEST(Transform, UnderAParentScaledToNothingTheLastLocalPositionStays) {
  const Vec3 scales[] = {{0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {0, 0, 0}};
  for (Vec3 scale : scales) {
    SCOPED_TRACE(testing::Message() << scale.x << " " << scale.y << " " << scale.z);
    Engine e;
    Log::Clear();
    auto* flat = e.CreateObject("flat");
    flat->SetPosition({5, 0, 0});
    flat->SetLocalScale(scale);
    auto* item = e.CreateObject("item");
    item->SetPosition({1, 2, 3});
    item->SetParent(flat, true);
    EXPECT_TRUE(Finite(item->localPosition()));
    ExpectNear(item->localPosition(), {1, 2, 3});
    EXPECT_TRUE(Finite(item->position()));
    item->SetPosition({4, 5, 6});  // moved again: still no inverse, and no second line
    ExpectNear(item->localPosition(), {1, 2, 3});
    EXPECT_EQ(LinesWith("'item'"), 1u);

    flat->SetLocalScale({2, 2, 2});  // once the parent has volume again, world points map back
    item->SetPosition({7, 0, 0});
    ExpectNear(item->position(), {7, 0, 0});
    ExpectNear(item->localPosition(), {1, 0, 0});
  }
}

}  // namespace
