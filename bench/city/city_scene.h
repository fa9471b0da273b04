// The city preview scene (content/scenes/city_preview.json) for benchmarks and screenshots:
// an engine with physics, navigation and rendering, a data folder for the navigation cache,
// and camera poses from a rider's view and from above.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/host/desktop_host.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "game/city/city_generator.h"

namespace bench_city {

struct Preview {
  std::unique_ptr<engine::DesktopHost> host;
  std::unique_ptr<engine::Engine> engine;
  engine::RenderSystem* render = nullptr;

  // `dataFolder` holds the navigation cache; `city` picks the description (-1: as the scene file says).
  Preview(engine::Window* window, const std::filesystem::path& dataFolder);
  ~Preview();
  // Loads the preview scene with city `n`; false when it fails.
  bool Load(int n = 1);
  game::CityGenerator* generator() const;
  void RiderView();  // behind the spawn point, at a rider's eye height
  void AboveView();  // high over the city, looking down at it
  void EdgeView();   // at a rider's eye height on the spawn's street, near the city's northern edge
};

std::filesystem::path ContentRoot();
engine::Window* SharedWindow();  // 1280 x 720, or nullptr without a GL 3.3 context

}  // namespace bench_city
