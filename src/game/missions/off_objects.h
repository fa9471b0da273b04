// OffObjects: hides the coin pickups and stunt objects while a chase runs ("mNo" 3, 7, 11) and
// shows them again. Its two operations are bound to scene events.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace game {

class OffObjects : public engine::Component {
  LS_COMPONENT(OffObjects)
 public:
  engine::Ref<engine::GameObject> pickUps;
  engine::Ref<engine::GameObject> stuntsObj;
  static inline engine::Ref<OffObjects> instance;  // the last created

  static bool IsChase(int mNo) { return mNo == 3 || mNo == 7 || mNo == 11; }
  void OffObjs();
  void OnObjs();

  void Awake() override;
  static void Describe(engine::TypeBuilder<OffObjects>& b);
};

}  // namespace game
