// Base of everything a weak handle can point at (scene objects and components).
// Each live object owns a slot in one handle table; destroying it bumps the slot's
// generation, so every handle taken earlier reads as empty afterwards.
#pragma once

#include <cstdint>

namespace engine {

struct Handle {
  uint32_t index = 0;  // 0 = none
  uint32_t generation = 0;
  bool operator==(const Handle&) const = default;
  explicit operator bool() const { return index != 0; }
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Handle handle() const { return handle_; }

  // The live object behind a handle, or nullptr once it has been destroyed.
  static Object* Resolve(Handle h);
  // Live objects in the table (for leak checks in tests).
  static uint32_t LiveCount();

 private:
  Handle handle_;
};

}  // namespace engine
