#pragma once
// The program's ports all faked, with one tracker state: the usual ground for a test of
// the logic.

#include "core/context.h"
#include "core/testing/fake_clock.h"
#include "core/testing/fake_display.h"
#include "core/testing/fake_event_pump.h"
#include "core/testing/fake_mount_port.h"
#include "core/testing/no_camera.h"

namespace orv {

struct FakeWorld {
  TrackerState state;
  FakeClock clock;
  FakeDisplay display;
  FakeEventPump events{clock};
  FakeMountPort mount;
  NoCamera camera;
  Options options;
  Context ctx{state, clock, display, events, mount, camera, options};
};

}  // namespace orv
