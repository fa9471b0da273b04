// JarLoader: the bridge to the host's package-list class, which lists installed
// packages by a search text ("com.a.x,com.a.y,"). All state is static; one
// component exists at most ("JarLoaderObj", made on first use). On desktop the
// class is the SDK's package provider (sdk/packages) and needs no activity.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

class JarLoader : public engine::Component {
  LS_COMPONENT(JarLoader)
 public:
  static inline bool LoggingEnabled = false;
  static inline bool ScriptReady = false;      // a JarLoader component exists
  static inline bool ActivityContext = false;  // the host's current activity was found
  static inline std::string JavaClass;         // the package-list class, "" = not found

  // A second JarLoader removes its own object.
  void Awake() override;

  // The package-list text for `searchString`; "" without a class or activity.
  static std::string GetPackageList(std::string searchString);
  // Makes the component when none exists and finds the class and the activity.
  static void GetInstance();

  static void ResetForTests();
  static void Describe(engine::TypeBuilder<JarLoader>& b);
};

}  // namespace game
