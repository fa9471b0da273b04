// The test city: 2 000 static boxes, 100 moving meshes, particles and a dashboard
// of 200 UI widgets on top at 1280x720. Reports frames per second and draw calls of the drawn frame,
// and the cost of the headless culling pass on its own. Run under xvfb-run -a, or
// with no display at all (SDL's offscreen driver is picked then).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include "dashboard.h"
#include "drawn_frame.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/mesh_filter.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"

namespace {
using namespace engine;

// Builds one fixed city scene and steps it by a constant 1/60 s, so runs differ in speed and not
// in content. The constructor fills the scene. Step then moves the boxes, spheres and camera and
// runs one engine frame. One benchmark draws into a window kept for the whole process and waits
// for the GL after each frame; the other passes a null window and times the same steps without
// that wait. Both hand the renderer's statistics to the same reporting function after their timed
// loop.
struct City {
  // Members are destroyed in reverse order, so the engine, declared first, outlives the dashboard
  // that holds a reference to it.
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  RenderSystem* render = nullptr;
  GameObject* camera = nullptr;
  std::vector<GameObject*> movers;
  std::unique_ptr<bench::Dashboard> hud;
  double t = 0;

  explicit City(Window* window) {
    render = engine->AddSystem<RenderSystem>(*engine, window);
    // The fixed seed repeats the same heights and colours, but all props share this one sequence:
    // an extra draw anywhere changes every value after it.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0, 1);
    auto facade = std::make_shared<PixelImage>(16, 16, std::vector<uint8_t>(16 * 16 * 4));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // Columns and rows 0, 4, 8 and 12 form the light frame, which leaves 12 x 12 = 144 of the
        // 256 pixels as glass.
        const bool glass = (x % 4 != 0) && (y % 4 != 0);
        uint8_t* p = &facade->mutablePixels()[(y * 16 + x) * 4];
        p[0] = p[1] = glass ? 120 : 230;
        p[2] = glass ? 160 : 230;
        p[3] = 255;
      }
    facade->Touch();

    // Gives each prop a material of its own in a one-element list, so index 0 is valid on whatever
    // it returns.
    auto add = [&](const char* mesh, Vec3 pos, Vec3 scale, Color c) {
      GameObject* g = engine->CreateObject("prop");
      g->SetPosition(pos);
      g->SetLocalScale(scale);
      g->AddComponent<MeshFilter>()->mesh = mesh;
      Material m;
      m.color = c;
      g->AddComponent<MeshRenderer>()->sharedMaterials = {m};
      return g;
    };
    add("plane", {0, 0, 0}, {80, 1, 60}, {0.3f, 0.32f, 0.3f, 1});
    // 50 x 40 blocks, 12 m apart: the 2 000 static buildings.
    for (int i = 0; i < 50; ++i)
      for (int j = 0; j < 40; ++j) {
        // Heights run from 5 to 40 m. Placing the centre at h / 2 stands a centred unit box on the
        // ground.
        const float h = 5 + 35 * u(rng);
        const float grey = 0.5f + 0.4f * u(rng);
        GameObject* b =
            add("box", {(i - 25) * 12.f, h / 2, (j - 20) * 12.f}, {8, h, 8}, {grey, grey, grey * 0.95f, 1});
        // Four of the 40 values of j match for each i, so 200 buildings share this one image.
        if ((i + j) % 10 == 0) b->GetComponent<MeshRenderer>()->sharedMaterials[0].mainTexture = facade;
      }
    // 100 moving meshes along the streets.
    for (int k = 0; k < 100; ++k)
      movers.push_back(add(k % 2 ? "sphere" : "box", {(k % 50 - 25) * 12.f + 6, 1, (k / 50 * 2 - 1) * 6.f},
                           {2, 1.5f, 4}, {u(rng), u(rng), u(rng), 1}));
    auto* fx = engine->CreateObject("smoke");
    fx->SetPosition({0, 2, 30});
    fx->SetRotation(Quaternion::Euler(-90, 0, 0));
    auto* ps = fx->AddComponent<ParticleSystem>();
    // 60 a second living 3 s each levels off at about 180 live particles, after some 180 steps.
    ps->rateOverTime = 60;
    ps->startLifetime = 3;
    ps->startSpeed = 3;
    ps->fadeOut = true;

