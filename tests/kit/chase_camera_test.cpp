// The chase camera follows its target smoothly, stops short of walls, stays put when switched
// off and cycles through its views.
#include "kit/chase_camera.h"

#include "bike_fixture.h"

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
