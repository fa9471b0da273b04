// Music: the shipped songs loop on a bar without a click and without clipping, and a bad file is
// refused; the mixer loops a song seamlessly, cross-fades with the gains summing to at most 1,
// ducks and comes back, holds the song while muted and follows the music level; the game side
// decodes once and logs a bad file.
#include "engine/audio/music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/music_track.h"
#include "engine/audio/vorbis_decode.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "source_folder.h"

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A song holding one sample value, so the mix shows the gain it is played at.
MusicRef Constant(float value, int rate = 22050) {
  return MusicTrack::FromSamples("constant", rate, 1,
                                 std::vector<std::int16_t>(size_t(rate), std::int16_t(value * 32767)));
}

class MusicMix : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioListener::SetVolume(1);
    mixer.SetActive(true);
  }
  void TearDown() override {
    mixer.SetActive(false);
    mixer.Mix(out.data(), 1);  // takes the silence SetActive queued
    mixer.SetMusicLevel(1);
    AudioListener::SetVolume(1);
  }
  // `frames` mixed, in blocks the size the device asks for; the left channel of each.
  std::vector<float> Left(int frames) {
    std::vector<float> left;
    for (int done = 0; done < frames; done += 512) {
      const int n = std::min(512, frames - done);
      mixer.Mix(out.data(), n);
      for (int f = 0; f < n; ++f) left.push_back(out[size_t(2 * f)]);
    }
    return left;
  }
  AudioMixer mixer;
  std::vector<float> out = std::vector<float>(1024);
};

TEST(ShippedMusic, EverySongLoopsOnABarWithoutAClickOrClipping) {
  const auto root = test::ContentFolder();
  std::ifstream in(root / "music" / "playlist.json");
  const nlohmann::json playlist = nlohmann::json::parse(in);
  ASSERT_GE(playlist["tracks"].size(), 3u);
  for (const auto& [name, info] : playlist["tracks"].items()) {
    std::string error;
    MusicRef song = MusicTrack::Load(root / info["file"].get<std::string>(), name, error);
    ASSERT_NE(song, nullptr) << name << ": " << error;
    EXPECT_EQ(song->rate(), 22050) << name;
    EXPECT_GE(song->length(), 60.0) << name;
    EXPECT_LE(song->length(), 120.0) << name;
    const double bar = 4 * 60.0 * song->rate() / info["bpm"].get<double>();
    EXPECT_EQ(double(song->frames()), bar * info["bars"].get<double>()) << name << ": the loop ends on a bar";

    const auto& s = song->samples();
    const size_t n = s.size();
    double sum = 0;
    int peak = 0;
    std::vector<float> bends(n);  // second differences: a click stands out of them
    for (size_t i = 0; i < n; ++i) {
      sum += double(s[i]) * s[i];
      peak = std::max(peak, std::abs(int(s[i])));
      bends[i] = std::fabs(float(s[(i + 1) % n]) - 2.f * s[i] + float(s[(i + n - 1) % n]));
    }
    const float atWrap = std::max(bends[0], bends[n - 1]);
    std::vector<float> sorted = bends;
    std::nth_element(sorted.begin(), sorted.begin() + long(n * 999 / 1000), sorted.end());
    EXPECT_LE(atWrap, sorted[n * 999 / 1000]) << name << ": the wrap bends like the song's 0.1 % sharpest";
    EXPECT_LT(peak, 32767) << name << ": clipped";
    const double rmsDb = 20 * std::log10(std::sqrt(sum / double(n)) / 32768);
    EXPECT_GT(rmsDb, -20) << name;
    EXPECT_LT(rmsDb, -9) << name;
  }
}

