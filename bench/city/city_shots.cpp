// Screenshots of every city from a rider's view, from above and at its northern edge:
//   xvfb-run -a build/release/bench/city/city_shots OUTDIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "city_scene.h"
#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"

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
    p.render->CountShadedFragments(true);
    for (int view = 0; view < 3; ++view) {
      if (view == 0) p.RiderView();
      if (view == 1) p.EdgeView();
      if (view == 2) p.AboveView();  // last: it clears the haze
      // A second at first: as a player sees the city, standing long enough to be indexed by the renderer.
      for (int i = 0, frames = view == 0 ? 60 : 3; i < frames; ++i) p.engine->Frame(1.f / 60);
      const auto file = out / ("city" + std::to_string(n) +
                               (view == 0   ? "_rider.png"
                                : view == 1 ? "_edge.png"
                                            : "_above.png"));
      if (!p.render->Screenshot(file)) return 1;
      const auto& s = p.render->stats();
      std::printf("%s: %d draw calls, %d visible renderers, %d triangles, %.2f fragments shaded per pixel\n",
                  file.c_str(), s.drawCalls, s.visibleRenderers, s.triangles,
                  double(s.shadedFragments) / (double(engine::Screen::width()) * engine::Screen::height()));
    }
  }
  return 0;
}
