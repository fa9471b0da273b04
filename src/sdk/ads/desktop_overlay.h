// The desktop ad network's drawing: the full-screen ad on top of everything
// and the visible banners, as UI objects that survive scene loads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "sdk/ads/ads.h"

namespace engine {
class Text;
}

namespace sdk::ads {

class DesktopAdOverlay {
 public:
  ~DesktopAdOverlay();
  // Opens the full-screen ad; `onClose` is the close button.
  void Open(AdKind kind, const std::string& unitId, std::function<void()> onClose);
  // Countdown line under the caption.
  void SetCountdown(const std::string& text);
  void Close();
  bool open() const { return static_cast<bool>(root_); }

  // Draws exactly these banners.
  void SyncBanners(const std::vector<std::shared_ptr<BannerView>>& banners);

 private:
  engine::Ref<engine::GameObject> root_;
  engine::Ref<engine::Text> countdown_;
  engine::Ref<engine::GameObject> bannerRoot_;
  std::vector<const BannerView*> drawn_;  // identity only, never dereferenced
};

}  // namespace sdk::ads
