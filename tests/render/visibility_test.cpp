// Headless culling and visibility: what cameras see decides isVisible and the callbacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/render/quality_settings.h"
#include "engine/render/screen.h"
#include "scene_fixture.h"
#include "temp_dir.h"

namespace test {
LS_DEFINE_COMPONENT(VisibilityProbe)

// Destroys its own object the moment it is first seen.
class DestroyWhenSeen : public engine::Component {
  LS_COMPONENT(DestroyWhenSeen)
 public:
  // The request comes in the middle of a frame, while callbacks are being delivered, so the object
  // has to last until they are done.
  void OnBecameVisible() override { engine::Destroy(gameObject()); }
  static void Describe(engine::TypeBuilder<DestroyWhenSeen>&) {}
};
LS_DEFINE_COMPONENT(DestroyWhenSeen)
}  // namespace test

namespace {
using namespace engine;
using test::SceneFixture;

struct CullCase {
  const char* what;
  Vec3 position;
  int layer;
  float layerDistance;  // for that layer; 0 = the camera's far plane
  bool visible;
};
void PrintTo(const CullCase& c, std::ostream* os) { *os << c.what; }

// SceneFixture already derives from ::testing::Test, so only the parameter half is added here;
// TestWithParam would bring in a second Test base.
class CullTable : public SceneFixture, public ::testing::WithParamInterface<CullCase> {};

TEST_P(CullTable, LayerDistanceFrustumAndFar) {
  const CullCase& c = GetParam();
  camera->farClipPlane = 500;
  // One slot for each layer index 0 to 31. A slot at 0 keeps the far plane, which is why the box
  // on layer 9 is seen at 150.
  std::vector<float> d(32, 0.f);
  d[c.layer] = c.layerDistance;
  camera->SetLayerCullDistances(d);
  auto* box = Box(c.position, c.layer);
  Step();
  EXPECT_EQ(R(box)->isVisible(), c.visible) << c.what;
  // First sight counts as a change, so a seen box has one callback after its first frame and an
  // unseen box has none.
  EXPECT_EQ(P(box)->becameVisible, c.visible ? 1 : 0) << c.what;
}

// The far plane is 500 here, so a box centred at 520 starts at 519.5 and is cut, even with a layer
// distance of 2000: the layer can shorten the range but not extend it. The box at 100.4 starts at
// 99.9, just inside 100.
INSTANTIATE_TEST_SUITE_P(
    Render, CullTable,
    ::testing::Values(CullCase{"in front, near", {0, 0, 10}, 0, 0, true},
                      CullCase{"behind the camera", {0, 0, -10}, 0, 0, false},
                      CullCase{"far off to the side", {200, 0, 10}, 0, 0, false},
                      CullCase{"beyond the far plane", {0, 0, 520}, 0, 0, false},
                      CullCase{"inside its layer distance", {0, 0, 90}, 8, 100, true},
                      CullCase{"beyond its layer distance", {0, 0, 150}, 8, 100, false},
                      CullCase{"other layers keep the far plane", {0, 0, 150}, 9, 0, true},
                      // The distance is to the nearest point of the box, not its centre.
                      CullCase{"box reaching into range", {0, 0, 100.4f}, 8, 100, true},
                      CullCase{"layer distance past the far plane", {0, 0, 520}, 8, 2000, false}));

TEST_F(SceneFixture, CallbacksFireOnceOnEachChange) {
  auto* box = Box({0, 0, 10});
  Step(3);
  EXPECT_EQ(P(box)->becameVisible, 1);
  box->SetPosition({0, 0, -10});
  Step(3);
  EXPECT_FALSE(R(box)->isVisible());
  EXPECT_EQ(P(box)->becameInvisible, 1);
  box->SetPosition({0, 0, 10});
  Step();
  // The probe's counters add up over the whole test: 1 from the first sight, 1 from the return.
  EXPECT_EQ(P(box)->becameVisible, 2);
  EXPECT_EQ(render->stats().visibleRenderers, 1);
  EXPECT_EQ(render->stats().drawCalls, 0);  // headless: nothing drawn
}

TEST_F(SceneFixture, CameraTurningAwayHidesEverything) {
  auto* a = Box({0, 0, 10}, 0, "a");
  auto* b = Box({2, 0, 30}, 0, "b");
  Step();
  // Both must be seen first, or the checks below would also pass for boxes that were never in
  // view.
  ASSERT_TRUE(R(a)->isVisible() && R(b)->isVisible());
  // Half a turn about Y points the camera along -Z and leaves both boxes behind it.
  cameraObject->SetRotation(Quaternion::Euler(0, 180, 0));
  Step();
  EXPECT_FALSE(R(a)->isVisible());
  EXPECT_FALSE(R(b)->isVisible());
  EXPECT_EQ(P(a)->becameInvisible + P(b)->becameInvisible, 2);
}

TEST_F(SceneFixture, RendererSwitchDecidesVisibility) {
  auto* box = Box({0, 0, 10});
  R(box)->SetEnabled(false);  // hidden before it was ever seen: no callbacks at all
  Step(2);
  EXPECT_FALSE(R(box)->isVisible());
  EXPECT_EQ(P(box)->becameVisible + P(box)->becameInvisible, 0);
  R(box)->SetEnabled(true);
  Step();
  EXPECT_TRUE(R(box)->isVisible());
  EXPECT_EQ(P(box)->becameVisible, 1);
  R(box)->SetEnabled(false);
  Step();
  EXPECT_FALSE(R(box)->isVisible());
  EXPECT_EQ(P(box)->becameInvisible, 1);  // the object's other components still hear it
}

TEST_F(SceneFixture, InactiveObjectsGoInvisibleSilentlyAndComeBack) {
  auto* box = Box({0, 0, 10});
  Step();
  // This switches off the probe along with the renderer, unlike SetEnabled on the renderer alone,
  // where the probe still hears the change.
  box->SetActive(false);
  Step();
  EXPECT_FALSE(R(box)->isVisible());
  EXPECT_EQ(P(box)->becameInvisible, 0);  // switched-off components get no callbacks
  box->SetActive(true);
  Step();
  EXPECT_TRUE(R(box)->isVisible());
  // The silent spell still ended the first sighting, so coming back is a new one.
  EXPECT_EQ(P(box)->becameVisible, 2);
}

TEST_F(SceneFixture, CullingMaskAndSecondCamera) {
  auto* box = Box({0, 0, 10}, 5);
  // Clears bit 5 and leaves the rest set, so the camera skips just the box's layer.
  camera->cullingMask = ~(1u << 5);
  Step();
  EXPECT_FALSE(R(box)->isVisible());
  // Any camera seeing it is enough.
  auto* other = engine.CreateObject("Other");
  // From z = 40 looking along -Z, the box at z = 10 is 30 ahead. This camera keeps its default
  // mask, so layer 5 is not shut out.
  other->SetPosition({0, 0, 40});
  other->SetRotation(Quaternion::Euler(0, 180, 0));
  other->AddComponent<Camera>();
  Step();
  EXPECT_TRUE(R(box)->isVisible());
  other->GetComponent<Camera>()->SetEnabled(false);
  Step();
  EXPECT_FALSE(R(box)->isVisible());
}

TEST_F(SceneFixture, NoCameraNothingVisible) {
  auto* box = Box({0, 0, 10});
  // One frame with the camera in place, so that there is a visible state to lose.
  Step();
  engine.Destroy(cameraObject);
  Step(2);
  EXPECT_FALSE(R(box)->isVisible());
  EXPECT_EQ(P(box)->becameInvisible, 1);
}

TEST_F(SceneFixture, QualityLevelScalesDrawDistance) {
  camera->farClipPlane = 1000;
  auto* box = Box({0, 0, 600});
  // The far plane of 1000 shrinks to 500 in effect, short of the box, whose near side is at 599.5.
  QualitySettings::SetQualityLevel(1);  // half the distance
  Step();
  EXPECT_FALSE(R(box)->isVisible());
  QualitySettings::SetQualityLevel(4);
  Step();
  EXPECT_TRUE(R(box)->isVisible());
}

TEST_F(SceneFixture, DestroyedWhileVisibleAndCallbackThatDestroys) {
  auto* a = Box({0, 0, 10}, 0, "a");
  auto* b = Box({1, 0, 10}, 0, "b");
  // A Ref can be tested after its object is gone; a raw pointer like a or b would dangle.
  Ref<GameObject> c = Box({-1, 0, 10}, 0, "c");
  c->AddComponent<test::DestroyWhenSeen>();
  Step();
  EXPECT_FALSE(c);  // destroyed at the end of the frame it was seen in
  engine.Destroy(a);
  Step();
  EXPECT_TRUE(R(b)->isVisible());
  EXPECT_EQ(render->stats().renderers, 1);
}

TEST_F(SceneFixture, CameraProjectsAndUnprojects) {
  Screen::SetSize(1280, 720);
  cameraObject->SetPosition({1, 2, 3});
  cameraObject->SetRotation(Quaternion::Euler(10, 30, 0));
  // A point straight ahead lands in the middle of the screen, 1280 / 2 by 720 / 2, however the
  // camera is turned, and its z is the distance in world units.
  const Vec3 ahead = cameraObject->position() + cameraObject->forward() * 20.f;
  Vec3 s = camera->WorldToScreenPoint(ahead);
  EXPECT_NEAR(s.x, 640, 1e-2);
  EXPECT_NEAR(s.y, 360, 1e-2);
  EXPECT_NEAR(s.z, 20, 1e-3);
  // Right of the camera lands right of the centre; up lands above.
  EXPECT_GT(camera->WorldToScreenPoint(ahead + cameraObject->right()).x, 640);
  EXPECT_GT(camera->WorldToScreenPoint(ahead + cameraObject->up()).y, 360);
  const Vec3 p{4, 5, 40};
  // The z from the inner call carries the depth back; x and y alone would fix only a ray.
  const Vec3 back = camera->ScreenToWorldPoint(camera->WorldToScreenPoint(p));
  EXPECT_NEAR(glm::distance(back, p), 0, 1e-3);
  const Ray ray = camera->ScreenPointToRay({640, 360});
  EXPECT_NEAR(glm::dot(ray.direction, cameraObject->forward()), 1, 1e-4);
}

TEST_F(SceneFixture, MainCameraByTag) {
  EXPECT_EQ(Camera::main(), nullptr);
  cameraObject->tag = "MainCamera";
  EXPECT_EQ(Camera::main(), camera);
}

TEST(Render, MaterialsAreNamedAsInstancesOnce) {
  Engine e;
  auto* g = e.CreateObject("car");
  g->AddComponent<MeshFilter>();
  auto* r = g->AddComponent<MeshRenderer>();
  Material body;
  body.name = "CarBody";
  r->sharedMaterials = {body};
  EXPECT_EQ(r->sharedMaterials[0].ToString(), "CarBody (Material)");
  // The first call already makes the instances; the second must reuse them, or the name would gain
  // another "(Instance)".
  r->materials();
  EXPECT_EQ(r->materials()[0].ToString(), "CarBody (Instance) (Material)");
  r->sharedMaterials.clear();
  EXPECT_EQ(r->materials().size(), 1u);  // never empty
}

TEST(Render, HeadlessScreenshotFailsWithALogLine) {
  Engine e;
  auto* rs = e.AddSystem<RenderSystem>(e);
  EXPECT_TRUE(rs->headless());
  EXPECT_FALSE(Renderer::Screenshot("/tmp/never.png"));
  EXPECT_TRUE(Log::Contains("headless"));
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  EXPECT_FALSE(rs->ReadPixels(px, w, h));
}

TEST(Render, CameraFieldsLoadByName) {
  const TypeInfo& t = Camera::StaticType();
  Engine e;
  auto* cam = e.CreateObject("c")->AddComponent<Camera>();
  std::string error;
  // An integer and a double, and only two entries for 32 layers: index 2 is not given and must
  // read 0.
  Value::List d{Value(0), Value(50.0)};
  ASSERT_TRUE(t.field("layerCullDistances")->set(cam, Value(d), error)) << error;
  EXPECT_FLOAT_EQ(cam->layerCullDistances()[1], 50);
  EXPECT_FLOAT_EQ(cam->layerCullDistances()[2], 0);
  ASSERT_TRUE(t.field("clearFlags")->set(cam, Value(std::string("Depth")), error)) << error;
  EXPECT_EQ(cam->clearFlags, CameraClearFlags::Depth);
}

}  // namespace

