// Routines: C++20 coroutines owned by a component and run by the engine once per
// frame (after delayed calls) or at the end of the frame. Inside one:
//   co_await WaitForSeconds{2};          // scaled game time; frozen at time scale 0
//   co_await WaitForSecondsRealtime{1};  // real time, ignores time scale
//   co_await NextFrame{};                // resume next frame
//   co_await WaitForEndOfFrame{};        // resume at the end of this frame
//   co_await WaitUntil{[&]{ return done; }};
//   co_await request;                    // any shared_ptr<X> with X::IsDone() (downloads)
//   co_await OtherRoutine();             // runs it to completion first
// A routine stops when its owner is disabled or destroyed.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/object.h"

namespace engine {

struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitUntil {
  std::function<bool()> condition;
};

template <class T>
concept Pollable = requires(const T& t) {
  { t->IsDone() } -> std::convertible_to<bool>;
};

struct RoutineWait {
  enum class Kind { Frame, Seconds, Realtime, EndOfFrame, Until } kind = Kind::Frame;
  double until = 0;                 // game or real time for Seconds / Realtime
  long long frame = 0;              // the frame it was suspended in, for Frame
  std::function<bool()> condition;  // for Until
};

class Routine {
 public:
  struct promise_type;
  using handle_type = std::coroutine_handle<promise_type>;

  struct Awaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(handle_type h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineWait wait;
    Handle owner;  // the component that started it
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    Routine get_return_object() { return Routine(handle_type::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      *done = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();

    Awaiter await_transform(WaitForSeconds w);
    Awaiter await_transform(WaitForSecondsRealtime w);
    Awaiter await_transform(NextFrame);
    Awaiter await_transform(WaitForEndOfFrame);
    Awaiter await_transform(WaitUntil w);
    Awaiter await_transform(Routine child);  // child started by the same owner
    template <Pollable P>
    Awaiter await_transform(P p) {
      return await_transform(WaitUntil{[p] { return p->IsDone(); }});
    }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() { reset(); }
  explicit operator bool() const { return static_cast<bool>(h_); }
  handle_type release() { return std::exchange(h_, {}); }

 private:
  explicit Routine(handle_type h) : h_(h) {}
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  handle_type h_;
};

// Identifies a started routine for StopCoroutine; 0 = none.
using RoutineId = unsigned long long;

}  // namespace engine
