#pragma once
// The window's event loop as the waits see it. Waits never spin on their own: they hand
// the time to the pump, which sleeps on the event loop and handles what arrives.

#include <cstdint>

namespace orv {

enum class PumpInput {
  Handle,  // operator input is handled now (frame pacing, PumpWait)
  Defer,   // repaint only; operator input stays queued until a later Handle (reply waits)
};

class EventPump {
 public:
  virtual ~EventPump() = default;
  // Handles pending window events, sleeping until an event arrives or the counter reaches
  // `wakeAt`, whichever is first. A `wakeAt` in the past handles what is pending and
  // returns without sleeping.
  virtual void pump(PumpInput input, std::int64_t wakeAt) = 0;
};

}  // namespace orv
