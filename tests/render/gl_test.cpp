// Drawing through a real GL context: under xvfb-run, or SDL's offscreen driver (EGL)
// when there is no display. Skips when neither gives a GL 3.3 context.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/core/log.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/system_info.h"
#include "engine/render/texture_cache.h"
#include "engine/render/window.h"
#include "scene_fixture.h"
#include "temp_dir.h"
#include "test_window.h"

namespace {
using namespace engine;

constexpr int kW = 160, kH = 120;

struct Rgba {
  int r, g, b, a;
};

class GlScene : public ::testing::Test {
 protected:
  void SetUp() override {
    window = test::TestWindow(kW, kH);
    if (!window) GTEST_SKIP() << "no display or GL 3.3 context here";
    RenderSettings::Reset();
    RenderSettings::Get().ambientLight = {1, 1, 1, 1};  // unlit look: colours come out as authored
    render = engine.AddSystem<RenderSystem>(engine, window);
    ASSERT_FALSE(render->headless());
    render->SetAutoSwap(false);
    auto* cam = engine.CreateObject("Camera");
    camera = cam->AddComponent<Camera>();
    camera->backgroundColor = {0, 0, 1, 1};
  }
  void TearDown() override { RenderSettings::Reset(); }

  GameObject* Box(Vec3 pos, Color color, Vec3 scale = Vec3(2)) {
    auto* g = engine.CreateObject("box");
    g->SetPosition(pos);
    g->SetLocalScale(scale);
    g->AddComponent<MeshFilter>();
    Material m;
    m.color = color;
    g->AddComponent<MeshRenderer>()->sharedMaterials = {m};
    return g;
  }
  // A grey plane `size` times the plane mesh, under a dim ambient light so shadows on it read dark.
  void ShadowGround(float size) {
    RenderSettings::Get().ambientLight = {0.3f, 0.3f, 0.3f, 1};
    auto* ground = engine.CreateObject("ground");
    ground->SetLocalScale({size, 1, size});
    ground->AddComponent<MeshFilter>()->mesh = "plane";
    Material grey;
    grey.color = {0.8f, 0.8f, 0.8f, 1};
    ground->AddComponent<MeshRenderer>()->sharedMaterials = {grey};
  }
  Rgba At(int x, int y) {  // y from the top
    size_t i = (size_t(y) * w + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }
  void Read() { ASSERT_TRUE(render->ReadPixels(pixels, w, h)); }
  static void ExpectNear(Rgba got, Rgba want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 1) << where;
    EXPECT_NEAR(got.g, want.g, 1) << where;
    EXPECT_NEAR(got.b, want.b, 1) << where;
  }

