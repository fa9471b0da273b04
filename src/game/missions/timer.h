// Timer: a mission's countdown. It can only lose a mission, never win one, so it works beside
// any other level object that decides the win.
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
