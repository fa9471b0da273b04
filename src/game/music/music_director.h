// MusicDirector: the song each scene plays, and the duck under adverts.
//
// content/music/playlist.json (written by tools/make_music.py) names the songs, the songs of each
// scene by build index, the cross-fade and the duck. A scene with several songs (the ride) plays
// the one of the stored city, so each city keeps its own (also when the ride changes city in
// place); a scene with none fades the music out.
// The song changes when a scene has been built, so the menu's theme plays on under the ride's
// loading screen and cross-fades into the ride's song as the ride appears.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace game {

struct Playlist {
  float crossfadeSeconds = 2.5f;
  float duckLevel = 0.3f;  // the music's level while an advert is on screen
  float duckSeconds = 0.4f;
  std::vector<std::vector<std::string>> scenes;  // by build index: song files under the content folder

  // The playlist in `text`, or nothing and `error` naming what is wrong.
  static std::optional<Playlist> Parse(const std::string& text, std::string& error);
  // The song of scene `buildIndex` for city `city` ("" none).
  std::string SongFor(int buildIndex, int city) const;
};

class MusicDirector : public engine::System {
 public:
  static constexpr const char* kPlaylist = "music/playlist.json";

  explicit MusicDirector(engine::Engine& engine) : engine_(engine) {}
  void FrameStart() override;  // ducks while an advert is on screen; follows a change of city
  void SceneLoaded(int buildIndex) override;

 private:
  const Playlist& playlist();  // read at the first scene, when the content folder is known
  void PlaySongOf(int buildIndex);
  engine::Engine& engine_;
  std::optional<Playlist> playlist_;
  int scene_ = -1, city_ = 0;  // what the song playing was chosen for
};

}  // namespace game
