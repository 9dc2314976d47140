// The frame cycle's pacing on the real clock and event loop: how late each slot ends
// against its deadline, and how much processor time the waiting costs, at 15 cycles a
// second. The cycle's own work is left out (the subsystems are recorders), so what is
// measured is the wait. Once at the ordinary priority, once at the real-time priority the
// program asks for where the system grants it (its own limit, or RealtimeKit), named in the
// row's label.

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/qt_event_pump.h"
#include "app/real_clock.h"
#include "app/realtime_kit.h"
#include "bench_stats.h"
#include "program_fixture.h"

namespace orv {
namespace {

void BM_FramePacing(benchmark::State& bench) {
  const int seconds = static_cast<int>(bench.range(0));
  const bool realtime = bench.range(1) != 0;
  if (realtime) {
    const RealtimeGrant grant = RaiseFrameCyclePriority();
    if (grant.way == RealtimeGrant::Way::None) {
      bench.SkipWithError(grant.reason.c_str());
      return;
    }
    bench.SetLabel(GrantText(grant));
  }
  for (auto _ : bench) {
    TrackerState state;
    RealClock clock;
    QtEventPump events(clock);
    FakeDisplay display;
    FakeMountPort mount;
    NoCamera camera;
    Options options;
    Context ctx{state, clock, display, events, mount, camera, options};
    RecordingParts parts;
    parts.state = &state;
    FakeControls controls;
    Program program(ctx, controls, parts);
    controls.program = &program;
    controls.parts = &parts;
    program.FormCreate();

    std::vector<std::int64_t> starts;
    std::vector<int> indexes;
    parts.onGrab = [&] {
      starts.push_back(clock.counter());
      indexes.push_back(state.FrameIndex);
      parts.calls.clear();
    };
    const double cpuBefore = CpuSeconds();
    const std::int64_t wallBefore = clock.counter();
    while (clock.counter() - wallBefore < seconds * clock.frequency()) program.AppIdle();
    const double wall = static_cast<double>(clock.counter() - wallBefore) / clock.frequency();
    const double cpu = CpuSeconds() - cpuBefore;

    // Slot ends of every cycle but the last of its second, whose end is the clock's.
    std::vector<double> lateMicros;
    for (std::size_t i = 1; i < starts.size(); ++i) {
      if (indexes[i - 1] == state.TargetFps - 1) continue;
      lateMicros.push_back(static_cast<double>(starts[i] - starts[i - 1] - state.FrameTicks) * 1e6 /
                           clock.frequency());
    }
    bench.counters["cycles_per_s"] = starts.size() / wall;
    bench.counters["late_p50_us"] = Percentile(lateMicros, 0.50);
    bench.counters["late_p99_us"] = Percentile(lateMicros, 0.99);
    bench.counters["late_max_us"] = Percentile(lateMicros, 1.0);
    bench.counters["cpu_pct_of_core"] = 100.0 * cpu / wall;
  }
  if (realtime) {
    sched_param ordinary{};
    sched_setscheduler(0, SCHED_OTHER, &ordinary);
  }
}
BENCHMARK(BM_FramePacing)
    ->ArgsProduct({{20}, {0, 1}})
    ->ArgNames({"seconds", "realtime"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace orv
