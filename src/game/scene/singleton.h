// Singleton<T>: a component of which exactly one may exist, reachable from
// anywhere. The first read of Instance() finds it in the loaded scenes or
// creates it on a new object that survives scene loads. Once any T has been
// destroyed (also when the run ends), Instance() returns nullptr for good.
#pragma once

#include <mutex>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace game {

template <class T>
class Singleton : public engine::Component {
 public:
  static T* Instance() {
    const std::string& typeName = T::StaticType().name;
    if (applicationIsQuitting) {
      engine::Log::Warning("[Singleton] Instance '" + typeName +
                           "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    std::lock_guard<std::mutex> guard(_lock);
    if (!_instance) {
      engine::Engine& e = engine::Engine::Current();
      _instance = e.FindObjectOfType<T>();
      if (e.FindObjectsOfType<T>().size() > 1) {
        engine::Log::Error(
            "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
            "Reopenning "
            "the scene might fix it.");
        return _instance.get();
      }
      if (!_instance) {
        engine::GameObject* holder = e.CreateObject(typeName + " (Singleton)");
        _instance = holder->AddComponent<T>();
        e.DontDestroyOnLoad(holder);
        engine::Log::Info("[Singleton] An instance of " + typeName + " is needed in the scene, so '" +
                          holder->name + " (GameObject)' was created with DontDestroyOnLoad.");
      } else {
        engine::Log::Info("[Singleton] Using instance already created: " + _instance->gameObject()->name);
      }
    }
    return _instance.get();
  }

  // For tests that run several engines in one process.
  static void ResetForTests() {
    _instance = nullptr;
    applicationIsQuitting = false;
  }

 protected:
  ~Singleton() override { applicationIsQuitting = true; }

 private:
  static inline engine::Ref<T> _instance;
  static inline std::mutex _lock;
  static inline bool applicationIsQuitting = false;
};

}  // namespace game