namespace {
using namespace engine;

TEST(Render, BrokenTextureFileLogsOnceAndDrawsWithout) {
  const engine::testing::TempDir scratch;
  const auto path = scratch / "broken.png";
  {
    std::ofstream out(path, std::ios::binary);
    out << "not a png at all";
  }
  Log::Clear();
  EXPECT_EQ(Textures::Load(path), nullptr);
  // The same path again: still null, but the count below allows no second line.
  EXPECT_EQ(Textures::Load(path), nullptr);
  size_t lines = 0;
  for (const LogLine& l : Log::Lines()) lines += l.text.find("cannot decode") != std::string::npos;
  EXPECT_EQ(lines, 1u);
  EXPECT_EQ(Textures::Load("/no/such/texture.png"), nullptr);
  EXPECT_TRUE(Log::Contains("cannot open"));
  std::filesystem::remove(path);
}

}  // namespace

namespace {
using namespace engine;
using test::SceneFixture;

// World boxes are kept between frames: they must follow parents, mesh changes and new filters.
TEST_F(SceneFixture, CachedWorldBoxesFollowMovesAndMeshChanges) {
  auto* street = engine.CreateObject("Street");
  GameObject* box = Box({0, 0, 10});
  box->SetParent(street);
  Vec3 min, max;
  // An ASSERT inside leaves only this lambda, so the test goes on after a failed GetWorldBounds.
  auto expectBox = [&](Vec3 lo, Vec3 hi) {
    ASSERT_TRUE(R(box)->GetWorldBounds(min, max));
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(min[i], lo[i], 1e-4f);
      EXPECT_NEAR(max[i], hi[i], 1e-4f);
    }
  };
  Step();
  EXPECT_TRUE(R(box)->isVisible());
  expectBox({-0.5f, -0.5f, 9.5f}, {0.5f, 0.5f, 10.5f});
  // The child follows: 10 - 40 puts its centre at -30, so z runs from -30.5 to -29.5.
  street->SetPosition({0, 0, -40});  // behind the camera now
  Step();
  EXPECT_FALSE(R(box)->isVisible());
  expectBox({-0.5f, -0.5f, -30.5f}, {0.5f, 0.5f, -29.5f});
  street->SetPosition({0, 0, 0});
  // No Step comes before the next check, so the bounds must be fresh on request. The scale doubles
  // the box's offset too: centre 10 * 2 = 20, half size 1, hence 19 to 21.
  street->SetLocalScale({2, 2, 2});
  expectBox({-1, -1, 19}, {1, 1, 21});
  // Ten units scaled by 2 give 20, so z runs from 20 - 10 to 20 + 10, and y has no thickness.
  box->GetComponent<MeshFilter>()->mesh = "plane";  // 10 x 10, flat
  expectBox({-10, 0, 10}, {10, 0, 30});
  // Without a filter there is no mesh to bound, and the box kept from before must not be returned.
  Destroy(box->GetComponent<MeshFilter>());
  EXPECT_FALSE(R(box)->GetWorldBounds(min, max));
  box->AddComponent<MeshFilter>()->mesh = "box";
  expectBox({-1, -1, 19}, {1, 1, 21});
  Step();
  EXPECT_TRUE(R(box)->isVisible());
}

}  // namespace
