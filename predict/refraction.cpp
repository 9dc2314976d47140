#include "predict/refraction.h"

#include <cmath>
#include <numbers>

namespace orv::predict {

namespace {
constexpr double kTemperatureC = 10.0;
constexpr double kPressureHpa = 1010.0;
constexpr double kDegree = std::numbers::pi / 180.0;

// Bennett: the refraction, in degrees, of a point seen at apparent altitude `apparentDeg`.
double RefractionAt(double apparentDeg) {
  if (apparentDeg < -1.0 || apparentDeg > 89.9) return 0;
  const double arcMinutes = 1.0 / std::tan((apparentDeg + 7.31 / (apparentDeg + 4.4)) * kDegree);
  return arcMinutes / 60.0 * (0.28 * kPressureHpa / (kTemperatureC + 273.0));
}
}  // namespace

double ApparentAltitude(double geometricDeg) {
  // Bennett's formula takes the apparent altitude; a few fixed-point turns invert it.
  constexpr double kToleranceDeg = 1e-7;
  constexpr int kMaxTurns = 20;
  double apparent = geometricDeg;
  for (int turn = 0; turn < kMaxTurns; ++turn) {
    const double next = geometricDeg + RefractionAt(apparent);
    const bool settled = std::fabs(next - apparent) < kToleranceDeg;
    apparent = next;
    if (settled) break;
  }
  return apparent;
}

}  // namespace orv::predict
