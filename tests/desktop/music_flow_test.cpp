// The game's own set-up plays music: the menu's theme, then the ride's song of the chosen city,
// cross-faded in as the ride appears.
#include "desktop_fixture.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/music.h"
#include "game/progress/keys.h"

namespace {

class MusicFlow : public test::Desktop {
 protected:
  MusicFlow() { engine::AudioMixer::Global().SetActive(true); }  // as with a sound device
  ~MusicFlow() override {
    Close();
    engine::AudioMixer::Global().SetActive(false);
  }
  size_t SongsAfter(float seconds) {
    std::vector<float> out(2 * 512);
    for (int f = 0; f < int(seconds * 44100); f += 512) engine::AudioMixer::Global().Mix(out.data(), 512);
    return engine::AudioMixer::Global().musicCount();
  }
};

TEST_F(MusicFlow, TheMenuThemeCrossFadesIntoTheRideSongOfTheCity) {
  Open();
  std::string error;
  ASSERT_TRUE(e->LoadScene(1, &error)) << error;
  EXPECT_EQ(engine::Music::requested(), "music/menu_theme.ogg");
  engine::Music::WaitForLoad();
  EXPECT_EQ(SongsAfter(0.5f), 1u);

  engine::Prefs::SetInt(game::Keys::CityNo, 2);
  Load();
  EXPECT_EQ(engine::Music::requested(), "music/ride_3.ogg");
  engine::Music::WaitForLoad();
  EXPECT_EQ(SongsAfter(0.5f), 2u) << "the theme fades out as the ride's song comes in";
  EXPECT_EQ(SongsAfter(2.5f), 1u);
}

}  // namespace
