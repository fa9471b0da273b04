// Loose props frozen until the rider knocks them, per-layer draw distances, quality from memory.
#include "engine/core/collision.h"
#include "engine/core/layers.h"
#include "engine/core/mesh_filter.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/wheel_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/system_info.h"
#include "game/scene/limit_render_distance.h"
#include "game/scene/quality_adjustment.h"
#include "game/scene/unfreeze_manager.h"
#include "ride_fixture.h"

using namespace engine;
using game::UnfreezeOnCollision;

namespace test {
namespace {

class Props : public Ride {
 protected:
  UnfreezeOnCollision* Prop(Vec3 at, GameObject* parent = nullptr) {
    GameObject* g = e->CreateObject("Cone", parent);
    g->SetPosition(at);
    g->AddComponent<MeshFilter>();
    g->AddComponent<MeshRenderer>();
    g->AddComponent<BoxCollider>();
    g->AddComponent<Rigidbody>();
    return g->AddComponent<UnfreezeOnCollision>();
  }
  // A box flung at the prop along +x, its object tagged `tag`.
  void Fling(UnfreezeOnCollision* p, const char* tag) {
    GameObject* g = e->CreateObject("Hitter");
    g->tag = tag;
    g->SetPosition(p->gameObject()->position() - Vec3(3, 0, 0));
    g->AddComponent<BoxCollider>();
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({12, 0, 0});
    for (int i = 0; i < 40; ++i) e->Frame(0.02f);
    e->Destroy(g);
  }
};

TEST_F(Props, FrozenUntilTheRiderKnocksThem) {
  UnfreezeOnCollision* p = Prop({0, 3, 0});
  Rigidbody* rb = p->SelfRigidbody.get();
  ASSERT_NE(rb, nullptr);
  EXPECT_FALSE(p->SelfRenderer->enabled()) << "hidden until its city shows it";
  EXPECT_FALSE(rb->useGravity());
  EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeAll);
  EXPECT_EQ(rb->solverIterations(), 1);
  Run(0.5f);
  EXPECT_NEAR(p->gameObject()->position().y, 3, 1e-3f) << "hangs in the air, frozen";

  Fling(p, "Traffic");
  EXPECT_FALSE(p->HasTriggered) << "only the rider sets props loose";
  EXPECT_NEAR(p->gameObject()->position().x, 0, 1e-3f);

  Fling(p, "Player_collider");
  EXPECT_TRUE(p->HasTriggered);
  EXPECT_EQ(rb->constraints(), RigidbodyConstraints::None);
  EXPECT_TRUE(rb->useGravity());
  EXPECT_EQ(rb->interpolation(), RigidbodyInterpolation::Interpolate);
  EXPECT_GT(glm::length(p->gameObject()->position() - Vec3(0, 3, 0)), 0.3f);

  // Switched off and on again: back where it stood, frozen.
  p->SetEnabled(false);
  p->SetEnabled(true);
  EXPECT_FALSE(p->HasTriggered);
  EXPECT_NEAR(glm::length(p->gameObject()->position() - Vec3(0, 3, 0)), 0, 1e-3f);
  EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeAll);
}

TEST_F(Props, UntouchedPropIsNotMovedByReenabling) {
  UnfreezeOnCollision* p = Prop({4, 1, 0});
  p->gameObject()->SetPosition({4, 2, 0});  // moved by the scene author
  p->SetEnabled(false);
  p->SetEnabled(true);
  EXPECT_NEAR(p->gameObject()->position().y, 2, 1e-4f);
}

