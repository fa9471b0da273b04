// FireBaseInit: starts the analytics SDK before its first frame. Collection is
// switched on whatever the dependency check says; `app` holds the SDK's
// default app once the check reports its dependencies available.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

class FireBaseInit : public engine::Component {
  LS_COMPONENT(FireBaseInit)
 public:
  std::string app;  // name of the default app object; empty until the check succeeds

  void Start() override;

  static void Describe(engine::TypeBuilder<FireBaseInit>& b) { b.field("app", &FireBaseInit::app); }
};

}  // namespace game
