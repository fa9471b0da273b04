/*
 * Chooses the music for the loaded scene and lowers it while an advert is shown. The playlist is
 * parsed on first use and kept; loading a scene looks up its song by build index and stored city
 * and hands it to the engine's music player. Each frame then compares the stored city with the one
 * the song was chosen for, and sets the duck level. A playlist that cannot be used is replaced by
 * an empty one, so song lookups give no song instead of failing.
 */
#include "game/music/music_director.h"

#include <nlohmann/json.hpp>

#include "engine/audio/music.h"
#include "engine/core/content_file.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/progress/keys.h"
#include "sdk/ads/ad_network.h"

namespace game {

namespace {
// A missing key counts as success and leaves `out` at its default. Both bounds are allowed, and a
// refused value leaves `out` untouched.
bool Seconds(const nlohmann::json& doc, const char* key, float lo, float hi, float& out, std::string& error) {
  if (!doc.contains(key)) return true;
  const auto& v = doc[key];
  if (!v.is_number() || !(v.get<double>() >= lo && v.get<double>() <= hi)) {
    error = std::string("\"") + key + "\" is not a number from " + std::to_string(int(lo)) + " to " +
            std::to_string(int(hi));
    return false;
  }
  out = v.get<float>();
  return true;
}
}  // namespace

std::optional<Playlist> Playlist::Parse(const std::string& text, std::string& error) {
  // With exceptions off, malformed text yields a discarded value, which the object test below also
  // turns away.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return error = "not a JSON object", std::nullopt;
  Playlist p;
  if (!Seconds(doc, "crossfadeSeconds", 0, 30, p.crossfadeSeconds, error) ||
      !Seconds(doc, "duckLevel", 0, 1, p.duckLevel, error) ||
      !Seconds(doc, "duckSeconds", 0, 10, p.duckSeconds, error))
    return std::nullopt;
  const auto tracks = doc.value("tracks", nlohmann::json::object());
  const auto scenes = doc.value("scenes", nlohmann::json::array());
  if (!tracks.is_object() || !scenes.is_array())
    return error = "\"tracks\" or \"scenes\" misshapen", std::nullopt;
  for (const auto& scene : scenes) {
    if (!scene.is_array()) return error = "a scene's songs are not a list", std::nullopt;
    // Added even when the scene has no songs, because a scene's place in this list is its build
    // index. One bad song refuses the whole playlist.
    std::vector<std::string>& songs = p.scenes.emplace_back();
    for (const auto& name : scene) {
      const std::string key = name.is_string() ? name.get<std::string>() : "";
      const auto track = tracks.find(key);
      if (track == tracks.end() || !track->is_object() || !track->contains("file") ||
          !(*track)["file"].is_string())
        return error = "song \"" + key + "\" has no file in \"tracks\"", std::nullopt;
      songs.push_back((*track)["file"].get<std::string>());
    }
  }
  return p;
}

std::string Playlist::SongFor(int buildIndex, int city) const {
  if (buildIndex < 0 || size_t(buildIndex) >= scenes.size() || scenes[size_t(buildIndex)].empty()) return "";
  const auto& songs = scenes[size_t(buildIndex)];
  const int n = int(songs.size());
  // Wraps any city number into the list, negative ones included: with 3 songs, city 4 gives song
  // 1, and city -1 gives -1, then 2 after adding 3.
  return songs[size_t(((city % n) + n) % n)];
}

const Playlist& MusicDirector::playlist() {
  if (playlist_) return *playlist_;
  // Stored before the read is tried, so a failure is logged once and not retried on every frame.
  playlist_.emplace();  // no music when the file is bad: the game plays on
  std::filesystem::path file;
  std::string text, error;
  if (engine::ContentPath(engine_.contentRoot(), kPlaylist, file, error) &&
      engine::ReadRegularFile(file, text, error)) {
    if (auto p = Playlist::Parse(text, error)) return *playlist_ = std::move(*p);
  }
  engine::Log::Error(std::string("Music: ") + kPlaylist + ": " + error + "; playing no music");
  return *playlist_;
}

void MusicDirector::PlaySongOf(int buildIndex) {
  const Playlist& p = playlist();
  // Scene and city are remembered together so that FrameStart can tell when the choice is out of
  // date.
  scene_ = buildIndex;
  city_ = engine::Prefs::GetInt(Keys::CityNo, Keys::CityNoDefault);
  engine::Music::Play(p.SongFor(buildIndex, city_), p.crossfadeSeconds);
}

void MusicDirector::SceneLoaded(int buildIndex) { PlaySongOf(buildIndex); }

void MusicDirector::FrameStart() {
  const Playlist& p = playlist();
  // The size test comes first, so the stored city is read only for scenes where it can change the
  // song. Before the first scene `scene_` is -1 and nothing is replayed.
  if (scene_ >= 0 && size_t(scene_) < p.scenes.size() && p.scenes[size_t(scene_)].size() > 1 &&
      engine::Prefs::GetInt(Keys::CityNo, Keys::CityNoDefault) != city_)
    PlaySongOf(scene_);
  const bool advert = sdk::ads::AdNetwork::Current().shown().has_value();
  engine::Music::Duck(advert ? p.duckLevel : 1.f, p.duckSeconds);
}

}  // namespace game
