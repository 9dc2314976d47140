// Whole simulated passes, headless and in real time, one a run, each against a simulated mount
// drive: today's settling mount, servos that follow their gotos with a lag of 0.3, 1.0 and
// 2.0 s, and controllers that restart their slew from rest on every goto, at the same lags. Each
// with Auto off and on (the satellite picked and Auto ticked three seconds into the pass), the
// true satellite running 1.5 s ahead of its prediction and 0.012 degrees of Earth-central angle
// (some 6 arc-minutes on the sky) beside it (Auto off also without that error), and with Auto on
// once more with every core of the machine kept busy, the frame cycle then at the real-time
// priority the program takes where the system grants it (the row's label says which). Each run
// tracks the first 85 s of a pass above 40 degrees. Prints one row a run: frame rate and
// deadline error, processor share and peak memory, serial bytes a second, the delay from a frame
// to its goto, how far the satellite stays from the boresight (RMS and max in arc-minutes, from
// ten seconds after Auto is ticked; without Auto, or when the satellite never showed in the
// picture to tick it on (auto_at_s -1), from thirteen seconds into the pass) and the share of
// those frames on which the star the program follows is the satellite. The runs take about two
// minutes each; pick some with --benchmark_filter, e.g. --benchmark_filter='servo_1.0s/auto_on'.
// With ORVANE_BENCH_TELEMETRY=FOLDER each run also writes its telemetry there (one CSV a run,
// scripts/plot-telemetry draws it).
//
// Every run sees the sky of one instant, 2026-12-22 21:30 UTC, whenever it is run, so that
// its rows can be compared from run to run: the pass and the field stars it crosses follow
// the instant. ORVANE_BENCH_SKY=UNIX_SECONDS takes another instant, =now the clock's own.

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/realtime_kit.h"
#include "bench_stats.h"
#include "busy_machine.h"
#include "program_rig.h"

