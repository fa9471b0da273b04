// Ride recording: the cost of one recorded frame (reading the input state, seeding the frame's
// random draws, writing the changes) and the size of ten minutes of busy riding.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"
#include "game/desktop/ride_file.h"
#include "game/desktop/ride_recorder.h"

namespace {

using engine::InputFrame;

// A rider who keeps changing something: throttle on and off, steering every few frames, the
// mouse moving every frame, a click now and then, a pad stick drifting.
InputFrame Busy(long i) {
  InputFrame f;
  f.SetKey(engine::Key::W, (i / 90) % 3 != 0);
  f.SetKey(engine::Key::A, (i / 20) % 5 == 1);
  f.SetKey(engine::Key::D, (i / 20) % 5 == 3);
  f.SetKey(engine::Key::LeftShift, (i / 240) % 4 == 0);
  f.mousePosition = {640 + 300 * std::sin(i * 0.01f), 360 + 100 * std::cos(i * 0.013f)};
  f.axes[0] = std::round(std::sin(i * 0.05f) * 8) / 8;
  if (i % 300 == 0) f.pointerEvents = {{0, true, f.mousePosition}};
  return f;
}

void BM_RecordFrame(benchmark::State& state) {
  game::desktop::RideEncoder enc;
  enc.Begin({});
  long i = 0;
  for (auto _ : state) {
    engine::Random::InitState(game::desktop::FrameSeed(7, static_cast<uint64_t>(i)));
    InputFrame captured = engine::Input::CaptureFrame();
    benchmark::DoNotOptimize(captured);
    enc.Add(1.f / 60, Busy(i++));
    if (enc.frameCount() >= 36000) {
      state.PauseTiming();
      enc.Begin({});
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_RecordFrame);

// The recorder's own work in a frame of the game (seeding, reading input, UI size and where the
// ride stands, writing the changes), without the rest of the frame.
void BM_RecorderFrame(benchmark::State& state) {
  engine::Engine e;
  e.AddSystem<engine::UiSystem>(1280, 720);
  game::desktop::RideRecorder recorder(e, {}, 7);
  recorder.SceneLoaded(game::desktop::kRideScene);
  for (auto _ : state) {
    recorder.FrameStart();
    recorder.EndFrame();
    if (recorder.encoder().frameCount() >= 36000) {
      state.PauseTiming();
      recorder.Stop();
      recorder.SceneLoaded(game::desktop::kRideScene);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_RecorderFrame);

void BM_TenMinutesOfRiding(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    game::desktop::RideEncoder enc;
    enc.Begin({});
    for (long i = 0; i < 36000; ++i) enc.Add(1.f / 60, Busy(i));
    bytes = enc.Finish({}).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / 36000;
}
BENCHMARK(BM_TenMinutesOfRiding)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