  Window* window = nullptr;
  Engine engine;
  RenderSystem* render = nullptr;
  Camera* camera = nullptr;
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
};

TEST_F(GlScene, BoxOnClearColour) {
  Box({0, 0, 5}, {1, 0, 0, 1});
  engine.Frame(1.f / 60);
  EXPECT_GE(render->stats().drawCalls, 1);
  Read();
  ASSERT_EQ(w, kW);
  ASSERT_EQ(h, kH);
  ExpectNear(At(w / 2, h / 2), {255, 0, 0, 255}, "centre");
  ExpectNear(At(2, 2), {0, 0, 255, 255}, "corner");
  EXPECT_FALSE(SystemInfo::graphicsDeviceName().empty());
}

// Two see-through objects of different meshes, one behind the other: the far one is blended
// first, whatever order their groups were met in.
TEST_F(GlScene, OverlappingTransparentMeshesBlendFarOneFirst) {
  camera->backgroundColor = {0, 0, 0, 1};
  Box({0, 0, 4}, {1, 0, 0, 0.5f});
  Box({0, 0, 8}, {0, 1, 0, 0.5f}, Vec3(6))->GetComponent<MeshFilter>()->mesh = "sphere";
  engine.Frame(1.f / 60);
  Read();
  // Green over black, then red over that: (0.5, 0.25, 0); the wrong order gives (0.25, 0.5, 0).
  ExpectNear(At(kW / 2, kH / 2), {128, 64, 0, 255}, "centre");
}

TEST_F(GlScene, OffCentreBoxLandsWhereTheCameraProjectsIt) {
  Box({1.5f, 0, 5}, {0, 1, 0, 1}, Vec3(0.5f));
  engine.Frame(1.f / 60);
  Read();
  const Vec3 s = camera->WorldToScreenPoint({1.5f, 0, 5});
  ExpectNear(At(int(s.x), h - 1 - int(s.y)), {0, 255, 0, 255}, "projected centre");
  ExpectNear(At(w - 1 - int(s.x), h - 1 - int(s.y)), {0, 0, 255, 255}, "mirror side");
}

TEST_F(GlScene, LightFogAndTexture) {
  auto* textured = Box({0, 0, 5}, {1, 1, 1, 1});
  Material& m = textured->GetComponent<MeshRenderer>()->sharedMaterials[0];
  m.mainTexture = std::make_shared<PixelImage>(2, 2, std::vector<uint8_t>(16, 0));
  auto tex = std::const_pointer_cast<PixelImage>(m.mainTexture);
  std::vector<uint8_t>& px = tex->mutablePixels();
  for (int i = 0; i < 4; ++i) px[i * 4 + 0] = px[i * 4 + 1] = 255, px[i * 4 + 3] = 255;
  tex->Touch();
  engine.Frame(1.f / 60);
  Read();
  ExpectNear(At(w / 2, h / 2), {255, 255, 0, 255}, "yellow texture");
  const size_t uploads = render->textures().uploads();
  engine.Frame(1.f / 60);
  EXPECT_EQ(render->textures().uploads(), uploads);  // cached while the version holds
  px[0] = 0;
  tex->Touch();
  engine.Frame(1.f / 60);
  EXPECT_EQ(render->textures().uploads(), uploads + 1);
  px[0] = 255;
  tex->Touch();

  // Thick linear fog ending before the box paints it the fog colour.
  RenderSettings::Get().fog = true;
  RenderSettings::Get().fogColor = {0, 1, 0, 1};
  RenderSettings::Get().fogStartDistance = 0;
  RenderSettings::Get().fogEndDistance = 1;
  Read();
  ExpectNear(At(w / 2, h / 2), {0, 255, 0, 255}, "fogged");
  RenderSettings::Get().fog = false;

  // No ambient, a light from behind the camera: the facing side is lit, full strength.
  RenderSettings::Get().ambientLight = {0, 0, 0, 1};
  auto* sun = engine.CreateObject("Sun");
  sun->AddComponent<Light>()->intensity = 1;
  sun->GetComponent<Light>()->color = {1, 1, 1, 1};
  Read();
  ExpectNear(At(w / 2, h / 2), {255, 255, 0, 255}, "lit face");
  sun->SetRotation(Quaternion::Euler(0, 180, 0));  // now shining at the camera
  Read();
  ExpectNear(At(w / 2, h / 2), {0, 0, 0, 255}, "unlit face");
}

// A box on a plane under a high sun travelling towards +x: the plane just past the box's
// +x side lies in its shadow while the same spot on the -x side stays lit, and a level
// without shadows lights both alike.
TEST_F(GlScene, SunShadowFallsBehindTheBox) {
  ShadowGround(3);
  Box({0, 1, 0}, {1, 0, 0, 1});
  auto* sun = engine.CreateObject("Sun");
  sun->SetRotation(Quaternion::Euler(60, 90, 0));
  sun->AddComponent<Light>()->color = {1, 1, 1, 1};
  camera->gameObject()->SetPosition({0, 10, -6});
  camera->gameObject()->SetRotation(Quaternion::Euler(59, 0, 0));

  auto ground_at = [&](float x) {
    const Vec3 v = camera->WorldToViewportPoint({x, 0, 0});
    return At(int(v.x * w), int((1 - v.y) * h));
  };
  struct Case {
    int level;
    bool shadowed;
  };
  for (const Case c : {Case{4, true}, Case{3, true}, Case{2, false}, Case{1, false}}) {
    SCOPED_TRACE(c.level);
    QualitySettings::SetQualityLevel(c.level);
    engine.Frame(1.f / 60);
    EXPECT_EQ(render->stats().shadowCasters > 0, c.shadowed);
    Read();
    const Rgba lit = ground_at(-1.6f), behind = ground_at(1.6f);
    EXPECT_GT(lit.r, 200);  // no speckles of self-shadowing on the lit side
    if (c.shadowed)
      EXPECT_LT(behind.r, lit.r * 6 / 10);
    else
      EXPECT_NEAR(behind.r, lit.r, 2);
  }
  QualitySettings::SetQualityLevel(QualitySettings::kHighest);
}

// The still casters' shadow map is kept between frames, yet every change shows in the next
// frame: a box in the culling tree switched off, on, moved (its shadow follows it as a moving
// caster and leaves no trace where it was), the sun turned, the camera gone far. Cases run in
// order, each on the scene the one before left.
TEST_F(GlScene, KeptShadowMapFollowsEveryChange) {
  ShadowGround(3);
  GameObject* box = Box({0, 1, 0}, {1, 0, 0, 1});
  for (int i = 0; i < 40; ++i) Box({400.f + float(i) * 3, 1, 0}, {1, 1, 1, 1});  // enough for the tree
  auto* sun = engine.CreateObject("Sun");
  sun->SetRotation(Quaternion::Euler(60, 90, 0));  // travelling towards +x
  sun->AddComponent<Light>()->color = {1, 1, 1, 1};
  GameObject* eye = camera->gameObject();
  eye->SetPosition({0, 10, -6});
  eye->SetRotation(Quaternion::Euler(59, 0, 0));
  for (int i = 0; i < 40; ++i) engine.Frame(1.f / 60);
  ASSERT_GT(render->stats().indexedRenderers, 40);

  // Whether the ground at x on the camera's axis lies in a shadow (lit ground reads about 237).
  auto shadedAt = [&](float x) {
    const Vec3 v = camera->WorldToViewportPoint({x, 0, 0});
    return At(int(v.x * w), int((1 - v.y) * h)).r < 150;
  };
  MeshRenderer* boxRenderer = box->GetComponent<MeshRenderer>();
  struct Case {
    const char* what;
    bool redrawn;      // the still map drawn again
    bool look;         // the ground by the box is in view
    bool left, right;  // shadow on the ground at x = -1.6 and x = +1.6
    std::function<void()> change;
  };
  const Case cases[] = {
      {"nothing changed", false, true, false, true, [] {}},
      {"box switched off", true, true, false, false, [&] { boxRenderer->SetEnabled(false); }},
      {"box switched on", true, true, false, true, [&] { boxRenderer->SetEnabled(true); }},
      {"box moved 3 m towards -x", true, true, true, false,
       [&] {
         box->SetPosition({-3, 1, 0});
       }},
      // Out of the tree and nowhere it stood before: only the moving casters are drawn again, and
      // the shadow leaves the spot it had the frame before.
      {"box moved on to +0.3 m", false, true, false, true,
       [&] {
         box->SetPosition({0.3f, 1, 0});
       }},
      {"box moved to -3 m again", false, true, true, false,
       [&] {
         box->SetPosition({-3, 1, 0});
       }},
      {"box moved back", true, true, false, true,
       [&] {
         box->SetPosition({0, 1, 0});
       }},
      {"nothing changed again", false, true, false, true, [] {}},
      {"sun turned towards -x", true, true, true, false,
       [&] { sun->SetRotation(Quaternion::Euler(60, -90, 0)); }},
      {"camera gone far", true, false, false, false,
       [&] {
         eye->SetPosition({0, 10, -300});
       }},
      {"camera back", true, true, true, false,
       [&] {
         eye->SetPosition({0, 10, -6});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    engine.Frame(1.f / 60);
    EXPECT_EQ(render->stats().stillShadowDrawn, c.redrawn);
    if (!c.look) continue;
    Read();
    EXPECT_EQ(shadedAt(-1.6f), c.left);
    EXPECT_EQ(shadedAt(1.6f), c.right);
  }
}

// The moving casters are drawn near the camera only, over a copy of the kept still map: a still
// caster farther off, outside that part yet inside the still map, must show each change while
// something moves. Seen from straight above with a wide lens; cases run in order.
TEST_F(GlScene, FarStillShadowFollowsChangesWhileSomethingMoves) {
  ShadowGround(30);
  GameObject* mover = Box({0, 3, 0}, {1, 0, 0, 1}, Vec3(6));
  GameObject* tower = Box({0, 4, -70}, {1, 1, 1, 1}, Vec3(8));
  for (int i = 0; i < 40; ++i) Box({400.f + float(i) * 3, 1, 0}, {1, 1, 1, 1});  // enough for the tree
  auto* sun = engine.CreateObject("Sun");
  sun->SetRotation(Quaternion::Euler(60, 90, 0));  // travelling towards +x
  sun->AddComponent<Light>()->color = {1, 1, 1, 1};
  GameObject* eye = camera->gameObject();
  eye->SetPosition({0, 80, 0});
  eye->SetRotation(Quaternion::Euler(90, 90, 0));  // looking down, world z across the picture
  camera->fieldOfView = 90;
  int frame = 0;
  auto step = [&] {
    mover->SetPosition({0.01f * float(++frame % 2), 3, 0});  // never still
    engine.Frame(1.f / 60);
  };
  for (int i = 0; i < 40; ++i) step();
  ASSERT_GT(render->stats().indexedRenderers, 40);

  // Whether the ground at (x, z) lies in a shadow.
  auto shadedAt = [&](float x, float z) {
    const Vec3 v = camera->WorldToViewportPoint({x, 0, z});
    return At(int(v.x * w), int((1 - v.y) * h)).r < 150;
  };
  MeshRenderer* towerRenderer = tower->GetComponent<MeshRenderer>();
  struct Case {
    const char* what;
    bool left, right;  // shadow on the ground at x = -6.5 and x = +6.5 beside the tower
    std::function<void()> change;
  };
  const Case cases[] = {
      {"as it stands", false, true, [] {}},
      {"tower switched off", false, false, [&] { towerRenderer->SetEnabled(false); }},
      {"tower switched on", false, true, [&] { towerRenderer->SetEnabled(true); }},
      {"sun turned towards -x", true, false, [&] { sun->SetRotation(Quaternion::Euler(60, -90, 0)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    step();
    Read();
    EXPECT_EQ(shadedAt(-6.5f, -70), c.left);
    EXPECT_EQ(shadedAt(6.5f, -70), c.right);
    EXPECT_TRUE(shadedAt(c.left ? -5.f : 5.f, 0));  // the mover's own shadow, on the same side
  }
}

TEST_F(GlScene, OverlayRunsAfterThe3DPass) {
  Box({0, 0, 5}, {1, 0, 0, 1});
  int calls = 0, seenW = 0, seenH = 0;
  const int id = render->AddOverlay([&](int ow, int oh) {
    ++calls;
    seenW = ow;
    seenH = oh;
    // A green square in the bottom-left corner, over whatever the cameras drew.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 10, 10);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    render->AddDrawCalls(1);
  });
  engine.Frame(1.f / 60);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seenW, kW);
  EXPECT_EQ(seenH, kH);
  const int drawCalls = render->stats().drawCalls;
  EXPECT_GE(drawCalls, 2);
  Read();
  ExpectNear(At(3, h - 3), {0, 255, 0, 255}, "overlay square");
  ExpectNear(At(w / 2, h / 2), {255, 0, 0, 255}, "scene under it");
  render->RemoveOverlay(id);
  engine.Frame(1.f / 60);
  EXPECT_EQ(calls, 2);  // the Read above drew once more; nothing since removal
}

TEST_F(GlScene, CameraIntoRenderTexture) {
  auto target = std::make_shared<RenderTexture>(32, 16);
  auto* mini = engine.CreateObject("Minimap")->AddComponent<Camera>();
  mini->targetTexture = target;
  mini->backgroundColor = {1, 0, 1, 1};
  mini->cullingMask = 0;  // draws only its clear colour
  Box({0, 0, 5}, {1, 0, 0, 1});
  engine.Frame(1.f / 60);
  ASSERT_NE(target->textureId(), 0u);
  std::vector<uint8_t> texels(32 * 16 * 4);
  glBindTexture(GL_TEXTURE_2D, target->textureId());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  EXPECT_NEAR(texels[0], 255, 1);
  EXPECT_NEAR(texels[1], 0, 1);
  EXPECT_NEAR(texels[2], 255, 1);
  Read();  // the screen camera is unaffected
  ExpectNear(At(w / 2, h / 2), {255, 0, 0, 255}, "screen");
}

TEST_F(GlScene, ParticlesDrawOneCallForAll) {
  for (int i = 0; i < 3; ++i) {
    auto* fx = engine.CreateObject("fx");
    fx->SetPosition({float(i) - 1, 0, 6});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->startColor = {1, 1, 1, 1};
    ps->shape = ParticleShape::Point;
    ps->startSpeed = 0;
    ps->Emit(4);
  }
  engine.Frame(1.f / 60);
  EXPECT_EQ(render->stats().particles, 12);
  EXPECT_EQ(render->stats().drawCalls, 1);
  Read();
  const Rgba c = At(w / 2, h / 2);
  EXPECT_GT(c.r, 200);  // white particle over the blue clear colour
}

TEST_F(GlScene, ScreenshotWritesAPng) {
  Box({0, 0, 5}, {1, 0, 0, 1});
  engine.Frame(1.f / 60);
  const engine::testing::TempDir scratch;
  const auto path = scratch / "shot.png";
  ASSERT_TRUE(Renderer::Screenshot(path));
  Textures::ClearCache();
  auto image = Textures::Load(path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width(), kW);
  EXPECT_EQ(image->height(), kH);
  const uint8_t* centre = &image->pixels()[(size_t(kH / 2) * kW + kW / 2) * 4];
  EXPECT_NEAR(centre[0], 255, 1);
  EXPECT_NEAR(centre[2], 0, 1);
  std::filesystem::remove(path);
  EXPECT_FALSE(render->Screenshot("/nonexistent-folder/shot.png"));
  EXPECT_TRUE(Log::Contains("cannot write screenshot"));
}

TEST_F(GlScene, ManyBoxesFewDrawCalls) {
  for (int i = 0; i < 500; ++i)
    Box({float(i % 25) - 12, float(i / 25) - 10, 40}, {float(i % 3) / 2, 0.5f, 0.5f, 1}, Vec3(0.5f));
  engine.Frame(1.f / 60);
  EXPECT_GT(render->stats().visibleRenderers, 400);
  EXPECT_EQ(render->stats().drawCalls, 1);  // one mesh, no texture: one instanced draw
}

// Drawn front to back, fragments hidden behind what was drawn already fail the depth test
// before they are shaded, so the fragments shaded come to about the pixels covered. Each scene
// has one that grouping by mesh alone, or by nearest point alone, draws too early.
TEST_F(GlScene, HiddenFragmentsAreNotShaded) {
  const std::vector<std::pair<const char*, std::function<void()>>> scenes = {
      {"one mesh near and far, another between them",
       [&] {
         Box({-3, 2, 6}, {1, 0, 0, 1}, Vec3(0.5f));       // near, off to the side
         Box({0, 0, 60}, {0, 1, 0, 1}, Vec3(40, 40, 1));  // far wall, same mesh
         Box({0, 0, 20}, {1, 1, 1, 1}, Vec3(8))->GetComponent<MeshFilter>()->mesh = "sphere";
       }},
      {"ground nearer than the building standing on it",
       [&] {
         Box({0, -2, 30}, {0, 1, 0, 1}, Vec3(200, 0.1f, 60));  // ground
         Box({0, 3, 12}, {1, 1, 1, 1}, Vec3(8, 10, 2))->GetComponent<MeshFilter>()->mesh = "sphere";
       }},
  };
  for (const auto& [name, build] : scenes) {
    for (MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) engine.DestroyImmediate(r->gameObject());
    build();
    render->CountShadedFragments(true);
    engine.Frame(1.f / 60);
    const long long shaded = render->stats().shadedFragments;
    Read();
    int covered = 0, white = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Rgba p = At(x, y);
        covered += p.b < 128 || p.r > 128;  // anything but the blue background
        white += p.r > 128 && p.g > 128;
      }
    ASSERT_GT(white, w * h / 20) << name;  // the white one hides a good part of another
    EXPECT_LE(shaded, covered + covered / 50) << name;
  }
}

// The one program builder: a good pair links, a broken stage gives 0 and a log line
// that names the program and the stage.
TEST_F(GlScene, CompileProgramNamesTheBrokenStage) {
  const char* vs = "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n";
  const char* fs = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
  const unsigned ok = CompileProgram(vs, fs, "Probe");
  EXPECT_NE(ok, 0u);
  glDeleteProgram(ok);
  Log::SetEcho(false);
  EXPECT_EQ(CompileProgram(vs, "#version 330 core\nvoid main() { nonsense; }\n", "Probe"), 0u);
  Log::SetEcho(true);
  EXPECT_TRUE(Log::Contains("Probe: fragment shader does not compile"));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Sampling is per use: asking for clamped edges changes the parameters, not the pixels.
TEST_F(GlScene, TextureCacheSamplingWithoutReupload) {
  TextureCache cache;
  const PixelImage image = PixelImage::Filled(2, 2, 0xFF8000FF);
  auto wrapOf = [](unsigned name) {
    GLint wrap = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    return wrap;
  };
  const unsigned tiled = cache.Get(image);
  ASSERT_NE(tiled, 0u);
  EXPECT_EQ(wrapOf(tiled), GL_REPEAT);
  const unsigned clamped = cache.Get(image, {.smooth = true, .repeat = false});
  EXPECT_EQ(clamped, tiled);
  EXPECT_EQ(wrapOf(clamped), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(cache.uploads(), 1u);
  EXPECT_EQ(cache.Get(PixelImage()), 0u);  // nothing to upload
}

}  // namespace
