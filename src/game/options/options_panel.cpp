/*
 * Runs the options screen. Each row's operation edits a copy of the options in force, which
 * Change_ then stores, applies and shows. Remapping a key takes two stages: Remap marks a slot as
 * waiting, and Update in a later frame turns the next key press into an Assign. Refresh redraws
 * the rows but not the message line, which belongs to Say. The last opened panel and the frame of
 * the last Back press are static, so BackTaken can answer without the caller holding a panel.
 */
#include "game/options/options_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/ui/text.h"
#include "game/common/show.h"
#include "game/options/option_values.h"
#include "game/texts/texts.h"

namespace game {

using namespace engine;
using options::OptionValues;

LS_DEFINE_COMPONENT(OptionsPanel)

void OptionsPanel::Describe(TypeBuilder<OptionsPanel>& b) {
  b.field("Panel", &OptionsPanel::Panel)
      .field("QualityText", &OptionsPanel::QualityText)
      .field("MasterVolumeText", &OptionsPanel::MasterVolumeText)
      .field("MusicVolumeText", &OptionsPanel::MusicVolumeText)
      .field("EffectsVolumeText", &OptionsPanel::EffectsVolumeText)
      .field("DisplayText", &OptionsPanel::DisplayText)
      .field("ResolutionText", &OptionsPanel::ResolutionText)
      .field("UiScaleText", &OptionsPanel::UiScaleText)
      .field("SteeringText", &OptionsPanel::SteeringText)
      .field("GhostText", &OptionsPanel::GhostText)
      .field("TrafficText", &OptionsPanel::TrafficText)
      .field("LanguageText", &OptionsPanel::LanguageText)
      .field("OnScreenText", &OptionsPanel::OnScreenText)
      .field("KeyTexts", &OptionsPanel::KeyTexts)
      .field("MessageText", &OptionsPanel::MessageText)
      .op("Open", &OptionsPanel::Open)
      .op("Close", &OptionsPanel::Close)
      .op("Quality", &OptionsPanel::Quality)
      .op("MasterVolume", &OptionsPanel::MasterVolume)
      .op("MusicVolume", &OptionsPanel::MusicVolume)
      .op("EffectsVolume", &OptionsPanel::EffectsVolume)
      .op("Display", &OptionsPanel::Display)
      .op("Resolution", &OptionsPanel::Resolution)
      .op("UiScale", &OptionsPanel::UiScale)
      .op("SteeringMode", &OptionsPanel::SteeringMode)
      .op("Ghost", &OptionsPanel::Ghost)
      .op("TrafficDensity", &OptionsPanel::TrafficDensity)
      .op("Language", &OptionsPanel::Language)
      .op("OnScreenControls", &OptionsPanel::OnScreenControls)
      .op("Remap", &OptionsPanel::Remap)
      .op("ClearKey", &OptionsPanel::ClearKey)
      .op("DefaultKeys", &OptionsPanel::DefaultKeys);
}

namespace {

// Rounds rather than truncates, so a float just short of a whole percent is not shown one too low.
std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + " %"; }

// Moves by `step` times `by`, then snaps to a multiple of `by`, so float errors do not build up
// and an odd stored value joins the grid: 0.83 one step up is 0.93, which snaps to 0.9. The clamp
// comes last and holds the ends.
float Step(float v, int step, float lo, float hi, float by) {
  return std::clamp(std::round((v + float(step) * by) / by) * by, lo, hi);
}

// Indexes run 0..15, control times 2 plus slot: 5 is the second key of control 2, SteerLeft.
bool ValidIndex(int index) { return index >= 0 && index < options::kRideControls * options::kKeysPerControl; }

}  // namespace

// The order matters: Save needs the values from before the change, and Refresh reads Current(), so
// it must follow Apply or the rows would show the old values in the old language. A change that
// alters nothing, such as a refused key, passes through the same way.
template <typename ChangeFn>
void OptionsPanel::Change_(ChangeFn change) {
  const OptionValues before = options::Current();
  OptionValues now = before;
  change(now);
  options::Save(now, before);
  options::Apply(now, &gameObject()->engine());
  Refresh();
}

