#pragma once
#include <QTimer>

#include "core/ports/clock.h"
#include "core/ports/event_pump.h"

namespace orv {

// Sleeps on Qt's event loop until shortly before the wake-up time, then finishes the last
// stretch with a precise sleep and short spins, so waits keep a busy loop's precision
// without its cost.
class QtEventPump : public EventPump {
 public:
  explicit QtEventPump(Clock& clock);
  void pump(PumpInput input, std::int64_t wakeAt) override;

 private:
  Clock& clock_;
  QTimer wakeUp_;
  std::int64_t loopMargin_;   // counts before the deadline at which the event loop hands over
  std::int64_t sleepMargin_;  // counts before the deadline at which the precise sleep ends
};

}  // namespace orv
