// What the render system keeps between frames (records of still renderers in a culling tree)
// must follow every change to a renderer in the very next frame.
#include <gtest/gtest.h>

#include "engine/render/screen.h"
#include "scene_fixture.h"

namespace {
using namespace engine;
using test::SceneFixture;

// A street of still boxes off to the side, enough for the tree, and one box in view.
class StillScene : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    for (int i = 0; i < 200; ++i) Box({300.f + float(i % 20) * 3, 0, float(i / 20) * 3}, 0, "still");
    target = Box({0, 0, 20}, 0, "target");
    Step(40);  // long enough standing still to be put in the tree
    ASSERT_GT(render->stats().indexedRenderers, 200);
    ASSERT_TRUE(R(target)->isVisible());
  }
  GameObject* target = nullptr;
};

TEST_F(StillScene, MovingOutAndBackIsSeenNextFrame) {
  target->SetPosition({0, 0, -20});
  Step();
  EXPECT_FALSE(R(target)->isVisible());
  EXPECT_EQ(P(target)->becameInvisible, 1);
  target->SetPosition({0, 0, 20});
  Step();
  EXPECT_TRUE(R(target)->isVisible());
  // And one of the street's boxes brought in front of the camera.
  GameObject* far = engine.Find("still");
  ASSERT_NE(far, nullptr);
  ASSERT_FALSE(R(far)->isVisible());
  far->SetPosition({2, 0, 20});
  Step();
  EXPECT_TRUE(R(far)->isVisible());
}

TEST_F(StillScene, SwitchingOffAndOn) {
  R(target)->SetEnabled(false);
  Step();
  EXPECT_FALSE(R(target)->isVisible());
  R(target)->SetEnabled(true);
  Step();
  EXPECT_TRUE(R(target)->isVisible());
  target->SetActive(false);
  Step();
  EXPECT_FALSE(R(target)->isVisible());
  target->SetActive(true);
  Step();
  EXPECT_TRUE(R(target)->isVisible());
  EXPECT_EQ(P(target)->becameVisible, 3);
}

TEST_F(StillScene, ReparentedUnderAMovedParent) {
  auto* parent = engine.CreateObject("parent");
  parent->SetPosition({0, 0, -100});
  target->SetParent(parent, false);  // keeps its local pose: now behind the camera
  Step();
  EXPECT_FALSE(R(target)->isVisible());
  parent->SetPosition({0, 0, 0});
  Step();
  EXPECT_TRUE(R(target)->isVisible());
  auto* hidden = engine.CreateObject("hidden");
  hidden->SetActive(false);
  target->SetParent(hidden);
  Step();
  EXPECT_FALSE(R(target)->isVisible());
}

TEST_F(StillScene, MeshChangesGrowTheBox) {
  Screen::SetSize(100, 100);  // square view: at 20 m it spans about +-11 m sideways
  // A unit box off to the side: visible only once its mesh reaches into the view.
  GameObject* side = Box({14, 0, 20}, 0, "side");
  Step(40);
  ASSERT_FALSE(R(side)->isVisible());
  auto wide = std::make_shared<MeshData>(*Meshes::Box());
  for (Vec3& v : wide->vertices) v.x *= 8;
  wide->RecalculateBounds();
  side->GetComponent<MeshFilter>()->SetMesh(wide);
  Step();
  EXPECT_TRUE(R(side)->isVisible());
  // A move in the same frame as a new mesh: the box is made from the new mesh, not the one kept.
  side->GetComponent<MeshFilter>()->SetMesh(nullptr);
  side->SetPosition({15, 0, 20});
  Step();
  EXPECT_FALSE(R(side)->isVisible());
  side->GetComponent<MeshFilter>()->SetMesh(wide);
  side->SetPosition({14, 0, 20});
  Step();
  EXPECT_TRUE(R(side)->isVisible());
  // The filter going away leaves nothing to draw; a new one draws again.
  Destroy(side->GetComponent<MeshFilter>());
  Step();
  EXPECT_FALSE(R(side)->isVisible());
  side->AddComponent<MeshFilter>()->SetMesh(wide);
  Step();
  EXPECT_TRUE(R(side)->isVisible());
  side->GetComponent<MeshFilter>()->SetMesh(nullptr);  // back to the built-in "box"
  Step();
  EXPECT_FALSE(R(side)->isVisible());
  // A name written straight into the field is not announced: the turn of looks finds it
  // within a few frames (64 records a frame).
  side->GetComponent<MeshFilter>()->mesh = "plane";  // 10 x 10: reaches into view
  Step(int(render->stats().renderers) / 64 + 1);
  EXPECT_TRUE(R(side)->isVisible());
}

TEST_F(StillScene, LayerChangeMeetsTheCullingMaskNextFrame) {
  camera->cullingMask = ~(1u << 7);
  target->layer = 7;
  Step();
  EXPECT_FALSE(R(target)->isVisible());
  target->layer = 0;
  Step();
  EXPECT_TRUE(R(target)->isVisible());
}

