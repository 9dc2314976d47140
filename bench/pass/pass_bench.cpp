// The pass tracker's per-frame cost: an ordinary frame, and the whole-second step late in
// a full table, where the record times are walked from record 1.

#include <benchmark/benchmark.h>

#include "core/context.h"
#include "core/testing/fake_clock.h"
#include "core/testing/fake_display.h"
#include "core/testing/fake_event_pump.h"
#include "core/testing/fake_mount_port.h"
#include "core/testing/fake_world.h"
#include "pass/pass_tables.h"
#include "pass/pass_time.h"
#include "pass/pass_tracker.h"

namespace orv {
namespace {

struct FullPass : FakeWorld {
  FullPass() {
    AllocatePassTables(state);
    state.TargetFps = 15;
    state.FocalLength = 102;
    state.DecScale = 1;
    state.AutoGuide = true;
    state.HSign = state.VSign = 1;
    // A full table, one record a second from 06:00:00.
    for (int k = 1; k <= MaxPassRecords; ++k) {
      state.PassTimes[k] = TimeText((6 * 3600 + k - 1) * 1000LL);
      state.PassRA[k] = 0.0001 * k;
      state.PassDec[k] = 0.001 * k - 30;
    }
    state.PassCount = MaxPassRecords;
    state.Mode = ModePassArmed;
    FindPassStart(ctx);
  }
};

void BM_TrackPassStepWithinSecond(benchmark::State& bench) {
  FullPass pass;
  pass.state.FrameIndex = 7;
  for (auto _ : bench) benchmark::DoNotOptimize(TrackPassStep(pass.ctx));
}
BENCHMARK(BM_TrackPassStepWithinSecond);

void BM_WholeSecondStepNearTheEnd(benchmark::State& bench) {
  FullPass pass;
  const int record = MaxPassRecords - 10;
  pass.clock.setTimeOfDay((6 * 3600 + record - 1.5) / 86400.0);
  for (auto _ : bench) {
    pass.state.PassIndex = static_cast<std::uint16_t>(record - 1);
    pass.state.FrameIndex = 0;
    benchmark::DoNotOptimize(TrackPassStep(pass.ctx));
  }
}
BENCHMARK(BM_WholeSecondStepNearTheEnd);

}  // namespace
}  // namespace orv
