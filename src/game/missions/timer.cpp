/*
 * Runs a once-a-second countdown on the shared clock text and fails the mission when it runs out.
 * Enabling the object restores the saved limit and starts the repeating tick; disabling it stops
 * the tick. A tick that finds CountDown at zero starts the end display and queues the failure
 * call. Awake has to save the limit before OnEnable runs, because OnEnable copies it back into
 * CountDown.
 */
#include "game/missions/timer.h"

#include "engine/physics/collider.h"
#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "game/common/show.h"
#include "game/missions/clock_text.h"
#include "game/missions/mission_access.h"
#include "game/progress/keys.h"

namespace game {

using namespace engine;
using missions::Manager;

LS_DEFINE_COMPONENT(Timer)

void Timer::Describe(TypeBuilder<Timer>& b) {
  b.field("CountDown", &Timer::CountDown)
      .op("Time_Count", &Timer::Time_Count)
      .op("Timer_Start", &Timer::Timer_Start)
      .op("Stop_Timer", &Timer::Stop_Timer)
      .op("CallFail", &Timer::CallFail)
      .op("ResumeTimer", &Timer::ResumeTimer);
}

void Timer::Awake() {
  temp = CountDown;
  if (GameManager* gm = Manager()) Timer_text = gm->Timer_text_obj;
}

void Timer::OnEnable() {
  CountDown = temp;
  ShowClock("00");
  Show(Timer_text, true);
  Time_Count();
}

void Timer::Start() {
  Prefs::SetInt(Keys::s_hit, 0);
  if (GameManager* gm = Manager()) {
    Show(gm->cashBarObj, false);
    player = gm->Player;
  }
}

void Timer::OnDisable() {
  if (Showing(Timer_text)) Show(Timer_text, false);
  Stop_Timer();
}

void Timer::OnTriggerEnter(Collider& other) {
  if (!other.gameObject()->CompareTag(missions::kRiderTag)) return;
  Show(Timer_text, true);
  Time_Count();
}

void Timer::Time_Count() { InvokeRepeating("Timer_Start", 1, 1); }

void Timer::Timer_Start() {
  // Zero is tested before the decrement, so a limit of 60 reaches zero on tick 60 and expires on
  // tick 61; CallFail follows a second later.
  if (CountDown <= 0) {
    Stop_Timer();
    Show(Timer_text, false);
    CountDown = temp;
    if (GameObject* p = player.get())
      if (auto* rb = p->GetComponent<Rigidbody>()) rb->SetDrag(10);
    missions::EndOfMissionDisplay();
    Invoke("CallFail", 1);
  } else {
    CountDown -= 1;
  }
  // A CountDown of 124 splits into 2 minutes and 4 seconds. On the expiring tick this already
  // works on the restored limit.
  int minutes = CountDown / 60;
  int seconds = CountDown - minutes * 60;
  ShowClock(missions::ClockText(minutes, seconds));
}

void Timer::Stop_Timer() { CancelInvoke("Timer_Start"); }

void Timer::CallFail() {
  if (GameManager* gm = Manager()) gm->MissionFailed();
}

void Timer::ResumeTimer() {
  CountDown = 180;
  Show(Timer_text, true);
  Time_Count();
}

void Timer::ShowClock(const std::string& text) {
  GameObject* clock = Timer_text.get();
  GameObject* label = clock ? clock->child(0) : nullptr;
  if (auto* t = label ? label->GetComponent<Text>() : nullptr) t->text = text;
}

}  // namespace game
