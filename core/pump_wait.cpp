#include "core/pump_wait.h"

#include <cmath>

namespace orv {

void WaitUntil(Context& ctx, std::int64_t deadline, PumpInput input) {
  if (ctx.state.Quitting) return;
  do {
    ctx.events.pump(input, deadline);
  } while (ctx.clock.counter() < deadline && !ctx.state.Quitting);
}

void PumpWait(Context& ctx, double ms) {
  // A wait that begins once the program is quitting would hold the quit up for its length.
  if (ctx.state.Quitting) return;
  const auto ticks =
      static_cast<std::int64_t>(std::llround(static_cast<double>(ctx.state.CounterFreq) * 0.001 * ms));
  const std::int64_t start = ctx.clock.counter();
  // The wait ends after strictly more than `ticks` counts, so the deadline is one past it.
  std::int64_t now = 0;
  do {
    ctx.events.pump(PumpInput::Handle, start + ticks + 1);
    now = ctx.clock.counter();
  } while (now - start <= ticks && !ctx.state.Quitting);
}

}  // namespace orv
