// The chase camera follows its target smoothly, never ends inside a wall nor too close to the
// rider (it rises over them, or hides them where there is no room at all), stays put when
// switched off and cycles through its views.
#include "kit/chase_camera.h"

#include <algorithm>
#include <functional>

#include "bike_fixture.h"
#include "engine/physics/physics.h"

using namespace engine;

namespace test {
namespace {

class Chase : public BikeTest {
 protected:
  Chase() {
    target = e.CreateObject("Target");
    cam = e.CreateObject("Camera")->AddComponent<kit::ChaseCamera>();
    cam->SetTarget(target);
  }
  GameObject* Wall(Vec3 at, Vec3 size) {
    GameObject* w = e.CreateObject("Wall");
    w->layer = Layers::NameToLayer("Buildings");
    w->SetPosition(at);
    w->AddComponent<BoxCollider>()->SetSize(size);
    return w;
  }
  Vec3 Pivot() const { return target->position() + Vec3(0, cam->views[0].lookHeight, 0); }
  // What every frame must keep to: the camera's sphere in the open, and the rider either far
  // enough or out of sight. Returns how many frames the rider was hidden.
  int RunChecked(float seconds, const std::function<void(int)>& move = {}) {
    int hidden = 0;
    const LayerMask walls = LayerMask::GetMask({"Buildings"});
    for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
      if (move) move(i);
      e.Frame(0.02f);
      const Vec3 at = cam->gameObject()->position();
      EXPECT_TRUE(Physics::OverlapSphere(at, cam->probeRadius * 0.95f, walls).empty())
          << "inside a wall at frame " << i;
      if (cam->targetHidden())
        ++hidden;
      else
        EXPECT_GE(glm::length(at - Pivot()), cam->minDistance - 0.06f)
            << "in the rider's face at frame " << i;
    }
    return hidden;
  }
  GameObject* target;
  kit::ChaseCamera* cam;
};

TEST_F(Chase, FollowsFromBehindAndSmoothly) {
  Run(0.1f);
  const kit::ChaseView& v = cam->views[0];
  EXPECT_NEAR(cam->gameObject()->position().z, -v.distance, 0.01f);
  EXPECT_NEAR(cam->gameObject()->position().y, v.height, 0.01f);
  target->SetPosition({0, 0, 20});
  e.Frame(0.02f);
  float z = cam->gameObject()->position().z;
  EXPECT_GT(z, -v.distance);
  EXPECT_LT(z, 20 - v.distance - 1) << "eases in, no jump";
  Run(3);
  EXPECT_NEAR(cam->gameObject()->position().z, 20 - v.distance, 0.1f);
  EXPECT_GT(cam->gameObject()->forward().z, 0.8f) << "looks ahead";
}

TEST_F(Chase, StopsShortOfAWall) {
  GameObject* wall = e.CreateObject("Wall");
  wall->layer = Layers::NameToLayer("Buildings");
  wall->SetPosition({0, 2, -3});
  wall->AddComponent<BoxCollider>()->SetSize({20, 6, 0.5f});
  Run(0.5f);
  EXPECT_GT(cam->gameObject()->position().z, -2.75f) << "on the target's side of the wall";
}

// Backed up against a building, the view rises over the rider rather than into their back.
TEST_F(Chase, AWallRightBehindLiftsTheViewOverTheRider) {
  Run(0.5f);
  Wall({0, 3, -1.1f}, {20, 6, 0.5f});
  EXPECT_EQ(RunChecked(2), 0) << "there is room above";
  EXPECT_GT(cam->gameObject()->position().y, Pivot().y + 1) << "risen";
  EXPECT_GT(cam->gameObject()->position().z, -0.85f) << "on the rider's side of the wall";
}

// Steering along and then into a building: the wall sweeps across where the camera wants to be.
TEST_F(Chase, TurningAgainstABuildingNeverEndsInIt) {
  Wall({-5.6f, 5, 0}, {10, 10, 40});  // its face 0.6 m left of the rider
  Run(0.5f);
  RunChecked(3, [&](int i) {
    target->SetRotation(Quaternion::Euler(0, std::min(90.f, i * 3.f), 0));  // turns right, tail swings left
    target->SetPosition({0, 0, i * 0.05f});
  });
}

// A crash: the bike spins round, tumbles onto its nose and slides back at the camera.
TEST_F(Chase, ACrashNeverBringsTheRiderIntoTheLens) {
  Run(0.5f);
  EXPECT_EQ(RunChecked(2,
                       [&](int i) {
                         target->SetRotation(Quaternion::Euler(i % 20 < 10 ? 0.f : 90.f,
                                                               180.f * static_cast<float>(i % 2), 0));
                         target->SetPosition(target->position() + Vec3(0, 0, -0.25f));
                       }),
            0)
      << "no walls about: the camera keeps its distance instead of hiding anyone";
}

// Under a low roof with a wall behind there is no room at all: the rider is hidden, not filmed
// from inside, and comes back once the bike rides out.
TEST_F(Chase, NoRoomAtAllHidesTheRiderUntilThereIs) {
  Run(0.5f);
  Wall({0, 3, -1.1f}, {20, 6, 0.5f});
  Wall({0, 2.6f, 0}, {20, 0.4f, 6});
  EXPECT_GT(RunChecked(1), 0);
  EXPECT_TRUE(cam->targetHidden());
  RunChecked(3, [&](int) { target->SetPosition(target->position() + Vec3(0, 0, 0.2f)); });
  EXPECT_FALSE(cam->targetHidden());
  EXPECT_GT(glm::length(cam->gameObject()->position() - Pivot()), cam->minDistance);
}

TEST_F(Chase, SwitchedOffItStaysAndViewsCycle) {
  Run(0.1f);
  Vec3 at = cam->gameObject()->position();
  cam->SetEnabled(false);
  target->SetPosition({5, 0, 30});
  Run(1);
  EXPECT_EQ(cam->gameObject()->position(), at);
  cam->SetEnabled(true);
  ASSERT_GE(cam->views.size(), 3u);
  for (size_t i = 0; i < cam->views.size(); ++i) {
    EXPECT_EQ(cam->view, static_cast<int>(i));
    cam->NextView();
  }
  EXPECT_EQ(cam->view, 0);
}

}  // namespace
}  // namespace test