TEST_F(Props, ManagerShowsItsListAndPopulatesFromActiveProps) {
  GameObject* root = e->CreateObject("Props");
  auto* m = root->AddComponent<game::UnfreezeManager>();
  EXPECT_EQ(game::UnfreezeManager::Instance.get(), m);
  UnfreezeOnCollision* a = Prop({0, 1, 0}, root);
  GameObject* off = e->CreateObject("Off", root);
  UnfreezeOnCollision* b = Prop({2, 1, 0}, off);
  off->SetActive(false);
  m->PopulateList();
  ASSERT_EQ(m->UnfreezeRigidbodies.size(), 1u);
  EXPECT_EQ(m->UnfreezeRigidbodies[0].get(), a);
  m->ShowAllPhysicalObjects();
  EXPECT_TRUE(a->SelfRenderer->enabled());
  EXPECT_FALSE(b->SelfRenderer->enabled());
  m->HideAllPhysicalObjects();
  EXPECT_FALSE(a->SelfRenderer->enabled());
}

TEST_F(Props, OffScreenUntouchedPropsLeaveThePhysicsWorld) {
  UnfreezeOnCollision* p = Prop({0, 1, 0});
  p->OnBecameInvisible();
  EXPECT_TRUE(p->SelfRigidbody->isKinematic());
  EXPECT_FALSE(p->SelfCollider->enabled());
  EXPECT_FALSE(p->SelfRigidbody->detectCollisions());
  p->OnBecameVisible();
  EXPECT_FALSE(p->SelfRigidbody->isKinematic());
  EXPECT_TRUE(p->SelfCollider->enabled());
  EXPECT_TRUE(p->SelfRigidbody->detectCollisions());
}

// The shipped bike ridden into the town's cones at 24 km/h: the frame meets them below the
// rider's box, every one comes loose, and a 3 kg cone does not stop a 240 kg bike.
TEST_F(Ride, TheBikeKnocksPropsLoose) {
  Load();
  Run(3.5f);
  ASSERT_TRUE(gm->Player && gm->PropsLowPolyCity);
  Rigidbody* body = gm->Player->GetComponent<Rigidbody>();
  int cones = 0;
  for (auto& p : gm->PropsLowPolyCity->UnfreezeRigidbodies) {
    GameObject* prop = p->gameObject();
    if (prop->name.rfind("Cone", 0) != 0 || cones == 3) continue;
    const Vec3 base = prop->position() - Vec3(0, prop->localScale().y, 0);
    // Along the pavement: level ground behind, nothing between the bike and the cone.
    Vec3 dir(0);
    for (Vec3 d : {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)}) {
      RaycastHit ahead, down;
      const Vec3 from = base - d * 2.5f + Vec3(0, 0.6f, 0);
      if (Physics::Raycast(from, d, ahead, 3) && ahead.collider == p->SelfCollider.get() &&
          Physics::Raycast(from, Vec3(0, -1, 0), down, 1) && std::abs(down.point.y - base.y) < 0.05f)
        dir = d;
    }
    if (dir == Vec3(0)) continue;
    ++cones;
    gm->Player->SetPositionAndRotation(base - dir * 2.5f, Quaternion::LookRotation(dir));
    body->SetVelocity(dir * (24 / 3.6f));
    body->SetAngularVelocity(Vec3(0));
    auto speed = [&] { return glm::dot(body->velocity(), dir) * 3.6f; };
    float before = speed();
    for (int f = 0; f < 40 && !p->HasTriggered; ++f) {
      before = speed();
      e->Frame(1.f / 60);
    }
    EXPECT_TRUE(p->HasTriggered) << prop->name;
    EXPECT_GT(speed(), before * 0.9f) << prop->name << ": the bike rides on through the contact";
    RunFrames(*e, 0.1f);
    EXPECT_GT(glm::length(prop->position() - p->SpawnPosition), 0.2f) << prop->name << " knocked away";
  }
  EXPECT_EQ(cones, 3);
}