TEST(ShippedMusic, AFileThatIsNoSongOrIsTooLongIsRefused) {
  std::ifstream in(test::ContentFolder() / "music" / "menu_theme.ogg", std::ios::binary);
  const std::string song((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Case {
    const char* what;
    std::string bytes;
    double maxSeconds;
    const char* error;
  } cases[] = {
      {"empty", "", 300, "not an Ogg Vorbis file"},
      {"garbage after an Ogg mark", "OggS" + std::string(5000, '\x7f'), 300, "not an Ogg Vorbis file"},
      {"longer than allowed", song, 10, "longer than 10 s"},
  };
  for (const Case& c : cases) {
    DecodedVorbis out;
    std::string error;
    EXPECT_FALSE(DecodeVorbis(c.bytes, c.maxSeconds, out, error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    EXPECT_TRUE(out.samples.empty()) << c.what;
  }
}

TEST_F(MusicMix, ASongLoopsWithoutASeam) {
  // 10 whole cycles of 100 Hz in 2 205 samples: looped, it must be one unbroken sine.
  std::vector<std::int16_t> sine(2205);
  for (size_t i = 0; i < sine.size(); ++i)
    sine[i] = std::int16_t(std::lround(16000 * std::sin(2 * kPi * 100 * double(i) / 22050)));
  mixer.PlayMusic(MusicTrack::FromSamples("sine", 22050, 1, sine), 0);
  const std::vector<float> left = Left(44100 / 100 * 35);  // three and a half loops
  float worst = 0;
  for (size_t f = 4410; f < left.size(); ++f)  // once the level has risen from silence
    worst = std::max(
        worst, std::fabs(left[f] - float(16000.0 / 32768 * std::sin(2 * kPi * 100 * double(f) / 44100))));
  EXPECT_LT(worst, 2e-3f);
}

TEST_F(MusicMix, ACrossFadeKeepsTheSumOfGainsAndEndsOnTheNewSong) {
  struct Case {
    const char* what;
    float from, to;
    bool changeMidway;  // a third song asked for halfway through the fade (both going out fall together)
  } cases[] = {
      {"equal songs: the sum of gains is 1 throughout", 0.5f, 0.5f, false},
      {"from quiet to loud: the mix moves between the two, never past", 0.25f, 0.5f, false},
      {"a change in the middle of a fade", 0.5f, 0.5f, true},
  };
  for (const Case& c : cases) {
    mixer.PlayMusic(Constant(c.from), 0);
    Left(8000);
    const float lo = std::min(c.from, c.to) * 32767 / 32768, hi = std::max(c.from, c.to) * 32767 / 32768;
    mixer.PlayMusic(Constant(c.to), 0.1f);  // 4 410 frames
    std::vector<float> fade = Left(2205);
    if (c.changeMidway) mixer.PlayMusic(Constant(c.to), 0.1f);
    const std::vector<float> rest = Left(4410 + 512);
    fade.insert(fade.end(), rest.begin(), rest.end());
    for (float v : fade) {
      ASSERT_GE(v, lo - 1e-4f) << c.what;
      ASSERT_LE(v, hi + 1e-4f) << c.what;
    }
    EXPECT_NEAR(fade.back(), c.to * 32767 / 32768, 1e-4f) << c.what;
    EXPECT_EQ(mixer.musicCount(), 1u) << c.what << ": only the new song is left";
  }
  mixer.PlayMusic(nullptr, 0.05f);
  Left(2205 + 512);
  EXPECT_EQ(mixer.musicCount(), 0u) << "faded to silence";
}

TEST_F(MusicMix, AdvertsDuckTheMusicAndItComesBack) {
  mixer.PlayMusic(Constant(0.5f), 0);
  Left(8000);
  mixer.DuckMusic(0.3f, 0.1f);
  const std::vector<float> down = Left(4410 + 512);
  EXPECT_NEAR(down.back(), 0.5f * 0.3f, 1e-3f);
  EXPECT_GT(down[2205], 0.5f * 0.3f + 0.02f) << "eased down, not cut";
  mixer.DuckMusic(1, 0.1f);
  const std::vector<float> up = Left(4410 + 512);
  EXPECT_NEAR(up.back(), 0.5f, 1e-3f);
}

TEST_F(MusicMix, MutedMusicHoldsItsPlaceAndTheLevelFollowsTheOption) {
  std::vector<std::int16_t> ramp(22050);  // the value tells how far the song has played
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = std::int16_t(i);
  mixer.PlayMusic(MusicTrack::FromSamples("ramp", 22050, 1, ramp), 0);
  Left(4410);
  AudioListener::SetVolume(0);  // paused: the game's volume rule
  EXPECT_EQ(Left(4410).back(), 0.f) << "silent";
  Left(22050);  // a second of pause
  AudioListener::SetVolume(1);
  const float playedTo = Left(4410).back() * 32768;  // settled at full level: the song's place
  EXPECT_LT(playedTo, 3 * 4410 / 2) << "the second of pause did not play on";
  EXPECT_GT(playedTo, 4410) << "and after it the song goes on";

  mixer.PlayMusic(Constant(0.5f), 0);
  for (float level : {0.f, 0.35f, 1.f}) {
    mixer.SetMusicLevel(level);
    EXPECT_NEAR(Left(4410).back(), 0.5f * level, 1e-3f) << level;
  }
}

class MusicPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    e.SetContentRoot(test::ContentFolder());
    Music::Reset();
    AudioMixer::Global().SetActive(true);
  }
  void TearDown() override {
    Music::Reset();
    AudioMixer::Global().SetActive(false);
  }
  size_t Sounding() {
    std::vector<float> out(2 * 512);
    AudioMixer::Global().Mix(out.data(), 512);
    return AudioMixer::Global().musicCount();
  }
  Engine e;
};

TEST_F(MusicPlayer, DecodesOnceOffTheGameThreadAndABadFileIsLoggedOnce) {
  Log::Clear();
  Log::SetEcho(false);
  const char* bad[] = {"music/missing.ogg", "music/../../etc/passwd", "sounds/click.wav"};
  for (int round = 0; round < 2; ++round) {
    for (const char* path : bad) {
      Music::Play(path, 1);
      Music::WaitForLoad();
      Music::Play("", 0);  // so that the next round asks again
    }
  }
  Log::SetEcho(true);
  for (const char* path : bad) {
    const std::string line = std::string("Music: cannot play ") + path;
    EXPECT_EQ(std::count_if(Log::Lines().begin(), Log::Lines().end(),
                            [&](const LogLine& l) { return l.text.starts_with(line); }),
              1)
        << path;
  }

  Music::Play("music/menu_theme.ogg", 0);
  EXPECT_TRUE(Music::loading()) << "decoded on a worker thread";
  Music::WaitForLoad();
  EXPECT_EQ(Sounding(), 1u);
  Music::Play("music/missing.ogg", 0.01f);
  Music::WaitForLoad();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Sounding(), 1u) << "what played goes on";

  // Back and forth between two songs: both stay decoded, so each starts at once.
  Music::Play("music/ride_1.ogg", 0);
  Music::WaitForLoad();
  for (const char* song : {"music/menu_theme.ogg", "music/ride_1.ogg", "music/menu_theme.ogg"}) {
    Music::Play(song, 0);
    EXPECT_FALSE(Music::loading()) << song;
    EXPECT_EQ(Sounding(), 1u) << song;
  }
  Music::Play("", 0);
  EXPECT_EQ(Sounding(), 0u);
}

}  // namespace
}  // namespace engine
