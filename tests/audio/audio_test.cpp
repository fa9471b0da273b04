// Clips load from the game's WAVs; sources report isPlaying for their clip's
// length with no device; the mixer honours the listener volume; the device
// callback mixes what the game plays.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_voices.h"
#include "engine/audio/music_track.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "source_folder.h"

namespace engine {
namespace {

std::filesystem::path Content() { return test::ContentFolder(); }

// A clip of `seconds` holding one constant sample value.
ClipRef Constant(float seconds, float value = 0.5f) {
  return AudioClip::FromSamples("constant",
                                std::vector<float>(size_t(seconds * AudioClip::kRate) * 2, value));
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioVoices::Reset();
    AudioListener::SetVolume(1);
    e.SetContentRoot(Content());
    e.AddSystem<AudioSystem>(/*openDevice=*/false);
    source = e.CreateObject("Source")->AddComponent<AudioSource>();
  }
  void TearDown() override {
    AudioVoices::Reset();
    AudioListener::SetVolume(1);
  }
  // Frames of 0.1 s until the source stops (at most 100); the real seconds that took.
  // Clip lengths in the tests fall between frames, so float rounding cannot tip them.
  float SecondsUntilSilent() {
    for (int i = 1; i <= 100; ++i) {
      e.Frame(0.1f);
      if (!source->isPlaying()) return float(i) * 0.1f;
    }
    return 1e9f;
  }
  Engine e;
  AudioSource* source = nullptr;
};

TEST_F(AudioTest, EveryGameSoundLoadsInTheMixerFormat) {
  struct Case {
    const char* path;
    float seconds;
  } cases[] = {{"sounds/click.wav", 0.035f},      {"sounds/coin.wav", 0.39f},
               {"sounds/horn.wav", 0.6f},         {"sounds/impact_light.wav", 0.22f},
               {"sounds/impact_heavy.wav", 0.7f}, {"sounds/engine_loop.wav", 1.0f},
               {"sounds/fire_loop.wav", 1.0f}};
  for (const auto& c : cases) {
    ClipRef clip = AudioClips::Get(c.path);
    ASSERT_NE(clip, nullptr) << c.path;
    EXPECT_NEAR(clip->length(), c.seconds, 0.01f) << c.path;
    EXPECT_EQ(clip->samples().size(), clip->frames() * 2);
    EXPECT_EQ(clip->name(), c.path);
    float peak = 0;
    for (float s : clip->samples()) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.5f) << c.path;
    EXPECT_LE(peak, 1.f) << c.path;
  }
  EXPECT_EQ(AudioClips::Get("sounds/click.wav"), AudioClips::Get("sounds/click.wav"));  // loaded once
}

TEST_F(AudioTest, MissingOrBrokenFilesAreLoggedNotFatal) {
  Log::SetEcho(false);
  EXPECT_EQ(AudioClip::LoadWav(Content() / "sounds" / "nope.wav", "nope"), nullptr);
  auto junk = std::filesystem::temp_directory_path() / ("ls_junk_" + std::to_string(::getpid()) + ".wav");
  std::ofstream(junk) << "RIFF....WAVEjunk";
  EXPECT_EQ(AudioClip::LoadWav(junk, "junk"), nullptr);
  std::filesystem::remove(junk);
  Log::SetEcho(true);
  EXPECT_TRUE(Log::Contains("Audio: cannot load"));

  // A scene field naming a missing sound is an error for the loader to report.
  std::string error;
  const FieldInfo* f = AudioSource::StaticType().field("clip");
  Log::SetEcho(false);
  EXPECT_FALSE(f->set(source, Value("sounds/nope.wav"), error));
  Log::SetEcho(true);
  EXPECT_NE(error.find("sounds/nope.wav"), std::string::npos);
  // Sound paths stay inside the content folder; a FIFO is refused without blocking.
  auto fifo = std::filesystem::temp_directory_path() / ("ls_fifo_" + std::to_string(::getpid()) + ".wav");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Log::SetEcho(false);
  EXPECT_EQ(AudioClip::LoadWav(fifo, "fifo"), nullptr);
  EXPECT_FALSE(f->set(source, Value("../../../../../../etc/passwd"), error));
  EXPECT_FALSE(f->set(source, Value("/dev/zero"), error));
  Log::SetEcho(true);
  std::filesystem::remove(fifo);
  EXPECT_TRUE(Log::Contains("not a regular file"));
  EXPECT_TRUE(Log::Contains("must be relative"));
  ASSERT_TRUE(f->set(source, Value("sounds/horn.wav"), error)) << error;
  EXPECT_EQ(source->clip->name(), "sounds/horn.wav");
}

