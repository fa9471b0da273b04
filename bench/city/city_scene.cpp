/*
 * Builds an engine around the city preview scene and poses its main camera for benchmarks and
 * pictures. The constructor sets up host, engine and systems; Load must then return true before a
 * view is chosen, because the views use the spawn point, the camera and the city's plan directly.
 * One window serves every preview and outlives them. AboveView also changes the haze, so it
 * belongs after the other views.
 */
#include "city_scene.h"

#include <cstdio>
#include <cstdlib>

#include "city_fixture.h"
#include "engine/core/log.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_types.h"
#include "game/city/city_export.h"
#include "game/city/city_plan.h"

namespace bench_city {

std::filesystem::path ContentRoot() { return std::filesystem::path(LANESPLIT_SOURCE_DIR) / "content"; }

// The first call creates the window and release() gives up ownership, so it lasts until the
// process ends. A failed creation is kept too: later calls return the same nullptr without another
// try.
engine::Window* SharedWindow() {
  static engine::Window* window = [] {
    const char* display = std::getenv("DISPLAY");
    // The final 0 keeps a video driver already chosen in the environment.
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.resizable = false;
    o.vsync = false;
    engine::Window* w = engine::Window::Create(o).release();
    if (w) std::printf("GL_RENDERER: %s\n", w->glRenderer().c_str());
    return w;
  }();
  return window;
}

Preview::Preview(engine::Window* window, const std::filesystem::path& dataFolder) {
  engine::RegisterPhysicsTypes();
  engine::RegisterRenderTypes();
  game::RegisterCityTypes();
  city_test::RegisterStandIns();
  engine::DesktopHostConfig config;
  config.dataFolder = dataFolder;
  host = std::make_unique<engine::DesktopHost>(config);
  engine::Host::SetCurrent(host.get());
  engine = std::make_unique<engine::Engine>();
  engine->SetContentRoot(ContentRoot());
  engine::PhysicsWorld::Get(*engine);
  engine::Navigation::Get(*engine);
  render = engine->AddSystem<engine::RenderSystem>(*engine, window);
}

Preview::~Preview() {
  // The engine goes first, while its host is still current and alive; the host member is destroyed
  // after this body.
  engine.reset();
  engine::Host::SetCurrent(nullptr);
}

bool Preview::Load(int n) {
  // The preview scene names the mega city; other cities swap the description before it wakes.
  engine->RegisterScene({0, "city preview", "scenes/city_preview.json", {}});
  if (!engine->LoadScene(0)) return false;
  if (n != 1) {
    engine::GameObject* city = engine->FindRoot("City");
    for (auto* c : city->children()) engine->DestroyImmediate(c);
    city->SetActive(false);
    engine->DestroyImmediate(city);
    auto* fresh = engine->CreateObject("City");
    // Inactive while it is filled in, so the generator wakes with its description and spawn name
    // already set.
    fresh->SetActive(false);
    auto* g = fresh->AddComponent<game::CityGenerator>();
    g->description = game::city::CityDescriptionPath(n);
    g->spawnPointName = "Bike Spawn";
    fresh->SetActive(true);
  }
  return generator() && generator()->generated();
}

game::CityGenerator* Preview::generator() const { return engine->FindObjectOfType<game::CityGenerator>(); }

void Preview::RiderView() {
  engine::GameObject* spawn = engine->Find("Bike Spawn");
  engine::GameObject* cam = engine->Find("Main Camera");
  const engine::Vec3 fwd = spawn->rotation() * engine::Vec3(0, 0, 1);
  cam->SetPosition(spawn->position() - fwd * 5.0f + engine::Vec3(0, 2.2f, 0));
  cam->SetRotation(spawn->rotation() * engine::Quaternion::Euler(8, 0, 0));
}

void Preview::EdgeView() {
  const auto* plan = generator()->plan();
  const engine::Vec3 spawn = engine->Find("Bike Spawn")->position();
  engine::Vec3 at(spawn.x, 0, plan->playMax.y - 24);
  engine::RaycastHit ground;
  // The ray starts at height 200 and reaches down to -200; if it hits nothing, the camera's ground
  // height stays 0.
  if (engine::PhysicsWorld::Get(*engine).Raycast(at + engine::Vec3(0, 200, 0), {0, -1, 0}, ground, 400,
                                                 engine::LayerMask::GetMask({"Road", "Default"}),
                                                 engine::QueryTriggerInteraction::Ignore))
    at.y = ground.point.y;
  engine::GameObject* cam = engine->Find("Main Camera");
  cam->SetPosition(at + engine::Vec3(0, 2.2f, 0));
  cam->SetRotation(engine::Quaternion::Euler(4, 18, 0));  // along the edge as well as at it
}

void Preview::AboveView() {
  const auto* plan = generator()->plan();
  const float across = plan->boundsMax.x - plan->boundsMin.x;
  engine::GameObject* cam = engine->Find("Main Camera");
  // Height grows with the city's width up to a cap: 400 across gives 220, while 600 would give 310
  // and is held at 260.
  const float h = std::min(260.f, across * 0.45f + 40);
  cam->SetPosition({plan->boundsMin.x * 0.8f, h, plan->boundsMin.z * 0.8f});
  cam->SetRotation(engine::Quaternion::Euler(40, 45, 0));
  cam->GetComponent<engine::Camera>()->farClipPlane = 3000;
  // From up here the street-level haze would hide the city.
  engine::RenderSettings::Get().fogStartDistance = 500;
  engine::RenderSettings::Get().fogEndDistance = 3000;
}

}  // namespace bench_city
