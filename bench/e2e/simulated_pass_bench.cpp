// A whole simulated pass, headless and in real time: the real window offscreen, the real
// subsystems, the mount simulator on a pseudo-terminal and the simulated finder. Once
// with Auto off, once with Auto on (the satellite picked and Auto ticked as soon as the
// pass is under way). Prints one row a run.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/camera_slot.h"
#include "app/linked_parts.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/qt_event_pump.h"
#include "app/real_clock.h"
#include "mount/port/mount_ports.h"
#include "sim/session/simulation.h"

namespace orv {
namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * (values.size() - 1))];
}

// Counts what goes to the mount and notes when each goto text is handed over.
class MeteredPort : public MountPort {
 public:
  MeteredPort(MountPort& port, Clock& clock) : port_(port), clock_(clock) {}
  OpenResult OpenPort(const PortSettings& settings) override { return port_.OpenPort(settings); }
  int WaitingCount() override { return port_.WaitingCount(); }
  int SendRoom() override { return port_.SendRoom(); }
  void DiscardInput() override { port_.DiscardInput(); }
  char ReadOneChar() override { return port_.ReadOneChar(); }
  void WriteOneChar(char c) override {
    ++bytes;
    port_.WriteOneChar(c);
  }
  void WriteText(std::string_view text) override {
    bytes += static_cast<std::int64_t>(text.size());
    if (text.rfind(":Sr", 0) == 0) lastGotoAt = clock_.counter();
    port_.WriteText(text);
  }
  bool linkUp() const override { return port_.linkUp(); }
  int linkGeneration() const override { return port_.linkGeneration(); }
  std::string linkError() const override { return port_.linkError(); }

  std::int64_t bytes = 0;
  std::int64_t lastGotoAt = 0;

 private:
  MountPort& port_;
  Clock& clock_;
};

// Notes when a new frame arrives.
class MeteredCamera : public FrameSource {
 public:
  MeteredCamera(FrameSource& camera, Clock& clock) : camera_(camera), clock_(clock) {}
  bool grab(Image& frame) override {
    const bool fresh = camera_.grab(frame);
    if (fresh) lastFrameAt = clock_.counter();
    return fresh;
  }
  bool connected() const override { return camera_.connected(); }
  void disconnect() override { camera_.disconnect(); }
  std::int64_t lastFrameAt = 0;

 private:
  FrameSource& camera_;
  Clock& clock_;
};

void BM_SimulatedPass(benchmark::State& bench) {
  const bool autoOn = bench.range(0) != 0;
  for (auto _ : bench) {
    RealClock clock;
    QtEventPump events(clock);
    TrackerState state;
    TOrvane10f window;
    sim::SimulationSettings settings;
    // Time for the mount to slew from its park to the pick-up point before the pass.
    settings.leadSeconds = 30;
    settings.minimumAltitudeDeg = 40;
    Status status = Status::Ok();
    auto simulation = sim::Simulation::Start(clock, settings, status);
    if (!simulation) {
      bench.SkipWithError(status.message().c_str());
      return;
    }
    Options options;
    options.port = simulation->portPath();
    options.paramFile = simulation->paramFile();
    options.pathFile = simulation->pathFile();
    auto line = MakeMountPort(options);
    MeteredPort mount(*line, clock);
    MeteredCamera* metered = nullptr;
    CameraSlot camera;
    Context ctx{state, clock, window, events, mount, camera, options};
    LinkedParts parts(
        ctx, camera, &window,
        [&](int, int, std::string&) {
          auto source = std::make_unique<MeteredCamera>(simulation->sky(), clock);
          metered = source.get();
          return source;
        },
        [](FrameSource&) { return std::string(); });
    Program program(ctx, window, parts);
    window.connectHandlers(&program, &parts);
    window.show();
    program.FormCreate();
    program.loadfile();
    window.setChecked(Control::tracker, true);

    const double arcminPerPixel = 2.0 / 240.0 * 60.0;
    std::vector<double> lateMicros, gotoDelayMicros, offArcmin;
    std::int64_t trackStart = 0, trackEnd = 0, bytesAtStart = 0, autoAt = 0;
    int trackedFrames = 0;
    const double cpuBefore = CpuSeconds();
    const std::int64_t wallBefore = clock.counter();
    std::int64_t previousStart = 0;
    int previousIndex = -1;
    while (program.running() && clock.counter() - wallBefore < 600 * clock.frequency()) {
      const std::int64_t start = clock.counter();
      if (previousIndex >= 0 && previousIndex != state.TargetFps - 1)
        lateMicros.push_back(static_cast<double>(start - previousStart - state.FrameTicks) * 1e6 /
                             clock.frequency());
      previousStart = start;
      previousIndex = state.FrameIndex;
      const bool wasTracking = state.Mode == ModePassTracking;
      const std::int64_t gotoBefore = mount.lastGotoAt;
      program.AppIdle();
      if (state.Mode != ModePassTracking) {
        if (wasTracking) break;
        continue;
      }
      if (trackStart == 0) {
        trackStart = start;
        bytesAtStart = mount.bytes;
      }
      trackEnd = clock.counter();
      ++trackedFrames;
      if (metered && mount.lastGotoAt != gotoBefore && metered->lastFrameAt >= start)
        gotoDelayMicros.push_back(static_cast<double>(mount.lastGotoAt - metered->lastFrameAt) * 1e6 /
                                  clock.frequency());
      const sim::PicturePoint p = simulation->sky().satelliteInPicture();
      const double off = p.visible ? std::hypot(p.x - state.RefRA, p.y - state.RefDec) * arcminPerPixel : 1e9;
      if (autoOn && autoAt == 0 && clock.counter() - trackStart > clock.frequency() && p.visible) {
        parts.setfield(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
        window.setChecked(Control::Auto, true);
        autoAt = clock.counter();
      }
      // With Auto on, count from the lock (five seconds after Auto); without, the whole pass.
      if (!autoOn || (autoAt != 0 && clock.counter() - autoAt > 5 * clock.frequency()))
        offArcmin.push_back(off);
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
    bench.counters["serial_Bps"] = tracked > 0 ? (mount.bytes - bytesAtStart) / tracked : 0;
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

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
