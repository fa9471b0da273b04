/*
 * Gives keyboard and gamepad a single focus over a menu's buttons. On each Update, Candidates
 * collects the buttons that can be pressed right now, and a focus that has dropped out of that
 * list is replaced through FirstOf. Input then becomes one direction for Move, which scores the
 * candidates and hands the winner to Focus, and Press clicks it. Focus is the one place that
 * changes button colours, and it remembers a single original colour, so at most one button is lit.
 */
#include "game/frontend/menu_focus.h"

#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(MenuFocus)

void MenuFocus::Describe(TypeBuilder<MenuFocus>& b) {
  b.field("root", &MenuFocus::root)
      .field("skip", &MenuFocus::skip)
      .field("blockedBy", &MenuFocus::blockedBy)
      .field("firstFocus", &MenuFocus::firstFocus)
      .field("focusColor", &MenuFocus::focusColor)
      .property("focused",
                [](const MenuFocus& m) {
                  // Hands out the button's object and not the button itself, or an empty reference
                  // when nothing is focused.
                  Button* f = m.focused();
                  return Ref<GameObject>(f ? f->gameObject() : nullptr);
                })
      .op("Press", &MenuFocus::Press);
}

namespace {
Vec2 Centre(Button* b) {
  UiRect* r = b->GetComponent<UiRect>();
  return r ? r->layoutCenter() : Vec2(0);
}
}  // namespace

std::vector<Button*> MenuFocus::Candidates() const {
  GameObject* top = root ? root.get() : gameObject();
  std::vector<Button*> out;
  // An active blocking screen makes the list empty, which in turn makes Update drop the focus
  // here.
  for (const auto& b : blockedBy)
    if (b && b->activeInHierarchy()) return out;
  const auto& panels = top->children();
  for (auto it = panels.rbegin(); it != panels.rend() && out.empty(); ++it) {
    GameObject* p = *it;
    if (!p->activeInHierarchy()) continue;
    bool skipped = false;
    for (const auto& s : skip) skipped = skipped || s.get() == p;
    if (skipped) continue;
    for (Button* b : p->GetComponentsInChildren<Button>())
      if (b->canPress()) out.push_back(b);
  }
  // Only what a press on its middle would reach: a button under a cover (a lock) is left out.
  UiSystem* ui = out.empty() ? nullptr : UiSystem::Of(gameObject()->engine());
  // Reached with no buttons or no UI system; the list then goes back without the cover test.
  if (!ui) return out;
  ui->Layout();
  std::erase_if(out, [ui](Button* b) {
    UiRect* r = b->GetComponent<UiRect>();
    Canvas* canvas = b->gameObject()->GetComponentInParent<Canvas>();
    // A button without a rectangle or a canvas can't be tested this way and stays in the list.
    return r && canvas && ui->ButtonAt(ui->CanvasToScreen(*canvas, r->layoutCenter())) != b;
  });
  return out;
}

// The order of firstFocus wins over the order of the list. The list must not be empty, as the
// fallback takes its front.
Button* MenuFocus::FirstOf(const std::vector<Button*>& list) const {
  for (const auto& preferred : firstFocus)
    for (Button* b : list)
      if (preferred.get() == b->gameObject()) return b;
  return list.front();
}

Button* MenuFocus::focused() const { return focused_.get(); }

void MenuFocus::Focus(Button* b) {
  // Focusing the lit button again would save the highlight as its original colour.
  if (b == focused_.get()) return;
  // The old button gets its colour back before savedColor_ is overwritten for the new one.
  if (Button* old = focused_.get())
    if (Image* img = old->GetComponent<Image>()) img->color = savedColor_;
  focused_ = b;
  if (b)
    if (Image* img = b->GetComponent<Image>()) {
      savedColor_ = img->color;
      img->color = focusColor;
    }
}

void MenuFocus::Move(Vec2 d) {
  std::vector<Button*> list = Candidates();
  if (list.empty()) return;
  Button* from = focused_.get();
  if (!from) return Focus(list.front());
  const Vec2 at = Centre(from);
  Button* best = nullptr;
  float bestScore = std::numeric_limits<float>::infinity();
  for (Button* b : list) {
    if (b == from) continue;
    Vec2 delta = Centre(b) - at;
    float along = delta.x * d.x + delta.y * d.y;
    if (along <= 1) continue;  // not that way
    float across = std::fabs(delta.x * d.y - delta.y * d.x);
    // Sideways distance counts double. Moving right, a button 100 ahead in line scores 100, while
    // one 60 ahead and 30 off scores 60 + 2 * 30 = 120, so the first wins.
    float score = along + 2 * across;
    if (score < bestScore) bestScore = score, best = b;
  }
  if (!best) {  // nothing further that way: wrap round in list order
    size_t i = 0;
    while (i < list.size() && list[i] != from) ++i;
    // Right and down go forward in the list. With three buttons, right from index 2 gives (2 + 1)
    // % 3 = 0, and left from index 0 gives (0 + 3 - 1) % 3 = 2.
    bool forward = d.x > 0 || d.y < 0;
    if (i == list.size())
      best = list.front();
    else
      best = list[forward ? (i + 1) % list.size() : (i + list.size() - 1) % list.size()];
  }
  Focus(best);
}

void MenuFocus::Press() {
  if (Button* b = focused_.get())
    if (b->canPress()) b->Click();
}

void MenuFocus::Update() {
  std::vector<Button*> list = Candidates();
  Button* f = focused_.get();
  bool inList = false;
  for (Button* b : list) inList = inList || b == f;
  if (!inList) {
    // Runs even when no candidate is left, so a closed panel's button doesn't keep the highlight.
    if (f) Focus(nullptr);
    if (!list.empty()) Focus(FirstOf(list));  // a panel opened
  }
  if (list.empty()) return;

  Vec2 d(0);
  if (Input::GetKeyDown(Key::UpArrow) || Input::GetButtonDown(GamepadButton::DpadUp)) d = {0, 1};
  if (Input::GetKeyDown(Key::DownArrow) || Input::GetButtonDown(GamepadButton::DpadDown)) d = {0, -1};
  if (Input::GetKeyDown(Key::LeftArrow) || Input::GetButtonDown(GamepadButton::DpadLeft)) d = {-1, 0};
  if (Input::GetKeyDown(Key::RightArrow) || Input::GetButtonDown(GamepadButton::DpadRight)) d = {1, 0};
  if (Input::GetKeyDown(Key::Tab)) d = {1, 0};
  const float sx = Input::GetAxis(GamepadAxis::LeftX), sy = Input::GetAxis(GamepadAxis::LeftY);
  const float stick = std::fmax(std::fabs(sx), std::fabs(sy));
  // Moves only on the frame the stick crosses 0.6: going from 0.2 to 0.7 moves once, and staying
  // at 0.7 does nothing more.
  if (stick > 0.6f && stickHeld_ <= 0.6f)
    d = std::fabs(sx) > std::fabs(sy) ? Vec2(sx > 0 ? 1 : -1, 0)
                                      : Vec2(0, sy > 0 ? -1 : 1);  // stick y is down
  stickHeld_ = stick;
  if (d != Vec2(0)) Move(d);
  // Comes after Move, so a direction and Enter in the same frame press the newly focused button.
  if (Input::GetKeyDown(Key::Return) || Input::GetButtonDown(GamepadButton::A)) Press();
}

void MenuFocus::OnDisable() { Focus(nullptr); }

}  // namespace game
