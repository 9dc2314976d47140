// The path file as the program reads it: whatever the prediction tool, or anything put in
// its place, wrote there.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "core/testing/fake_world.h"
#include "fuzz/fuzz_check.h"
#include "pass/pass_tables.h"
#include "pass/path_file.h"

namespace {

using orv::fuzz::Check;

// The tables are allocated once, as at start-up; every load writes into them again.
struct World : orv::FakeWorld {
  World() { orv::AllocatePassTables(state); }
};

void Load(World& world, std::string_view text, std::int32_t timeZone, bool cutShort) {
  world.state.TimeZone = timeZone;
  world.display.statusHistory.clear();
  (void)orv::LoadPathText(world.ctx, text, cutShort);
  const orv::TrackerState& state = world.state;
  Check(state.PassCount <= orv::MaxPassRecords);
  for (int k = 1; k <= state.PassCount; ++k) {
    Check(state.PassTimes[k].size() <= 9);
    Check(std::isfinite(state.PassRA[k]) && state.PassRA[k] < 24.0);
    Check(std::isfinite(state.PassDec[k]) && std::isfinite(state.PassAlt[k]) &&
          std::isfinite(state.PassAz[k]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The time zone is a parameter nobody bounds.
  Load(world, text, -7, false);
  Load(world, text, std::numeric_limits<std::int32_t>::min(), true);
  Load(world, text, std::numeric_limits<std::int32_t>::max(), false);
  return 0;
}
