// The song of each scene (the ride's by city), a broken playlist refused with the reason, the duck
// while an advert is on screen, and the music volume option reaching the music.
#include "game/music/music_director.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/music.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"
#include "game/options/option_values.h"
#include "game/progress/keys.h"
#include "sdk/ads/scripted_network.h"
#include "source_folder.h"

namespace game {
namespace {

// Checks how the music follows the game: a scene load picks a song by scene and stored city, and
// later frames pick up a changed city or an advert on screen. The fixture gives the director a
// store of its own, a scripted ad network and an engine without an audio device, so results are
// read from the requested song and the levels instead of being heard. The preferences, the current
// ad network and the music state are shared by the whole process, so TearDown has to reset them
// for the next test.
class Director : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder's name, so tests running side by side do not share a
    // store, and the removal below clears what an aborted run left behind.
    dir = std::filesystem::temp_directory_path() /
          ("lanesplit_music_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    store = engine::Store::Open(dir / "prefs.db");
    engine::Prefs::Bind(store.get());
    sdk::ads::AdNetwork::SetCurrent(&ads);
    e.SetContentRoot(test::ContentFolder());
    e.AddSystem<engine::AudioSystem>(/*openDevice=*/false);
    // Added last, so the preferences, the ad network and the content folder are already in place
    // when the director is created.
    director = e.AddSystem<MusicDirector>(e);
  }
  void TearDown() override {
    sdk::ads::AdNetwork::SetCurrent(nullptr);
    // Unbound before the store is destroyed, so the preferences do not keep a pointer to a dead
    // store; the folder goes only after the store has been released.
    engine::Prefs::Bind(nullptr);
    store.reset();
    std::filesystem::remove_all(dir);
    engine::Music::Reset();
  }
  std::filesystem::path dir;
  std::unique_ptr<engine::Store> store;
  sdk::ads::ScriptedAdNetwork ads;
  engine::Engine e;
  MusicDirector* director = nullptr;
};

TEST_F(Director, EachSceneHasItsSongAndEachCityItsRideSong) {
  struct Case {
    int scene, city;
    const char* song;
  } cases[] = {
      {0, 0, "music/menu_theme.ogg"},
      {1, 3, "music/menu_theme.ogg"},
      {2, 0, "music/ride_1.ogg"},
      {2, 1, "music/ride_2.ogg"},
      {2, 2, "music/ride_3.ogg"},
      {2, 3, "music/ride_1.ogg"},
      {2, -7, "music/ride_3.ogg"},  // a damaged stored city still picks a song
      {7, 0, ""},                   // a scene with no songs fades the music out
  };
  // The three ride songs are taken in turn by city: city 3 leaves remainder 0 and gets the first
  // song, while -7 wraps up to 2 (-7 + 9) and gets the third.
  for (const Case& c : cases) {
    engine::Prefs::SetInt(Keys::CityNo, c.city);
    director->SceneLoaded(c.scene);
    EXPECT_EQ(engine::Music::requested(), c.song) << "scene " << c.scene << " city " << c.city;
  }
  director->SceneLoaded(2);
  engine::Prefs::SetInt(Keys::CityNo, 1);  // the ride's city chooser switches city in place
  // SceneLoaded is not called again here, so a plain frame has to notice the new city.
  e.Frame(1.f / 60);
  EXPECT_EQ(engine::Music::requested(), "music/ride_2.ogg");
  director->SceneLoaded(1);
  engine::Prefs::SetInt(Keys::CityNo, 2);  // the menu's choice: its theme plays on
  e.Frame(1.f / 60);
  EXPECT_EQ(engine::Music::requested(), "music/menu_theme.ogg");
}

TEST(Playlist, ABrokenOneIsRefusedWithTheReason) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"[1, 2]", "not a JSON object"},
      {"{\"scenes\": [[\"a\"]], \"tracks\": {}}", "song \"a\" has no file"},
      {"{\"scenes\": [[\"a\"]], \"tracks\": {\"a\": {\"file\": 3}}}", "song \"a\" has no file"},
      {"{\"scenes\": [\"a\"], \"tracks\": {}}", "a scene's songs are not a list"},
      {"{\"duckLevel\": 2}", "\"duckLevel\" is not a number from 0 to 1"},
      {"{\"crossfadeSeconds\": \"slow\"}", "\"crossfadeSeconds\" is not a number"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Playlist::Parse(c.text, error)) << c.text;
    // Only a part of the message is compared, so the parser may add more detail around it.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
  }
  std::string error;
  auto p = Playlist::Parse(
      R"({"duckLevel": 0.5, "tracks": {"a": {"file": "music/a.ogg"}}, "scenes": [[], ["a"]]})", error);
  ASSERT_TRUE(p) << error;
  EXPECT_EQ(p->duckLevel, 0.5f);
  // Scene 0 has an empty list and so no song; scene 1 has a single song, which city 5 gets as well
  // because the choice wraps round.
  EXPECT_EQ(p->SongFor(0, 0), "");
  EXPECT_EQ(p->SongFor(1, 5), "music/a.ogg");
}

TEST_F(Director, TheMusicDucksWhileAnAdvertIsOnScreenAndComesBack) {
  auto ad = ads.CreateInterstitial("unit");
  ad->LoadAd({});
  ASSERT_TRUE(ads.FinishLoad(sdk::ads::AdKind::Interstitial, -1, true));
  e.Frame(1.f / 60);
  // A loaded advert that is not yet shown must leave the music at full level.
  EXPECT_EQ(engine::Music::duckLevel(), 1.f);
  ad->Show();
  e.Frame(1.f / 60);
  // One frame of 1/60 s is enough to reach the full duck, so this level is set at once and not
  // faded over several frames.
  EXPECT_FLOAT_EQ(engine::Music::duckLevel(), 0.3f) << "the playlist's duck level";
  ASSERT_TRUE(ads.FinishShown(false));
  e.Frame(1.f / 60);
  EXPECT_EQ(engine::Music::duckLevel(), 1.f);
}

TEST(MusicOption, TheMusicPlaysAtMasterTimesMusicVolumeApartFromTheEffects) {
  options::OptionValues o;
  o.masterVolume = 0.8f;
  o.musicVolume = 0.5f;
  o.effectsVolume = 0.25f;
  options::Apply(o, nullptr);
  // 0.8 x 0.5 gives 0.4 for the music, and 0.8 x 0.25 gives 0.2 for the effects; neither volume
  // enters the other's product.
  EXPECT_FLOAT_EQ(engine::Music::level(), 0.4f);
  EXPECT_FLOAT_EQ(engine::AudioListener::playerLevel(), 0.2f);
  o.musicVolume = 0;
  options::Apply(o, nullptr);
  EXPECT_EQ(engine::Music::level(), 0.f);
  // The levels outlive the test, so the defaults are applied again and the effects level is put
  // back by hand.
  options::Apply(options::OptionValues{}, nullptr);
  EXPECT_EQ(engine::Music::level(), 1.f);
  engine::AudioListener::SetPlayerLevel(1);
}

}  // namespace
}  // namespace game