    auto* sun = engine->CreateObject("Sun");
    sun->SetRotation(Quaternion::Euler(50, -30, 0));
    sun->AddComponent<Light>();
    RenderSettings::Get().fog = true;
    RenderSettings::Get().fogStartDistance = 150;
    RenderSettings::Get().fogEndDistance = 400;

    camera = engine->CreateObject("Camera");
    camera->SetPosition({6, 12, -260});
    camera->SetRotation(Quaternion::Euler(8, 0, 0));
    auto* cam = camera->AddComponent<Camera>();
    // Matches the fog's end distance, so geometry is fully fogged where it is cut off. From z =
    // -260 the view ends near z = 140, while the buildings reach z = 228, so the farthest rows
    // stay out of range.
    cam->farClipPlane = 400;

    // The UI on top: a dashboard of 200 widgets drawn through the overlay hook.
    hud = std::make_unique<bench::Dashboard>(*engine, 1280, 720);
    // The callback keeps `this`, so a City must stay where it was constructed. Adding the returned
    // count makes draw_calls include the UI.
    render->AddOverlay([this](int w, int h) { render->AddDrawCalls(hud->ui->DrawOverlay(w, h)); });
  }

  void Step() {
    t += 1.0 / 60;
    for (size_t k = 0; k < movers.size(); ++k) {
      Vec3 p = movers[k]->position();
      // Adding 300 keeps fmod's argument positive, and x wraps within -300 to 300: for k = 0,
      // 299.9 becomes 600.4, then 0.4, then -299.6. Speed rises with k, so the movers drift apart.
      p.x = float(std::fmod(p.x + 300 + 0.5 + k * 0.002, 600.0) - 300);
      movers[k]->SetPosition(p);
    }
    camera->SetPosition({6 + 10 * float(std::sin(t * 0.5)), 12, -260});
    engine->Frame(1.f / 60);
  }
};

// The benchmark library may call a benchmark several times, and the static makes them share one
// window. A failed creation is remembered as null too and not retried.
Window* SharedWindow() {
  static Window* window = [] {
    const char* display = std::getenv("DISPLAY");
    // Has to run before the window is created, when SDL picks its driver. The final 0 keeps a
    // driver already set in the environment.
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.resizable = false;
    // With vsync on, the frame rate would be capped by the display.
    o.vsync = false;
    Window* w = Window::Create(o).release();
    if (w) std::printf("GL_RENDERER: %s\nGL_VERSION: %s\n", w->glRenderer().c_str(), w->glVersion().c_str());
    return w;
  }();
  return window;
}

void ReportStats(benchmark::State& state, const RenderStats& s) {
  // Divided by wall time where UseRealTime is set, otherwise by CPU time, so the two benchmarks'
  // rates are not directly comparable. The other counters describe a single frame.
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["visible"] = s.visibleRenderers;
  state.counters["triangles"] = s.triangles;
  state.counters["indexed"] = s.indexedRenderers;
}

void BM_CityFrame1280x720(benchmark::State& state) {
  Window* window = SharedWindow();
  if (!window) {
    state.SkipWithError("no display or GL 3.3 context");
    return;
  }
  Log::SetEcho(false);
  City city(window);
  for (int i = 0; i < 10; ++i) city.Step();  // uploads and caches settle
  // Read after the warm-up, so building the scene and first uploads are left out.
  const double cpu0 = bench::ProcessCpuSeconds();
  for (auto _ : state) {
    city.Step();
    glFinish();  // count the rasteriser's work, not just its queue
  }
  state.counters["cpu_ms_all_threads"] =
      (bench::ProcessCpuSeconds() - cpu0) * 1e3 / double(std::max<int64_t>(1, state.iterations()));
  // A copy taken before the two helpers below, which step the city further with extra measuring
  // switched on and so change the live statistics.
  const RenderStats s = city.render->stats();
  ReportStats(state, s);
  state.counters["shadow_ms"] = bench::ShadowPassMilliseconds(*city.render, [&] { city.Step(); });
  state.counters["shadow_casters"] = s.shadowCasters;
  state.counters["shaded_per_pixel"] = bench::ShadedPerPixel(*city.render, [&] { city.Step(); });
}
BENCHMARK(BM_CityFrame1280x720)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

void BM_CityCullHeadless(benchmark::State& state) {
  Log::SetEcho(false);
  City city(nullptr);
  for (auto _ : state) city.Step();
  ReportStats(state, city.render->stats());
}
BENCHMARK(BM_CityCullHeadless)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
