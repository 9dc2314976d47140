// An element-set file as a catalogue publishes it, or whatever was saved in its place: every
// set the reader accepts must either propagate to a finite position or say why not.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "predict/sgp4.h"
#include "predict/tle_reader.h"

using orv::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const orv::predict::TleCatalogue catalogue = orv::predict::ReadTleText(text, "fuzz.tle");
  for (const auto& problem : catalogue.problems) Check(!problem.message.empty() && problem.line >= 0);
  for (const auto& elements : catalogue.sets) {
    orv::predict::Sgp4 propagator;
    if (!orv::predict::Sgp4::Create(elements, propagator).ok()) continue;
    for (const double minutes : {0.0, 90.0, -1440.0, 10080.0}) {
      orv::predict::TemeState state;
      if (!propagator.Propagate(minutes, state).ok()) continue;
      for (int axis = 0; axis < 3; ++axis) {
        Check(std::isfinite(state.positionKm[axis]));
        Check(std::isfinite(state.velocityKmPerS[axis]));
      }
    }
  }
  return 0;
}
