/*
 * Checks when the pumped waits end, with a fake clock so that the results are exact tick counts
 * and no real time passes. Events scheduled on the pump fire at a chosen tick during a wait,
 * standing in for operator input or a quit. The tests read the clock through peek, which does not
 * move it.
 */
#include "core/pump_wait.h"

#include <gtest/gtest.h>

#include "core/testing/fake_clock.h"
#include "core/testing/fake_display.h"
#include "core/testing/fake_event_pump.h"
#include "core/testing/no_camera.h"

namespace orv {
namespace {

struct NullMount : MountPort {
  Status OpenPort(const PortSettings&) override { return Status::Ok(); }
  int WaitingCount() override { return 0; }
  int SendRoom() override { return 0; }
  void DiscardInput() override {}
  char ReadOneChar() override { return 0; }
  void WriteOneChar(char) override {}
  void WriteText(std::string_view) override {}
};
// The order of the members matters: events takes the clock, and ctx is built from everything above
// it.
struct PumpWaitTest : ::testing::Test {
  TrackerState state;
  FakeClock clock;
  FakeDisplay display;
  FakeEventPump events{clock};
  NullMount mount;
  NoCamera camera;
  Options options;
  Context ctx{state, clock, display, events, mount, camera, options};
  void SetUp() override { state.CounterFreq = clock.frequency(); }
};

TEST_F(PumpWaitTest, EndsAfterStrictlyMoreThanItsTicks) {
  // 100 ms is a tenth of kFrequency in ticks; the extra tick is there because reaching the limit
  // exactly does not end the wait.
  const std::int64_t start = clock.peek();
  PumpWait(ctx, 100.0);
  EXPECT_EQ(clock.peek() - start, FakeClock::kFrequency / 10 + 1);
}

TEST_F(PumpWaitTest, HandlesOperatorInputDuringTheWait) {
  bool clicked = false;
  events.at(FakeClock::kFrequency / 20, [&] { clicked = true; });
  PumpWait(ctx, 100.0);
  EXPECT_TRUE(clicked);
}

// With a limit of 0 ticks the wait still needs the clock to pass it, so one pump runs and the
// clock ends at 1.
TEST_F(PumpWaitTest, ZeroWaitStillPumpsOnce) {
  PumpWait(ctx, 0.0);
  EXPECT_EQ(events.handlingPumps(), 1);
  EXPECT_EQ(clock.peek(), 1);
}

TEST_F(PumpWaitTest, ReturnsAtOnceWhenQuitInterruptsIt) {
  // Quitting is set 10 ms into a one-second wait, which must then end before 100 ms.
  events.at(FakeClock::kFrequency / 100, [&] { state.Quitting = true; });
  PumpWait(ctx, 1000.0);
  EXPECT_LT(clock.peek(), FakeClock::kFrequency / 10);
}

TEST_F(PumpWaitTest, AWaitBegunOnceQuittingDoesNotWait) {
  struct Case {
    const char* name;
    void (*wait)(Context&);
  };
  const Case cases[] = {
      {"PumpWait", [](Context& c) { PumpWait(c, 1000.0); }},
      {"WaitUntil handling input",
       [](Context& c) { WaitUntil(c, FakeClock::kFrequency, PumpInput::Handle); }},
      {"WaitUntil deferring input",
       [](Context& c) { WaitUntil(c, FakeClock::kFrequency, PumpInput::Defer); }},
  };
  for (const Case& c : cases) {
    // The clock must not move by even one tick, unlike the zero wait, whichever way input is
    // treated.
    const std::int64_t start = clock.peek();
    state.Quitting = true;
    c.wait(ctx);
    EXPECT_EQ(clock.peek(), start) << c.name;
  }
}

}  // namespace
}  // namespace orv