// The tree prunes a subtree by the reach of the layers it holds: a still box that changes to a
// layer seen farther off, or back, is culled by its new layer in the very next frame.
TEST_F(StillScene, LayerChangeMeetsTheLayerDistanceNextFrame) {
  std::vector<float> d(32, 0.f);
  d[8] = 30;
  camera->SetLayerCullDistances(d);
  target->layer = 8;                 // so that no leaf near the cluster holds another layer
  std::vector<GameObject*> cluster;  // in front at 100 m, out of the reach of layer 8
  for (int i = 0; i < 40; ++i)
    cluster.push_back(Box({float(i % 8) - 4, float(i / 8) - 2, 100}, 8, "cluster"));
  Step(40);
  ASSERT_GT(render->stats().indexedRenderers, 240);
  ASSERT_FALSE(R(cluster[16])->isVisible());
  cluster[16]->layer = 0;  // on the cluster's edge away from the street: its leaf held only layer 8
  Step();
  EXPECT_TRUE(R(cluster[16])->isVisible());
  EXPECT_FALSE(R(cluster[17])->isVisible());
  cluster[16]->layer = 8;
  Step();
  EXPECT_FALSE(R(cluster[16])->isVisible());
}

TEST_F(StillScene, DestroyedStillRendererLeavesAndItsSlotIsReused) {
  const int before = render->stats().renderers;
  engine.Destroy(target);
  Step();
  EXPECT_EQ(render->stats().renderers, before - 1);
  EXPECT_EQ(render->stats().visibleRenderers, 0);
  GameObject* fresh = Box({0, 0, 20}, 0, "fresh");
  Step();
  EXPECT_TRUE(R(fresh)->isVisible());
  EXPECT_EQ(render->stats().renderers, before);
}

// Every renderer of an object follows its moves, the first made and the last, also once one of
// them is gone.
TEST_F(StillScene, EveryRendererOfAMovedObjectFollowsIt) {
  MeshRenderer* first = R(target);
  auto* second = target->AddComponent<MeshRenderer>();
  auto* third = target->AddComponent<MeshRenderer>();
  Step();
  ASSERT_TRUE(second->isVisible() && third->isVisible());
  target->SetPosition({0, 0, -20});
  Step();
  EXPECT_FALSE(first->isVisible() || second->isVisible() || third->isVisible());
  engine.Destroy(second);
  Step();
  target->SetPosition({0, 0, 20});
  Step();
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(third->isVisible());
  engine.Destroy(third);
  engine.Destroy(first);
  Step();
  EXPECT_EQ(render->stats().visibleRenderers, 0);
  target->SetPosition({0, 0, 22});
  Box({0, 0, 20}, 0, "fresh")->AddComponent<MeshRenderer>();  // slots freed above are taken again
  Step();
  EXPECT_EQ(render->stats().visibleRenderers, 2);
}

TEST(RenderCache, RenderersOutliveTheirRenderSystem) {
  Engine e;
  auto* rs = e.AddSystem<RenderSystem>(e);
  e.CreateObject("cam")->AddComponent<Camera>();
  auto* g = e.CreateObject("box");
  g->SetPosition({0, 0, 10});
  g->AddComponent<MeshFilter>();
  auto* r = g->AddComponent<MeshRenderer>();
  e.Frame(1.f / 60);
  EXPECT_TRUE(r->isVisible());
  e.RemoveSystem(rs);
  auto* again = e.AddSystem<RenderSystem>(e);  // takes the renderers on afresh
  e.Frame(1.f / 60);
  EXPECT_EQ(again->stats().renderers, 1);
  EXPECT_EQ(again->stats().visibleRenderers, 1);
}

}  // namespace

namespace {
using namespace engine;
using test::SceneFixture;

// The tree's walk sees exactly what testing every box against the camera sees, whichever way
// the camera looks and with per-layer distances.
TEST_F(SceneFixture, TreeCullingMatchesTestingEveryBox) {
  Screen::SetSize(160, 90);
  camera->farClipPlane = 150;
  std::vector<float> d(32, 0.f);
  d[3] = 60;
  camera->SetLayerCullDistances(d);
  std::vector<GameObject*> boxes;
  for (int x = -20; x < 20; ++x)
    for (int z = -20; z < 20; ++z)
      boxes.push_back(Box({x * 7.f, float((x * z) % 5), z * 7.f}, (x + z) % 4 == 0 ? 3 : 0));
  Step(40);
  ASSERT_GT(render->stats().indexedRenderers, 1500);
  for (float yaw : {0.f, 37.f, 90.f, 161.f, 250.f, 333.f}) {
    cameraObject->SetRotation(Quaternion::Euler(10, yaw, 0));
    Step();
    const Frustum f = Frustum::FromViewProjection(camera->viewProjectionMatrix());
    int expected = 0;
    for (GameObject* g : boxes) {
      Aabb b;
      ASSERT_TRUE(R(g)->GetWorldBounds(b.min, b.max));
      const bool want = f.Intersects(b) && DistanceToAabb(b, Vec3(0)) <= camera->CullDistanceFor(g->layer);
      expected += want;
      ASSERT_EQ(R(g)->isVisible(), want)
          << "yaw " << yaw << " box at " << g->position().x << ", " << g->position().z;
    }
    EXPECT_EQ(render->stats().visibleRenderers, expected) << "yaw " << yaw;
  }
}

}  // namespace
