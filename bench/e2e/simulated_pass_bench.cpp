// A whole simulated pass, headless and in real time, once with Auto off and once with
// Auto on (the satellite picked and Auto ticked three seconds into the pass). Prints one row a
// run: frame rate and deadline error, processor share and peak memory, serial bytes a
// second, the delay from a frame to its goto, and how far the satellite stays from the
// boresight.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench_stats.h"
#include "program_rig.h"

namespace orv {
namespace {

void BM_SimulatedPass(benchmark::State& bench) {
  const bool autoOn = bench.range(0) != 0;
  for (auto _ : bench) {
    ProgramRig rig;
    sim::SimulationSettings settings;
    // Time for the mount to slew from its park to the pick-up point before the pass.
    settings.leadSeconds = 30;
    settings.minimumAltitudeDeg = 40;
    std::string error;
    if (!rig.start(settings, error)) {
      bench.SkipWithError(error.c_str());
      return;
    }
    TrackerState& state = rig.state;
    Clock& clock = rig.clock;

    const double arcminPerPixel = 2.0 / 240.0 * 60.0;
    std::vector<double> lateMicros, gotoDelayMicros, offArcmin;
    std::int64_t trackStart = 0, trackEnd = 0, bytesAtStart = 0, autoAt = 0;
    int trackedFrames = 0;
    const double cpuBefore = CpuSeconds();
    const std::int64_t wallBefore = clock.counter();
    std::int64_t previousStart = 0;
    int previousIndex = -1;
    while (rig.program->running() && clock.counter() - wallBefore < 600 * clock.frequency()) {
      const std::int64_t start = clock.counter();
      if (previousIndex >= 0 && previousIndex != state.TargetFps - 1)
        lateMicros.push_back(static_cast<double>(start - previousStart - state.FrameTicks) * 1e6 /
                             clock.frequency());
      previousStart = start;
      previousIndex = state.FrameIndex;
      const bool wasTracking = state.Mode == ModePassTracking;
      const std::int64_t gotoBefore = rig.mount->lastGotoAt;
      rig.program->AppIdle();
      if (state.Mode != ModePassTracking) {
        if (wasTracking) break;
        continue;
      }
      if (trackStart == 0) {
        trackStart = start;
        bytesAtStart = rig.mount->bytes;
      }
      trackEnd = clock.counter();
      ++trackedFrames;
      if (rig.frames && rig.mount->lastGotoAt != gotoBefore && rig.frames->lastFrameAt >= start)
        gotoDelayMicros.push_back(static_cast<double>(rig.mount->lastGotoAt - rig.frames->lastFrameAt) * 1e6 /
                                  clock.frequency());
      if (autoOn && autoAt == 0 && clock.counter() - trackStart > 3 * clock.frequency() && rig.engageAuto())
        autoAt = clock.counter();
      // With Auto on, count from the lock (five seconds after Auto); without, the whole pass.
      if (!autoOn || (autoAt != 0 && clock.counter() - autoAt > 5 * clock.frequency()))
        offArcmin.push_back(rig.satelliteOffBoresight() * arcminPerPixel);
    }
    const double wall = static_cast<double>(clock.counter() - wallBefore) / clock.frequency();
    const double cpu = CpuSeconds() - cpuBefore;
    const double tracked = static_cast<double>(trackEnd - trackStart) / clock.frequency();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    double squares = 0, worst = 0;
    for (double off : offArcmin) {
      squares += off * off;
      worst = std::max(worst, off);
    }
    bench.counters["fps"] = tracked > 0 ? trackedFrames / tracked : 0;
    bench.counters["late_p50_us"] = Percentile(lateMicros, 0.5);
    bench.counters["late_p99_us"] = Percentile(lateMicros, 0.99);
    bench.counters["cpu_pct"] = 100.0 * cpu / wall;
    bench.counters["peak_MiB"] = usage.ru_maxrss / 1024.0;
    bench.counters["serial_Bps"] = tracked > 0 ? (rig.mount->bytes - bytesAtStart) / tracked : 0;
    bench.counters["goto_p50_us"] = Percentile(gotoDelayMicros, 0.5);
    bench.counters["goto_p99_us"] = Percentile(gotoDelayMicros, 0.99);
    bench.counters["rms_arcmin"] = offArcmin.empty() ? 0 : std::sqrt(squares / offArcmin.size());
    bench.counters["max_arcmin"] = worst;
    bench.counters["tracked_s"] = tracked;
  }
}
BENCHMARK(BM_SimulatedPass)->ArgName("auto")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace orv
