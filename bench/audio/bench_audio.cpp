// The audio thread's work for one device block (512 frames, 11.6 ms of sound): a song alone, and
// two in a cross-fade, each resampled from 22 050 Hz.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_mixer.h"

namespace {

engine::MusicRef Song(int seconds) {
  std::vector<std::int16_t> pcm(size_t(seconds) * 22050);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = std::int16_t(8000 * std::sin(double(i) * 0.05));
  return engine::MusicTrack::FromSamples("bench", 22050, 1, std::move(pcm));
}

void BM_MixMusicBlock(benchmark::State& state) {
  engine::AudioMixer mixer;
  mixer.SetActive(true);
  const engine::MusicRef a = Song(80), b = Song(80);
  mixer.PlayMusic(a, 0);
  std::vector<float> out(2 * 512);
  mixer.Mix(out.data(), 512);
  if (state.range(0) == 2) mixer.PlayMusic(b, 1e6f);  // a fade that outlasts the run: two songs
  for (auto _ : state) {
    mixer.Mix(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["songs"] = double(mixer.musicCount());
}
BENCHMARK(BM_MixMusicBlock)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