namespace orv {
namespace {

struct PassRun {
  sim::MountKind mount;
  double lagSeconds;  // a servo's lag; the settling mount's settle time
  bool autoOn;
  bool predictionError;
  bool loaded;
  bool learnLead;            // the lead learnt from the measured along-track error (Auto on)
  double leadSeconds;        // the lead the pass starts with
  bool addDelivery = false;  // the goto's own delivery time added to the lead
};

constexpr auto kSettling = sim::MountKind::Settling;
constexpr auto kServo = sim::MountKind::Servo;
constexpr auto kAbort = sim::MountKind::AbortRestart;

// Auto off with no prediction error and the lead set to the mount's lag: what interpolation
// and the line leave, and with the goto's delivery added to the lead, what is left of that.
// Auto on with a prediction error, the lead learnt or fixed at 1.5 s.
constexpr PassRun kRuns[] = {
    {kSettling, 1.9, false, true, false, false, 1.5}, {kSettling, 1.9, true, true, false, false, 1.5},
    {kSettling, 1.9, true, true, false, true, 1.5},

    {kServo, 0.3, false, false, false, false, 0.3},   {kServo, 0.3, false, false, false, false, 0.3, true},
    {kServo, 0.3, false, true, false, false, 1.5},    {kServo, 0.3, true, true, false, false, 1.5},
    {kServo, 0.3, true, true, false, true, 1.5},      {kServo, 0.3, true, true, true, true, 1.5},

    {kServo, 1.0, false, false, false, false, 1.0},   {kServo, 1.0, false, false, false, false, 1.0, true},
    {kServo, 1.0, false, true, false, false, 1.5},    {kServo, 1.0, true, true, false, false, 1.5},
    {kServo, 1.0, true, true, false, true, 1.5},      {kServo, 1.0, true, true, true, true, 1.5},

    {kServo, 2.0, false, false, false, false, 2.0},   {kServo, 2.0, false, false, false, false, 2.0, true},
    {kServo, 2.0, false, true, false, false, 1.5},    {kServo, 2.0, true, true, false, false, 1.5},
    {kServo, 2.0, true, true, false, true, 1.5},      {kServo, 2.0, true, true, true, true, 1.5},

    {kAbort, 0.3, false, false, false, false, 0.3},   {kAbort, 0.3, false, false, false, false, 0.3, true},
    {kAbort, 0.3, false, true, false, false, 1.5},    {kAbort, 0.3, true, true, false, false, 1.5},
    {kAbort, 0.3, true, true, false, true, 1.5},      {kAbort, 0.3, true, true, true, true, 1.5},

    {kAbort, 1.0, false, false, false, false, 1.0},   {kAbort, 1.0, false, false, false, false, 1.0, true},
    {kAbort, 1.0, false, true, false, false, 1.5},    {kAbort, 1.0, true, true, false, false, 1.5},
    {kAbort, 1.0, true, true, false, true, 1.5},      {kAbort, 1.0, true, true, true, true, 1.5},

    {kAbort, 2.0, false, false, false, false, 2.0},   {kAbort, 2.0, false, false, false, false, 2.0, true},
    {kAbort, 2.0, false, true, false, false, 1.5},    {kAbort, 2.0, true, true, false, false, 1.5},
    {kAbort, 2.0, true, true, false, true, 1.5},      {kAbort, 2.0, true, true, true, true, 1.5},
};
constexpr double kAutoAfterSeconds = 3.0;
constexpr double kSettleSeconds = 10.0;
constexpr double kTrackedSeconds = 85.0;
constexpr double kArcminPerPixel = 2.0 / 240.0 * 60.0;
// The program's star is the satellite when its peak pixel is this near the true position.
constexpr double kLockPixels = 3.0;

// The instant whose sky the runs see; 0 for the clock's own.
constexpr double kBenchSky = 1'797'975'000.0;  // 2026-12-22 21:30 UTC
double BenchSky() {
  const char* asked = std::getenv("ORVANE_BENCH_SKY");
  if (asked == nullptr) return kBenchSky;
  if (std::string(asked) == "now") return 0;
  return std::atof(asked);
}

std::string RunName(const PassRun& run) {
  const char* kind = run.mount == kSettling ? "settling" : run.mount == kServo ? "servo" : "abort";
  char lag[16];
  std::snprintf(lag, sizeof lag, "%.1fs", run.lagSeconds);
  char lead[24];
  std::snprintf(lead, sizeof lead, "/lead_%.1fs", run.leadSeconds);
  return std::string("SimulatedPass/") + kind + "_" + lag + (run.autoOn ? "/auto_on" : "/auto_off") +
         (run.predictionError ? "/error" : "/exact") + (run.learnLead ? "/learnt" : lead) +
         (run.addDelivery ? "/delivery" : "") + (run.loaded ? "/loaded" : "");
}

sim::SimulationSettings SettingsFor(const PassRun& run) {
  sim::SimulationSettings settings;
  // Time for the mount to slew from its park to the pick-up point before the pass.
  settings.leadSeconds = 30;
  settings.minimumAltitudeDeg = 40;
  settings.mountKind = run.mount;
  settings.mountLagSeconds = run.lagSeconds;
  settings.gotoSettleSeconds = run.lagSeconds;
  settings.alongTrackSeconds = run.predictionError ? 1.5 : 0.0;
  settings.crossTrackDeg = run.predictionError ? 0.012 : 0.0;
  return settings;
}

void RunPass(benchmark::State& bench, const PassRun& run) {
  for (auto _ : bench) {
    ProgramRig rig;
    if (const double sky = BenchSky(); sky > 0) rig.clock.moveTo(sky);
    // A run's frame-by-frame record, to see where a pass went wrong.
    if (const char* folder = std::getenv("ORVANE_BENCH_TELEMETRY")) {
      std::string name = RunName(run);
      std::replace(name.begin(), name.end(), '/', '_');
      rig.telemetry = std::string(folder) + "/" + name + ".csv";
    }
    std::string error;
    if (!rig.start(SettingsFor(run), error)) {
      bench.SkipWithError(error.c_str());
      return;
    }
    TrackerState& state = rig.state;
    state.Lead = run.leadSeconds;
    state.LearnLead = run.learnLead;
    state.AddDelivery = run.addDelivery;
    Clock& clock = rig.clock;
    const auto seconds = [&clock](std::int64_t counts) {
      return static_cast<double>(counts) / clock.frequency();
    };

    std::unique_ptr<BusyMachine> load;
    if (run.loaded) {
      load = std::make_unique<BusyMachine>(std::chrono::minutes(4));
      // As the program does at start-up; after the load starts, whose threads would take
      // the priority with them were they started from a real-time thread.
      bench.SetLabel(GrantText(RaiseFrameCyclePriority()));
    }

    std::vector<double> lateMicros, gotoDelayMicros, offArcmin;
    std::int64_t trackStart = 0, trackEnd = 0, bytesAtStart = 0, autoAt = 0;
    int trackedFrames = 0, lockedFrames = 0;
    const double cpuBefore = CpuSeconds();
    const std::int64_t wallBefore = clock.counter();
    std::int64_t previousStart = 0;
    int previousIndex = -1;
    while (rig.program->running() && clock.counter() - wallBefore < 600 * clock.frequency()) {
      const std::int64_t start = clock.counter();
      if (previousIndex >= 0 && previousIndex != state.TargetFps - 1)
        lateMicros.push_back(seconds(start - previousStart - state.FrameTicks) * 1e6);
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
      const double intoPass = seconds(trackEnd - trackStart);
      if (intoPass > kTrackedSeconds) break;
      ++trackedFrames;
      if (rig.frames && rig.mount->lastGotoAt != gotoBefore && rig.frames->lastFrameAt >= start)
        gotoDelayMicros.push_back(seconds(rig.mount->lastGotoAt - rig.frames->lastFrameAt) * 1e6);
      // Auto is ticked once the satellite shows in the picture; one that has not shown by the
      // time measuring would start never is, and the run is measured as if without Auto.
      const double measureFrom = kAutoAfterSeconds + kSettleSeconds;
      if (run.autoOn && autoAt == 0 && intoPass > kAutoAfterSeconds && intoPass < measureFrom &&
          rig.satelliteInFrame() && rig.engageAuto())
        autoAt = clock.counter();
      const bool measuring =
          autoAt != 0 ? seconds(trackEnd - autoAt) > kSettleSeconds : intoPass > measureFrom;
      if (!measuring) continue;
      const double off = rig.satelliteOffBoresightArcmin(kArcminPerPixel);
      if (off < 0) continue;
      offArcmin.push_back(off);
      if (rig.lockedOnSatellite(kLockPixels)) ++lockedFrames;
    }
    const double loadCpu = load ? load->stop() : 0.0;
    if (load) {
      // The next run's threads start from this one at ordinary priority again.
      sched_param ordinary{};
      sched_setscheduler(0, SCHED_OTHER, &ordinary);
    }
    const double wall = seconds(clock.counter() - wallBefore);
    const double cpu = CpuSeconds() - cpuBefore - loadCpu;
    const double tracked = seconds(trackEnd - trackStart);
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
    bench.counters["measured_s"] =
        static_cast<double>(offArcmin.size()) / std::max(1, trackedFrames) * tracked;
    bench.counters["auto_at_s"] = autoAt != 0 ? seconds(autoAt - trackStart) : -1;
    bench.counters["on_sat_pct"] = offArcmin.empty() ? 0 : 100.0 * lockedFrames / offArcmin.size();
    bench.counters["lead_end_s"] = state.Lead;
  }
}

[[maybe_unused]] const bool kRegistered = [] {
  for (const PassRun& run : kRuns)
    benchmark::RegisterBenchmark(RunName(run).c_str(),
                                 [run](benchmark::State& bench) { RunPass(bench, run); })
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
  return true;
}();

}  // namespace
}  // namespace orv
