/*
 * Answers package-list queries through static state that is found on first use. GetPackageList()
 * runs GetInstance() first, which creates the component if needed and looks for the host and the
 * class again on each call until both are there.
 */
#include "game/crosspromo/jar_loader.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/host/host.h"
#include "game/crosspromo/crosspromo_settings.h"
#include "sdk/packages/package_list.h"

namespace game {

LS_DEFINE_COMPONENT(JarLoader)

namespace {
void Diagnostic(const std::string& text) {
  if (JarLoader::LoggingEnabled) engine::Log::Info("JarLoader: " + text);
}
}  // namespace

void JarLoader::Awake() {
  if (ScriptReady) {
    // Removes the whole object, not just this component.
    engine::Engine::Current().Destroy(gameObject());
    return;
  }
  ScriptReady = true;
}

void JarLoader::GetInstance() {
  if (!ScriptReady && engine::Engine::HasCurrent()) {
    engine::Engine::Current().CreateObject("JarLoaderObj")->AddComponent<JarLoader>();
    // Set after AddComponent: set earlier, it would make the new component's Awake() destroy its
    // own object.
    ScriptReady = true;
  }
  // Once both are found they are kept, so a later change of packageListClass has no effect until
  // ResetForTests().
  if (!ActivityContext || JavaClass.empty()) {
    // The desktop host plays the activity; the SDK's provider is the class.
    ActivityContext = engine::Host::Current() != nullptr;
    JavaClass = sdk::packages::Present() ? CurrentCrossPromoSettings().packageListClass : "";
    if (!ActivityContext || JavaClass.empty()) Diagnostic("no package-list class or activity");
  }
}

std::string JarLoader::GetPackageList(std::string searchString) {
  GetInstance();
  if (JavaClass.empty() || !ActivityContext) return {};
  std::string answer = sdk::packages::GetPackageList(searchString);
  Diagnostic("GetPackageList(" + searchString + ") = " + answer);
  return answer;
}

void JarLoader::ResetForTests() {
  ScriptReady = false;
  ActivityContext = false;
  JavaClass.clear();
  LoggingEnabled = false;
}

void JarLoader::Describe(engine::TypeBuilder<JarLoader>& b) {
  // LoggingEnabled alone has a setter; the other properties are read-only.
  b.property(
       "LoggingEnabled", [](const JarLoader&) { return LoggingEnabled; },
       [](JarLoader&, bool v) { LoggingEnabled = v; })
      .property("ScriptReady", [](const JarLoader&) { return ScriptReady; })
      .property("ActivityContext", [](const JarLoader&) { return ActivityContext; })
      .property("JavaClass", [](const JarLoader&) { return JavaClass; });
}

}  // namespace game
