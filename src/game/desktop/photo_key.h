// PhotoKey: F12 saves the frame on screen as a PNG under screenshots/ in the data folder and
// shows the file name for a moment. Headless there is no frame: it says so in the log.
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace engine {
class RenderSystem;
}

namespace game::desktop {

class PhotoKey : public engine::System {
 public:
  PhotoKey(engine::Engine& engine, engine::RenderSystem* render, std::filesystem::path dataFolder);
  void EndFrame() override;

  // Takes the photo now; the written file, or empty when none could be written.
  std::filesystem::path TakePhoto();
  // The file a photo taken now is written to (never an existing one).
  std::filesystem::path NextFile() const;

 private:
  void ShowToast(const std::string& message);

  engine::Engine& engine_;
  engine::RenderSystem* render_;
  std::filesystem::path folder_;
  engine::Ref<engine::GameObject> toast_;
  double toastUntil_ = 0;  // real seconds
};

}  // namespace game::desktop
