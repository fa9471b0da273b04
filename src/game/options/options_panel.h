// OptionsPanel: the options screen (template ui/options_panel.json). Every change takes effect
// at once and is stored at once. Open and Close are its operations for the buttons of other
// panels; the rows' buttons call the others.
//
//   Quality(±1)  MasterVolume(±1)  MusicVolume(±1)  EffectsVolume(±1)  (steps of 10 %)
//   Display()  Resolution(±1, sizes that fit the display)  UiScale(±1)  SteeringMode()  Ghost()
//   OnScreenControls() (auto, always, never)  TrafficDensity(±1)  Language() (the next one)
//   Remap(control × 2 + slot): the next key pressed goes there (a key doing another job is
//   refused with a message); ClearKey(same index) empties a second key; DefaultKeys()
// Back (Escape) closes it.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace engine {
class Text;
}

namespace game {

class OptionsPanel : public engine::Component {
  LS_COMPONENT(OptionsPanel)
 public:
  using TextRef = engine::Ref<engine::Text>;
  engine::Ref<engine::GameObject> Panel;
  TextRef QualityText, MasterVolumeText, MusicVolumeText, EffectsVolumeText;
  TextRef DisplayText, ResolutionText, UiScaleText, SteeringText, GhostText, OnScreenText, TrafficText;
  TextRef LanguageText;
  std::vector<TextRef> KeyTexts;  // control × 2 + slot
  TextRef MessageText;

  void Open();
  void Close();
  bool isOpen() const;
  // True while an options screen is open, and in the frame the Back key closed one: the scene's
  // own Back handling then leaves that press alone.
  static bool BackTaken();
  void Quality(int step);
  void MasterVolume(int step);
  void MusicVolume(int step);
  void EffectsVolume(int step);
  void Display();
  void Resolution(int step);
  void UiScale(int step);
  void SteeringMode();
  void Ghost();  // the record run's ghost on or off
  void Language();
  void OnScreenControls();
  void TrafficDensity(int step);  // the next or previous density, from the next traffic fill on
  void Remap(int index);
  void ClearKey(int index);
  void DefaultKeys();
  // The message under the rows (a refused key, what to press).
  const std::string& message() const { return message_; }
  // The slot waiting for a key, or -1.
  int waitingFor() const { return waiting_; }

  void Update() override;
  static void Describe(engine::TypeBuilder<OptionsPanel>& b);

 private:
  template <typename Change>
  void Change_(Change change);
  void Refresh();
  void Say(std::string message);
  static inline long long backTakenFrame_ = -1;
  static inline engine::Ref<OptionsPanel> opened_;
  int waiting_ = -1;
  long long waitingSince_ = 0;
  std::string message_;
};

}  // namespace game