void OptionsPanel::Open() {
  // Drops a wait left from earlier, so the first key pressed on the reopened screen is not taken
  // as a binding.
  waiting_ = -1;
  Say("");
  Refresh();
  Show(Panel, true);
  opened_ = this;
}

void OptionsPanel::Close() {
  waiting_ = -1;
  Show(Panel, false);
}

bool OptionsPanel::isOpen() const { return Showing(Panel); }

// Close leaves opened_ set, so isOpen must be asked too. The frame test covers a caller that runs
// after Update has already hidden the panel.
bool OptionsPanel::BackTaken() {
  const OptionsPanel* p = opened_.get();
  return (p && p->isOpen()) || backTakenFrame_ == engine::Time::frameCount();
}

void OptionsPanel::Quality(int step) {
  Change_([&](OptionValues& o) {
    o.quality =
        std::clamp(o.quality + step, engine::QualitySettings::kLowest, engine::QualitySettings::kHighest);
  });
}

void OptionsPanel::MasterVolume(int step) {
  Change_([&](OptionValues& o) { o.masterVolume = Step(o.masterVolume, step, 0, 1, 0.1f); });
}
void OptionsPanel::MusicVolume(int step) {
  Change_([&](OptionValues& o) { o.musicVolume = Step(o.musicVolume, step, 0, 1, 0.1f); });
}
void OptionsPanel::EffectsVolume(int step) {
  Change_([&](OptionValues& o) { o.effectsVolume = Step(o.effectsVolume, step, 0, 1, 0.1f); });
}
void OptionsPanel::Display() {
  Change_([&](OptionValues& o) { o.fullscreen = !o.fullscreen; });
}
void OptionsPanel::Resolution(int step) {
  // Without a window both stay 0, which StepResolution takes as no limit on the size.
  int usableWidth = 0, usableHeight = 0;
  if (auto* render = gameObject()->engine().GetSystem<RenderSystem>(); render && render->window())
    render->window()->UsableDisplaySize(usableWidth, usableHeight);
  Change_([&](OptionValues& o) {
    o.resolution = options::StepResolution(o.resolution, step, usableWidth, usableHeight);
  });
}
void OptionsPanel::UiScale(int step) {
  Change_([&](OptionValues& o) {
    o.uiScale = Step(o.uiScale, step, options::kMinUiScale, options::kMaxUiScale, 0.25f);
  });
}
void OptionsPanel::SteeringMode() {
  Change_([&](OptionValues& o) {
    o.steering =
        o.steering == options::Steering::Keys ? options::Steering::MouseTilt : options::Steering::Keys;
  });
}

void OptionsPanel::Ghost() {
  Change_([](OptionValues& o) { o.ghost = !o.ghost; });
}

void OptionsPanel::TrafficDensity(int step) {
  Change_([&](OptionValues& o) {
    const auto& d = options::kTrafficDensities;
    // A value not in the list gives the index one past the end, 4; the clamp below brings it back
    // into range. At either end a further step stays put: 150 with +1 remains 150.
    const int at = int(std::find(d.begin(), d.end(), o.traffic) - d.begin());
    o.traffic = d[size_t(std::clamp(at + step, 0, int(d.size()) - 1))];
  });
}

void OptionsPanel::Language() {
  Change_([](OptionValues& o) {
    const auto& all = texts::kLanguages;
    const auto at = std::find(all.begin(), all.end(), o.language);
    // Wraps from the last language to the first. A language not in the list also goes to the
    // first, and that case is tested before `at + 1`, which must not be formed from the end
    // iterator.
    o.language = std::string(at == all.end() || at + 1 == all.end() ? all.front() : *(at + 1));
  });
  Say("");  // a message of the language before
}

void OptionsPanel::OnScreenControls() {
  // Cycles 0, 1, 2 and back to 0. The 3 is the number of modes, so a new OnScreenMode needs a
  // change here and in the onScreen table of Refresh.
  Change_([](OptionValues& o) { o.onScreen = options::OnScreenMode((int(o.onScreen) + 1) % 3); });
}

