// Screenshots of every city from a rider's view and from above:
//   xvfb-run -a build/release/bench/city/city_shots OUTDIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "city_scene.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
  const std::filesystem::path out = argc > 1 ? argv[1] : "city_shots";
  std::filesystem::create_directories(out);
  engine::Window* window = bench_city::SharedWindow();
  if (!window) {
    std::fprintf(stderr, "city_shots: no GL 3.3 window\n");
    return 1;
  }
  const auto data = std::filesystem::temp_directory_path() / "lanesplit_city_shots";
  for (int n = 0; n < 4; ++n) {
    bench_city::Preview p(window, data);
    if (!p.Load(n)) return 1;
    for (int view = 0; view < 2; ++view) {
      view == 0 ? p.RiderView() : p.AboveView();
      // A second at first: as a player sees the city, standing long enough to be indexed by the renderer.
      for (int i = 0, n = view == 0 ? 60 : 3; i < n; ++i) p.engine->Frame(1.f / 60);
      const auto file = out / ("city" + std::to_string(n) + (view == 0 ? "_rider.png" : "_above.png"));
      if (!p.render->Screenshot(file)) return 1;
      const auto& s = p.render->stats();
      std::printf("%s: %d draw calls, %d visible renderers, %d triangles\n", file.c_str(), s.drawCalls,
                  s.visibleRenderers, s.triangles);
    }
  }
  return 0;
}
