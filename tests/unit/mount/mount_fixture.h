#pragma once
// The mount logic against fake ports: a clock that moves only when waited on, and a line
// whose bytes arrive when the test says, whether or not the wait handles operator input.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "core/context.h"
#include "core/testing/fake_clock.h"
#include "core/testing/fake_display.h"
#include "core/testing/fake_event_pump.h"
#include "core/testing/fake_mount_port.h"

namespace orv {

struct NoCamera : FrameSource {
  bool grab(Image&) override { return false; }
  bool connected() const override { return false; }
  void disconnect() override {}
};

// The event loop as the waits see it, plus the port's own thread: bytes scheduled for a
// counter value reach the receive buffer at the first pump that gets there, of either kind.
class LineEventPump : public EventPump {
 public:
  LineEventPump(FakeClock& clock, FakeMountPort& port) : clock_(clock), port_(port), inner_(clock) {}

  void pump(PumpInput input, std::int64_t wakeAt) override {
    ++(input == PumpInput::Defer ? deferred : handled);
    if (!arrivals_.empty() && arrivals_.begin()->first < wakeAt) wakeAt = arrivals_.begin()->first;
    inner_.pump(input, wakeAt);
    while (!arrivals_.empty() && arrivals_.begin()->first <= clock_.peek()) {
      port_.feed(arrivals_.begin()->second);
      arrivals_.erase(arrivals_.begin());
    }
  }

  void arriveAt(double seconds, const std::string& bytes) {
    arrivals_.emplace(static_cast<std::int64_t>(seconds * FakeClock::kFrequency), bytes);
  }
  // Operator input, run only by a pump that handles it.
  void operatorAt(double seconds, std::function<void()> action) {
    inner_.at(static_cast<std::int64_t>(seconds * FakeClock::kFrequency), std::move(action));
  }

  int deferred = 0;
  int handled = 0;

 private:
  FakeClock& clock_;
  FakeMountPort& port_;
  FakeEventPump inner_;
  std::multimap<std::int64_t, std::string> arrivals_;
};

struct MountTest : ::testing::Test {
  TrackerState state;
  FakeClock clock;
  FakeDisplay display;
  FakeMountPort mount;
  LineEventPump events{clock, mount};
  NoCamera camera;
  Options options;
  Context ctx{state, clock, display, events, mount, camera, options};

  MountTest() { state.CounterFreq = clock.frequency(); }

  double seconds() const { return static_cast<double>(clock.peek()) / FakeClock::kFrequency; }
  std::string waiting() const { return std::string(mount.input.begin(), mount.input.end()); }
  std::string status() const { return display.caption(Control::TrackStatus); }
};

}  // namespace orv