void OptionsPanel::Remap(int index) {
  if (!ValidIndex(index)) return;
  waiting_ = index;
  // Update skips this frame, so a key that went down in the frame of this call is not taken as the
  // answer.
  waitingSince_ = Input::frameSerial();
  Say(texts::Get("options.pressKey",
                 {options::ControlCaption(options::RideControl(index / options::kKeysPerControl))}));
  Refresh();
}

void OptionsPanel::ClearKey(int index) {
  if (!ValidIndex(index)) return;
  std::string why;
  // Change_ runs the lambda before it returns, so `why` is filled by the time Say shows it; an
  // empty one clears the line.
  Change_([&](OptionValues& o) {
    why = o.bindings.Assign(options::RideControl(index / options::kKeysPerControl),
                            index % options::kKeysPerControl, Key::None);
  });
  Say(why);
}

void OptionsPanel::DefaultKeys() {
  // Otherwise a slot still waiting would take the next key pressed and overwrite a default just
  // restored.
  waiting_ = -1;
  Change_([](OptionValues& o) { o.bindings = options::Bindings::Defaults(); });
  Say(texts::Get("options.keysReset"));
}

void OptionsPanel::Update() {
  if (!isOpen()) return;
  // Back leaves the screen (also while a key is awaited), and only the screen.
  if (Input::BackDown()) {
    backTakenFrame_ = engine::Time::frameCount();
    Close();
    return;
  }
  if (waiting_ < 0 || Input::frameSerial() == waitingSince_) return;
  // Takes one key per wait: if several go down in the same frame, the lowest-numbered one wins.
  for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
    if (!Input::GetKeyDown(Key(k))) continue;
    const int index = waiting_;
    // Cleared before Change_, whose Refresh would otherwise still draw "..." in this slot. A
    // refused key ends the wait as well, so another try starts with Remap.
    waiting_ = -1;
    std::string why;
    Change_([&](OptionValues& o) {
      why = o.bindings.Assign(options::RideControl(index / options::kKeysPerControl),
                              index % options::kKeysPerControl, Key(k));
    });
    Say(why);
    return;
  }
}

void OptionsPanel::Say(std::string message) {
  message_ = std::move(message);
  SetText(MessageText, message_);
}

void OptionsPanel::Refresh() {
  const OptionValues& o = options::Current();
  SetText(QualityText, texts::Get("quality." + std::to_string(o.quality)));
  SetText(MasterVolumeText, Percent(o.masterVolume));
  SetText(MusicVolumeText, Percent(o.musicVolume));
  SetText(EffectsVolumeText, Percent(o.effectsVolume));
  SetText(DisplayText, texts::Get(o.fullscreen ? "options.fullscreen" : "options.window"));
  const auto r = options::kResolutions[size_t(o.resolution)];
  SetText(ResolutionText, std::to_string(r.width) + " x " + std::to_string(r.height));
  SetText(UiScaleText, Percent(o.uiScale));
  SetText(SteeringText,
          texts::Get(o.steering == options::Steering::Keys ? "options.steerKeys" : "options.steerMouse"));
  SetText(GhostText, texts::Get(o.ghost ? "options.ghostOn" : "options.ghostOff"));
  SetText(TrafficText, std::to_string(o.traffic));
  // Comes from the language the texts are set to, not from o.language, so it is right only once
  // Apply has switched them.
  SetText(LanguageText, texts::Get("language.name"));
  static const char* const onScreen[] = {"options.onScreenAuto", "options.onScreenAlways",
                                         "options.onScreenNever"};
  SetText(OnScreenText, texts::Get(onScreen[int(o.onScreen)]));
  // Stops at the shorter of the label list and the 16 slots, so a panel may have fewer labels, and
  // extra ones stay untouched.
  for (size_t i = 0; i < KeyTexts.size() && ValidIndex(int(i)); ++i) {
    const auto c = options::RideControl(int(i) / options::kKeysPerControl);
    const int slot = int(i) % options::kKeysPerControl;
    SetText(KeyTexts[i], int(i) == waiting_ ? "..." : options::KeyCaption(o.bindings.at(c, slot)));
  }
}

}  // namespace game
