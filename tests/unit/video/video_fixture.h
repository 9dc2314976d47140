/*
 * Gives the video tests a complete Context over fake ports, a scripted camera, and helpers that
 * write and read single pixels. A test queues images on the camera, and each successful grab hands
 * over the oldest, so the queue decides which cycles get a new frame. Code under test works
 * through ctx, and the test reads the results from the rig's own members.
 */
#pragma once
// A tracker state wired to fake ports, with a small camera whose frames the test paints.

#include <cstdint>
#include <deque>

#include "core/context.h"
#include "core/image.h"
#include "core/testing/fake_clock.h"
#include "core/testing/fake_display.h"
#include "core/testing/fake_event_pump.h"
#include "core/testing/fake_mount_port.h"

namespace orv::testing {

class FakeFrameSource : public FrameSource {
 public:
  bool grab(Image& frame) override {
    // Counted before the queue is looked at, so refused grabs are included. The connection flag
    // plays no part in delivery.
    ++grabs;
    if (queued.empty()) return false;
    frame = std::move(queued.front());
    queued.pop_front();
    return true;
  }
  bool connected() const override { return isConnected; }
  void disconnect() override {
    ++disconnects;
    isConnected = false;
  }

  std::deque<Image> queued;
  bool isConnected = true;
  int grabs = 0;
  int disconnects = 0;
};

// Sets the red byte (and, unless told otherwise, blue and green alike) of one pixel.
inline void Paint(Image& image, int x, int y, std::uint8_t red, std::uint8_t other = 0) {
  // Pixels are three packed bytes in the order blue, green, red: pixel 4 of a row starts at byte
  // 12 and has its red at byte 14.
  std::uint8_t* p = image.row(y) + x * 3;
  p[0] = other;
  p[1] = other;
  p[2] = red;
}

inline std::uint8_t Red(const Image& image, int x, int y) { return image.row(y)[x * 3 + 2]; }
inline std::uint8_t Green(const Image& image, int x, int y) { return image.row(y)[x * 3 + 1]; }

struct VideoRig {
  explicit VideoRig(int pixelsX = 320, int pixelsY = 240) {
    state.PixelsX = pixelsX;
    state.PixelsY = pixelsY;
    state.RefRA = pixelsX / 2;
    state.RefDec = pixelsY / 2;
    state.PixelScale = 2.0 / pixelsY;
    state.BoxLeft = state.BoxTop = 1;
    display.setText(Control::Threshold, "1.5");
  }

  // Members are built in this order: events needs the clock, and ctx comes last because it refers
  // to the others. A copied rig would have a ctx that still refers to the original.
  TrackerState state;
  FakeClock clock;
  FakeEventPump events{clock};
  FakeDisplay display;
  FakeMountPort mount;
  FakeFrameSource camera;
  Options options;
  Context ctx{state, clock, display, events, mount, camera, options};
};

}  // namespace orv::testing
