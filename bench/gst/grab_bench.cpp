// What a grab costs the window thread, and how old a frame is when the grab has put it in
// the image: from its arrival in the sink to the end of the copy. The grab is polled
// without pause here, so the age is the road's own, not the frame cycle's wait.
//
// Run with GST_REGISTRY pointing at a writable file on a machine without a user cache.

#include <benchmark/benchmark.h>
#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <string>

#include "core/testing/fake_clock.h"
#include "video/gst/gst_frame_source.h"

namespace orv {
namespace {

using Steady = std::chrono::steady_clock;

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch()).count();
}

std::string LiveTestSource(std::int64_t width, std::int64_t height) {
  return "videotestsrc is-live=true pattern=ball ! video/x-raw,format=RGB,width=" + std::to_string(width) +
         ",height=" + std::to_string(height) + ",framerate=100/1";
}

void WatchArrivals(GstFrameSource& source, std::atomic<std::int64_t>& arrival) {
  GstElement* sink = source.element("orvane_sink");
  GstPad* pad = gst_element_get_static_pad(sink, "sink");
  gst_pad_add_probe(
      pad, GST_PAD_PROBE_TYPE_BUFFER,
      [](GstPad*, GstPadProbeInfo*, gpointer at) {
        static_cast<std::atomic<std::int64_t>*>(at)->store(NowNs());
        return GST_PAD_PROBE_OK;
      },
      &arrival, nullptr);
  gst_object_unref(pad);
  gst_object_unref(sink);
}

// Manual time is the frame's age at the end of the grab; grab_us is the successful grab alone.
void BM_FrameAgeAfterGrab(benchmark::State& state) {
  const auto width = state.range(0), height = state.range(1);
  std::string error;
  FakeClock clock;  // stands still: the first frame is never overdue here
  auto source = OpenCamera(clock, LiveTestSource(width, height), static_cast<int>(width),
                           static_cast<int>(height), error);
  if (!source->connected()) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::atomic<std::int64_t> arrival{0};
  WatchArrivals(*source, arrival);
  Image frame;
  double grabSeconds = 0;
  for (auto _ : state) {
    std::int64_t before = NowNs();
    while (!source->grab(frame)) before = NowNs();
    const std::int64_t done = NowNs();
    grabSeconds += (done - before) * 1e-9;
    state.SetIterationTime((done - arrival.load()) * 1e-9);
  }
  state.counters["grab_us"] = benchmark::Counter(grabSeconds * 1e6 / static_cast<double>(state.iterations()));
  state.SetLabel(std::to_string(frame.width) + "x" + std::to_string(frame.height));
}
BENCHMARK(BM_FrameAgeAfterGrab)
    ->Args({320, 240})
    ->Args({1280, 960})
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

// A grab when no new frame has come: what every cycle pays between frames.
void BM_GrabWithNoNewFrame(benchmark::State& state) {
  std::string error;
  FakeClock clock;
  auto source = OpenCamera(clock, "videotestsrc is-live=true ! video/x-raw,framerate=1/1", 320, 240, error);
  if (!source->connected()) {
    state.SkipWithError(error.c_str());
    return;
  }
  Image frame;
  while (!source->grab(frame)) {
  }
  for (auto _ : state) benchmark::DoNotOptimize(source->grab(frame));
}
BENCHMARK(BM_GrabWithNoNewFrame)->Unit(benchmark::kMicrosecond);

// A reopen attempt, as a lost camera makes one every kReopenGrabs grabs on the window
// thread: building and starting the pipeline, and tearing it down again.
void BM_OpenAndClose(benchmark::State& state, const char* pipeline) {
  for (auto _ : state) {
    std::string error;
    FakeClock clock;
    auto source = OpenCamera(clock, pipeline, 320, 240, error);
    benchmark::DoNotOptimize(source->connected());
  }
}
// Without a camera this is the look through /dev; with one, opening it.
BENCHMARK_CAPTURE(BM_OpenAndClose, first_v4l2_camera, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenAndClose, live_source, "videotestsrc is-live=true")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenAndClose, missing_device, "v4l2src device=/dev/orvane-no-camera")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv

BENCHMARK_MAIN();