// The wheels are rays: set down with its front wheel on a crate, the bike knocks it loose
// through the wheel before any of its colliders gets there.
TEST_F(Ride, AWheelOnAPropKnocksItLoose) {
  Load();
  Run(3.5f);
  ASSERT_TRUE(gm->Player && gm->PropsLowPolyCity);
  UnfreezeOnCollision* crate = nullptr;
  for (auto& p : gm->PropsLowPolyCity->UnfreezeRigidbodies)
    if (p->gameObject()->name.rfind("Crate", 0) == 0) crate = p.get();
  ASSERT_NE(crate, nullptr);
  GameObject* prop = crate->gameObject();
  const Vec3 top = prop->position() + Vec3(0, prop->localScale().y * 0.5f, 0);
  const Vec3 frontWheel = gm->bikeScript->frontWheel->gameObject()->localPosition();
  gm->Player->SetPositionAndRotation(top - Vec3(0, 0, frontWheel.z) + Vec3(0, 0.05f, 0), Quat(1, 0, 0, 0));
  Rigidbody* body = gm->Player->GetComponent<Rigidbody>();
  body->SetVelocity(Vec3(0));
  body->SetAngularVelocity(Vec3(0));
  for (int f = 0; f < 6 && !crate->HasTriggered; ++f) e->Frame(1.f / 60);
  EXPECT_TRUE(crate->HasTriggered);
}

TEST_F(Ride, RenderDistancePerLayer) {
  GameObject* g = e->CreateObject("Cam");
  g->SetActive(false);
  auto* cam = g->AddComponent<Camera>();
  auto* limit = g->AddComponent<game::LimitRenderDistance>();
  limit->RenderLimitData = {{"Props", 50}, {"NoSuchLayer", 10}, {"Buildings", 300}, {"Props", 80}};
  g->SetActive(true);
  EXPECT_FLOAT_EQ(cam->layerCullDistances()[static_cast<size_t>(Layers::NameToLayer("Props"))], 80)
      << "the later entry wins";
  EXPECT_FLOAT_EQ(cam->layerCullDistances()[static_cast<size_t>(Layers::NameToLayer("Buildings"))], 300);
  EXPECT_FLOAT_EQ(cam->layerCullDistances()[0], 0);

  GameObject* bare = e->CreateObject("NoCamera");
  bare->AddComponent<game::LimitRenderDistance>();
  EXPECT_TRUE(Log::Contains("LimitRenderDistance was not attached to a camera!"));
}

TEST_F(Ride, QualityFromMemoryOnTheFirstRunOnly) {
  struct Case {
    int mb, level;
  } cases[] = {{1024, 1}, {2048, 1}, {2049, 2}, {4096, 2}, {8192, 3}, {8193, 4}};
  for (const Case& c : cases) {
    Prefs::DeleteKey("Start");
    QualitySettings::SetQualityLevel(4);
    SystemInfo::SetSystemMemorySize(c.mb);
    GameObject* g = e->CreateObject("Quality");
    auto* q = g->AddComponent<game::QualityAdjustment>();
    e->Frame(1.f / 60);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level) << c.mb << " MB";
    EXPECT_EQ(Prefs::GetInt("Start"), 1);
    EXPECT_EQ(q->LevelFor(c.mb), c.level);
    e->Destroy(g);
  }
  // Already chosen: a later start changes nothing, whatever the device.
  QualitySettings::SetQualityLevel(2);
  SystemInfo::SetSystemMemorySize(100000);
  e->CreateObject("Quality")->AddComponent<game::QualityAdjustment>();
  e->Frame(1.f / 60);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  SystemInfo::SetSystemMemorySize(0);
  QualitySettings::SetQualityLevel(4);
}

TEST_F(Ride, CityPropsAreShownWhenTheCityGoesOn) {
  Load();
  Run(1.2f);
  ASSERT_TRUE(gm->PropsLowPolyCity);
  ASSERT_FALSE(gm->PropsLowPolyCity->UnfreezeRigidbodies.empty());
  for (auto& p : gm->PropsLowPolyCity->UnfreezeRigidbodies) EXPECT_TRUE(p->SelfRenderer->enabled());
  gm->SelectCity(1);
  ASSERT_TRUE(gm->PropsMegaCity);
  for (auto& p : gm->PropsMegaCity->UnfreezeRigidbodies) EXPECT_TRUE(p->SelfRenderer->enabled());
}

}  // namespace
}  // namespace test
