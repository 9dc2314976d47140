#pragma once
// An event loop for tests: each pump moves the fake clock to its wake-up time and runs the
// operator actions scheduled up to then (deferred ones wait for a pump that handles input).

#include <cstdint>
#include <functional>
#include <map>

#include "core/ports/event_pump.h"
#include "core/testing/fake_clock.h"

namespace orv {

class FakeEventPump : public EventPump {
 public:
  explicit FakeEventPump(FakeClock& clock) : clock_(clock) {}

  void pump(PumpInput input, std::int64_t wakeAt) override {
    ++pumps_;
    if (input == PumpInput::Handle) ++handlingPumps_;
    std::int64_t target = wakeAt;
    // A pump that defers input must not stop at an action it will not run, or the clock
    // would stay there and a reply wait would never reach its time-out.
    if (input == PumpInput::Handle && !actions_.empty() && actions_.begin()->first < target) {
      target = actions_.begin()->first;
    }
    clock_.sleepUntil(target);
    if (input == PumpInput::Handle) runDue();
  }

  // Runs `action` at the first input-handling pump at or after counter `at`.
  void at(std::int64_t at, std::function<void()> action) { actions_.emplace(at, std::move(action)); }
  int pumps() const { return pumps_; }
  int handlingPumps() const { return handlingPumps_; }
  bool pendingActions() const { return !actions_.empty(); }

 private:
  void runDue() {
    while (!actions_.empty() && actions_.begin()->first <= clock_.peek()) {
      auto action = std::move(actions_.begin()->second);
      actions_.erase(actions_.begin());
      action();
    }
  }

  FakeClock& clock_;
  std::multimap<std::int64_t, std::function<void()>> actions_;
  int pumps_ = 0;
  int handlingPumps_ = 0;
};

}  // namespace orv
