/*
 * Saves photos on F12 and reports the result in a short message on screen. EndFrame removes an
 * expired message, then sends the key press either to an open PhotoMode or straight to TakePhoto.
 * PhotoMode comes back to TakePhoto itself, so both ways share the folder, the file names and the
 * message.
 */
#include "game/desktop/photo_key.h"

#include <ctime>
#include <system_error>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/desktop/photo_mode.h"
#include "game/texts/texts.h"

namespace game::desktop {

using namespace engine;

namespace {
constexpr double kToastSeconds = 2.5;
}

PhotoKey::PhotoKey(Engine& engine, RenderSystem* render, std::filesystem::path dataFolder)
    : engine_(engine), render_(render), folder_(std::move(dataFolder) / "screenshots") {}

void PhotoKey::EndFrame() {
  // Measured in real time, so the message also goes away while the ride is paused.
  if (toast_ && engine_.time().realtimeSinceStartup >= toastUntil_) {
    engine::Destroy(toast_.get());
    toast_ = {};
  }
  if (!Input::GetKeyDown(Key::F12)) return;
  if (PhotoMode* mode = PhotoMode::Current())
    mode->SavePhoto();  // without its bar of hints
  else
    TakePhoto();
}

std::filesystem::path PhotoKey::NextFile() const {
  // The stamp is in UTC, so changes of the local clock, such as summer time, do not affect it.
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::error_code ec;
  std::filesystem::path file = folder_ / ("lanesplit-" + std::string(stamp) + ".png");
  // Photos within the same second get a number: the second file ends in "-2.png", the third in
  // "-3.png". If the check itself fails, exists returns false and the loop ends.
  for (int n = 2; std::filesystem::exists(file, ec); ++n)
    file = folder_ / ("lanesplit-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
  return file;
}

std::filesystem::path PhotoKey::TakePhoto() {
  // Checked before anything is written, so a headless run does not even create the folder.
  if (!render_ || render_->headless()) {
    Log::Warning("Photo: no frame to save without a window");
    return {};
  }
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) {
    Log::Error("Photo: cannot create " + folder_.string() + ": " + ec.message());
    ShowToast(texts::Get("photo.failed"));
    return {};
  }
  std::filesystem::path file = NextFile();
  // The message is made after the screenshot, so it can tell the outcome and is not in its own
  // photo.
  if (!render_->Screenshot(file)) {
    ShowToast(texts::Get("photo.failed"));
    return {};
  }
  ShowToast(texts::Get("photo.saved", {file.filename().string()}));
  return file;
}

void PhotoKey::ShowToast(const std::string& message) {
  // Only one message exists at a time; a new one replaces the old and starts its own time.
  if (toast_) engine::Destroy(toast_.get());
  GameObject* root = engine_.CreateObject("PhotoToast");
  root->AddComponent<Canvas>()->sortOrder = 1000;  // above every panel of the game
  GameObject* box = engine_.CreateObject("Box", root);
  // Under the top bar of the ride (pause, mission clock and counters), clear of the dashboard.
  box->AddComponent<UiRect>()->Place({0.5f, 1.f}, {0, -185}, {760, 56});
  box->AddComponent<Image>()->color = {0, 0, 0, 0.7f};
  GameObject* label = engine_.CreateObject("Text", box);
  Text* text = label->AddComponent<Text>();
  text->text = message;
  text->fontSize = 22;
  text->alignment = TextAnchor::MiddleCenter;
  // Keeps the root alone, since the box and the text are its children.
  toast_ = Ref<GameObject>(root);
  toastUntil_ = engine_.time().realtimeSinceStartup + kToastSeconds;
}

}  // namespace game::desktop
