// The per-frame star search at the default frame size and at a large one. The window's
// drawing is left out (a display that discards the frame), so the figure is the search's
// own share of the frame period.

#include <benchmark/benchmark.h>

#include "core/context.h"
#include "core/testing/fake_clock.h"
#include "core/testing/fake_event_pump.h"
#include "core/testing/fake_mount_port.h"
#include "sim/camera/synthetic_camera.h"
#include "video/capture.h"
#include "video/star_search.h"
#include "video/still_object.h"

namespace orv {
namespace {

class NullDisplay : public Display {
 public:
  void show(Control, std::string_view) override {}
  std::string caption(Control) const override { return {}; }
  std::string text(Control control) const override { return control == Control::Threshold ? "1.5" : ""; }
  void setText(Control, std::string_view) override {}
  std::vector<std::string> memoLines() const override { return {}; }
  void setMemoLines(const std::vector<std::string>&) override {}
  int sliderPosition() const override { return 0; }
  void setSliderPosition(int) override {}
  void showFrame(const Image& frame) override { benchmark::DoNotOptimize(frame.pixels.data()); }
  void log(std::string_view) override {}
};

void BM_AnalyseFrame(benchmark::State& bench) {
  const int width = static_cast<int>(bench.range(0));
  const int height = static_cast<int>(bench.range(1));
  TrackerState state;
  state.PixelsX = width;
  state.PixelsY = height;
  state.RefRA = width / 2;
  state.RefDec = height / 2;
  state.PixelScale = 2.0 / height;
  state.AutoGuide = true;
  state.MountType = 'P';
  FakeClock clock;
  FakeEventPump events(clock);
  NullDisplay display;
  FakeMountPort mount;
  sim::SyntheticCameraConfig config;
  config.width = width;
  config.height = height;
  sim::SyntheticCamera camera(clock, config);
  sim::SyntheticTarget target;
  target.decDeg = 0.1;
  camera.setTargets({target});
  Options options;
  Context ctx{state, clock, display, events, mount, camera, options};
  CaptureSetup(ctx);
  GrabFrame(ctx);
  const sim::PicturePoint star = camera.project(sim::SkyFrame::Equatorial, 0.0, 0.1);
  setfield(ctx, static_cast<int>(star.x), static_cast<int>(star.y));
  for (auto _ : bench) {
    AnalyseFrame(ctx);
    // Read, not handed over as writable: the writable form of DoNotOptimize may pass a
    // double through an integer register and back, and the star's position came back 0.
    const double x = state.StarX;
    benchmark::DoNotOptimize(x);
  }
  bench.counters["locked"] = state.StarLocked ? 1 : 0;
}
BENCHMARK(BM_AnalyseFrame)->Args({320, 240})->Args({1280, 960});

// The watch for the object that stays put, run on every frame of a tracked pass: the whole
// frame's bright objects, in a crowded field.
void BM_WatchObjects(benchmark::State& bench) {
  const int width = static_cast<int>(bench.range(0));
  const int height = static_cast<int>(bench.range(1));
  TrackerState state;
  state.Mode = ModePassTracking;
  state.TargetFps = 15;
  state.RefRA = width / 2;
  state.RefDec = height / 2;
  FakeClock clock;
  sim::SyntheticCameraConfig config;
  config.width = width;
  config.height = height;
  config.starCount = 400000;
  sim::SyntheticCamera camera(clock, config);
  camera.setTargets({sim::SyntheticTarget{.decDeg = 0.1}});
  state.FrameBitmap = Image(width, height);
  // Two pictures in turn, each a camera's new frame.
  Image pictures[2];
  camera.grab(pictures[0]);
  clock.advanceSeconds(1.0);
  camera.grab(pictures[1]);
  int turn = 0;
  for (auto _ : bench) {
    state.FrameBitmap.pixels = pictures[turn].pixels;
    turn ^= 1;
    state.FrameFresh = true;
    WatchObjects(state);
    benchmark::DoNotOptimize(state.RecentObjects.back().data());
  }
  bench.counters["objects"] = static_cast<double>(state.RecentObjects.back().size());
}
BENCHMARK(BM_WatchObjects)->Args({320, 240})->Args({640, 480})->Args({1280, 960});

}  // namespace
}  // namespace orv

BENCHMARK_MAIN();
