#pragma once
// The mount logic against fake ports: a clock that moves only when waited on, and a line
// whose bytes arrive when the test says, whether or not the wait handles operator input.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "core/context.h"
#include "core/testing/fake_clock.h"
#include "core/testing/fake_display.h"
#include "core/testing/fake_event_pump.h"
#include "core/testing/fake_mount_port.h"
#include "core/testing/no_camera.h"

namespace orv {

// A port whose answers to a command can differ from one sending to the next: each sending
// takes the next answer of its script, and once the script is used up the fixed reply, if
// any. Link supervision is set by the test.
class ScriptedMountPort : public FakeMountPort {
 public:
  void WriteOneChar(char c) override {
    FakeMountPort::WriteOneChar(c);
    answer(std::string(1, c));
  }
  void WriteText(std::string_view text) override {
    FakeMountPort::WriteText(text);
    answer(std::string(text));
  }
  bool linkUp() const override { return up; }
  int linkGeneration() const override { return generation; }
  std::string linkError() const override { return error; }
  void dropLink(const std::string& reason) override {
    up = false;
    error = reason;
  }

  std::map<std::string, std::deque<std::string>> script;
  // When set, a scripted answer is handed here instead of arriving at once.
  std::function<void(std::string)> deliver;
  bool up = true;
  int generation = 1;
  std::string error;

 private:
  void answer(const std::string& command) {
    if (!open) return;
    auto it = script.find(command);
    if (it == script.end() || it->second.empty()) return;
    if (deliver) {
      deliver(it->second.front());
    } else {
      feed(it->second.front());
    }
    it->second.pop_front();
  }
};

// The event loop as the waits see it, plus the port's own thread: what is scheduled on the
// line (bytes arriving, room freed) happens at the first pump that gets there, of either
// kind, while operator input runs only in pumps that handle it.
class LineEventPump : public EventPump {
 public:
  explicit LineEventPump(FakeClock& clock) : clock_(clock), inner_(clock) {}

  void pump(PumpInput input, std::int64_t wakeAt) override {
    ++(input == PumpInput::Defer ? deferred : handled);
    if (!line_.empty() && line_.begin()->first < wakeAt) wakeAt = line_.begin()->first;
    inner_.pump(input, wakeAt);
    while (!line_.empty() && line_.begin()->first <= clock_.peek()) {
      auto event = std::move(line_.begin()->second);
      line_.erase(line_.begin());
      event();
    }
  }

  void lineAt(double seconds, std::function<void()> event) {
    line_.emplace(Counts(seconds), std::move(event));
  }
  void operatorAt(double seconds, std::function<void()> action) {
    inner_.at(Counts(seconds), std::move(action));
  }

  int deferred = 0;
  int handled = 0;

 private:
  static std::int64_t Counts(double seconds) {
    return static_cast<std::int64_t>(seconds * FakeClock::kFrequency);
  }

  FakeClock& clock_;
  FakeEventPump inner_;
  std::multimap<std::int64_t, std::function<void()>> line_;
};

// One set of fakes wired into a Context; a table test makes a fresh one per case.
struct MountRig {
  TrackerState state;
  FakeClock clock;
  FakeDisplay display;
  ScriptedMountPort mount;
  LineEventPump events{clock};
  NoCamera camera;
  Options options;
  Context ctx{state, clock, display, events, mount, camera, options};

  MountRig() { state.CounterFreq = clock.frequency(); }

  // Bytes that reach the receive buffer at `at` seconds on the counter.
  void arriveAt(double at, std::string bytes) {
    events.lineAt(at, [this, bytes] { mount.feed(bytes); });
  }
  // Scripted answers arrive `delay` seconds after their command, as on a real line.
  void answerAfter(double delay) {
    mount.deliver = [this, delay](std::string bytes) { arriveAt(seconds() + delay, std::move(bytes)); };
  }
  double seconds() const { return static_cast<double>(clock.peek()) / FakeClock::kFrequency; }
  std::string waiting() const { return std::string(mount.input.begin(), mount.input.end()); }
  std::string status() const { return display.caption(Control::TrackStatus); }
};

struct MountTest : ::testing::Test, MountRig {};

}  // namespace orv
