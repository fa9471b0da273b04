// Ref<T>: a weak handle to a scene object or component. It reads as empty once
// its target is destroyed; hold these across frames, never raw pointers.
#pragma once

#include <cstddef>
#include <type_traits>

#include "engine/core/object.h"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->handle() : Handle{}) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return static_cast<T*>(Object::Resolve(handle_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  Handle handle() const { return handle_; }
  void reset() { handle_ = {}; }

 private:
  Handle handle_;
};

}  // namespace engine
