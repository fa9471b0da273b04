// A body that joins the world kinematic (its object switched on with the flag already set) moves
// once it is made dynamic, like one made kinematic after joining.
#include "physics_fixture.h"

using namespace engine;

namespace test {
namespace {

class KinematicJoin : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KinematicJoin, FallsOnceMadeDynamic) {
  const bool joinsKinematic = GetParam();
  auto* o = e.CreateObject("Box");
  o->SetPosition({0, 5, 0});
  o->SetActive(false);
  auto* rb = o->AddComponent<Rigidbody>();
  o->AddComponent<BoxCollider>();
  if (joinsKinematic) rb->SetIsKinematic(true);
  o->SetActive(true);
  if (!joinsKinematic) rb->SetIsKinematic(true);
  Run(0.5f);
  EXPECT_FLOAT_EQ(o->position().y, 5) << "held while kinematic";
  rb->SetIsKinematic(false);
  Run(0.5f);
  EXPECT_LT(o->position().y, 4);
  EXPECT_LT(rb->velocity().y, -4);
}

INSTANTIATE_TEST_SUITE_P(Bodies, KinematicJoin, ::testing::Bool());

}  // namespace
}  // namespace test
