#include "app/qt_event_pump.h"

#include <QCoreApplication>

namespace orv {

QtEventPump::QtEventPump(Clock& clock)
    : clock_(clock),
      // Qt's timers resolve whole milliseconds and a nanosleep wakes about 0.15 ms late:
      // hand over from the loop 2 ms early and end the precise sleep 0.3 ms early.
      loopMargin_(clock.frequency() / 500),
      sleepMargin_(clock.frequency() * 3 / 10000) {
  wakeUp_.setSingleShot(true);
  wakeUp_.setTimerType(Qt::PreciseTimer);
}

void QtEventPump::pump(PumpInput input, std::int64_t wakeAt) {
  const auto flags = input == PumpInput::Handle ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
  const std::int64_t remaining = wakeAt - clock_.counter();
  if (remaining > loopMargin_) {
    const std::int64_t msUntilHandover = (remaining - loopMargin_) * 1000 / clock_.frequency();
    wakeUp_.start(static_cast<int>(std::min<std::int64_t>(msUntilHandover + 1, 1000)));
    QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
    return;
  }
  QCoreApplication::processEvents(flags);
  if (wakeAt - clock_.counter() > sleepMargin_) clock_.sleepUntil(wakeAt - sleepMargin_);
}

}  // namespace orv
