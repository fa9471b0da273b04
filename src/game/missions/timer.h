// Timer: the countdown of a timed mission. Shows the time left on the shared clock display and
// fails the mission when it runs out; winning is left to the other level objects.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace game {

class Timer : public engine::Component {
  LS_COMPONENT(Timer)
 public:
  int CountDown = 0;  // seconds left; as authored, the mission's limit

  void Time_Count();
  void Timer_Start();
  void Stop_Timer();
  void CallFail();
  void ResumeTimer();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  static void Describe(engine::TypeBuilder<Timer>& b);

 private:
  void ShowClock(const std::string& text);
  engine::Ref<engine::GameObject> Timer_text;
  int temp = 0;
  engine::Ref<engine::GameObject> player;
};

}  // namespace game