TEST_F(AudioTest, IsPlayingLastsTheClipLengthWithoutADevice) {
  source->clip = Constant(0.45f);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(SecondsUntilSilent(), 0.5f, 1e-4f);

  source->pitch = 2;  // twice as fast: half as long
  source->Play();
  EXPECT_NEAR(SecondsUntilSilent(), 0.3f, 1e-4f);  // 0.225 s, seen at the next whole frame

  source->pitch = 1;
  e.time().timeScale = 0;  // a paused game does not stop its sounds (the volume does)
  source->Play();
  EXPECT_NEAR(SecondsUntilSilent(), 0.5f, 1e-4f);
}

TEST_F(AudioTest, LoopsStopAndOneShots) {
  source->clip = Constant(0.15f);
  source->loop = true;
  source->Play();
  for (int i = 0; i < 20; ++i) e.Frame(0.1f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_LT(source->time(), 0.15f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());

  source->loop = false;
  source->PlayOneShot(Constant(0.25f), 0.5f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(SecondsUntilSilent(), 0.3f, 1e-4f);

  source->PlayOneShot(Constant(1));
  source->gameObject()->SetActive(false);  // switching the object off silences it
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenActivated) {
  GameObject* g = e.CreateObject("Engine sound");
  g->SetActive(false);
  auto* s = g->AddComponent<AudioSource>();
  s->clip = Constant(1);
  s->loop = true;
  EXPECT_FALSE(s->isPlaying());
  g->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  e.Destroy(g);
  EXPECT_EQ(AudioVoices::Prune(), 0u);
}

TEST_F(AudioTest, ListenerVolumeIsClampedAndScalesTheMix) {
  EXPECT_EQ(AudioListener::volume(), 1.f);
  struct Case {
    float in, out;
  } cases[] = {{0.5f, 0.5f}, {-1, 0}, {3, 1}, {NAN, 0}, {1, 1}};
  for (auto c : cases) {
    AudioListener::SetVolume(c.in);
    EXPECT_EQ(AudioListener::volume(), c.out) << c.in;
  }

  AudioMixer& mixer = AudioMixer::Global();
  mixer.SetActive(true);  // mix by hand, as the device callback would
  source->clip = Constant(1, 0.5f);
  source->volume = 0.8f;
  source->Play();
  float out[64];
  for (float volume : {1.f, 0.5f, 0.f}) {
    AudioListener::SetVolume(volume);
    mixer.Mix(out, 32);
    EXPECT_EQ(mixer.voiceCount(), 1u);
    EXPECT_NEAR(out[10], 0.5f * 0.8f * volume, 1e-5f) << volume;
    EXPECT_NEAR(out[11], 0.5f * 0.8f * volume, 1e-5f) << volume;
  }
  AudioListener::SetVolume(1);
  source->Stop();
  mixer.Mix(out, 32);
  EXPECT_EQ(mixer.voiceCount(), 0u);
  EXPECT_EQ(out[0], 0.f);
  mixer.SetActive(false);
}

TEST_F(AudioTest, MixerPlaysToTheEndAndLoopsWrap) {
  AudioMixer& mixer = AudioMixer::Global();
  mixer.SetActive(true);
  std::vector<float> ramp(200);  // 100 stereo frames, two of them at once well under full scale
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.4f * float(i / 2) / 100.f;
  ClipRef clip = AudioClip::FromSamples("ramp", ramp);
  mixer.Play(1, clip, 1, 1, false);
  mixer.Play(2, clip, 1, 1, true);
  std::vector<float> out(2 * 150);
  mixer.Mix(out.data(), 150);
  EXPECT_NEAR(out[2 * 50], 2 * 0.2f, 1e-5f);  // both voices at frame 50
  EXPECT_NEAR(out[2 * 120], 0.08f, 1e-5f);    // only the loop, wrapped to frame 20
  EXPECT_EQ(mixer.voiceCount(), 1u);
  mixer.SetActive(false);
}

// The loudest moment of a ride: the big crash at its loudest, a heavy impact, the horn, the
// engine and a burning car, over music at its level. The sum stays under full scale, and once the
// crash has rung out the music is back at its own level.
TEST_F(AudioTest, ThePileUpOfTheLoudestEffectsOverTheMusicNeverClips) {
  AudioMixer& mixer = AudioMixer::Global();
  mixer.SetActive(true);
  std::vector<std::int16_t> pcm(size_t(4 * 22050));
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = std::int16_t(0.7 * 32767 * std::sin(double(i) * 0.06));
  mixer.PlayMusic(MusicTrack::FromSamples("music", 22050, 1, std::move(pcm)), 0);
  struct Effect {
    const char* path;
    float volume;
    bool loop;
  } effects[] = {{"sounds/car_hit_big.wav", 2, false},
                 {"sounds/impact_heavy.wav", 1, false},
                 {"sounds/horn.wav", 1, false},
                 {"sounds/engine_loop.wav", 1, true},
                 {"sounds/fire_loop.wav", 1, true}};
  std::uint32_t voice = 1;
  for (const Effect& fx : effects) {
    ClipRef clip = AudioClips::Get(fx.path);
    ASSERT_NE(clip, nullptr) << fx.path;
    mixer.Play(voice++, clip, fx.volume, 1, fx.loop);
  }
  std::vector<float> out(2 * 512);
  auto peakOf = [&](int blocks) {
    float peak = 0;
    for (int b = 0; b < blocks; ++b) {
      mixer.Mix(out.data(), 512);
      for (float v : out) peak = std::max(peak, std::fabs(v));
    }
    return peak;
  };
  const float loudest = peakOf(90);  // about a second
  EXPECT_LT(loudest, 1.f) << "clipped";
  EXPECT_GT(loudest, 0.9f) << "still loud";
  mixer.StopAll();
  peakOf(90);
  EXPECT_NEAR(peakOf(10), 0.7f, 0.01f) << "the music alone, untouched again";
  mixer.SetActive(false);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The real device path: SDL's dummy driver runs the callback on its own thread
// without any sound hardware.
TEST(AudioDevice, CallbackMixesWhatSourcesPlay) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioVoices::Reset();
  Engine e;
  auto* sys = e.AddSystem<AudioSystem>(/*openDevice=*/true);
  if (!sys->hasDevice()) GTEST_SKIP() << "no SDL audio driver here";
  auto* s = e.CreateObject("Horn")->AddComponent<AudioSource>();
  s->clip = AudioClip::FromSamples("long", std::vector<float>(AudioClip::kRate * 2 * 5, 0.1f));
  s->loop = true;
  s->Play();
  const auto waitFor = [](size_t voices) {
    for (int i = 0; i < 400 && AudioMixer::Global().voiceCount() != voices; ++i) SDL_Delay(5);
    return AudioMixer::Global().voiceCount() == voices;
  };
  EXPECT_TRUE(waitFor(1));
  for (int i = 0; i < 50; ++i) {  // the game keeps changing the source while the callback runs
    s->pitch = 0.5f + float(i % 10) * 0.1f;
    e.Frame(1.f / 60);
  }
  s->Stop();
  EXPECT_TRUE(waitFor(0));
}

}  // namespace
}  // namespace engine
