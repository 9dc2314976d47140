#pragma once
// The Earth's orientation and the Sun's direction over a stretch of time. The slowly
// changing parts (nutation, the equation of the equinoxes, the Sun) are worked out every
// few hours and interpolated, so that a pass search or a whole catalogue can ask at every step
// at the cost of two sidereal-time polynomials. Read-only after Create: threads share one.

#include <vector>

#include "core/status_result.h"
#include "predict/sky_time.h"
#include "predict/vec3.h"

namespace orv::predict {

struct EarthAngles {
  SkyTime time;
  double gmst82 = 0;  // radians: the sidereal time that turns TEME into Earth-fixed axes
  double gast = 0;    // radians: apparent sidereal time, Earth-fixed to true equator and equinox of date
};

class SkyClock {
 public:
  // Covers [fromUnix, toUnix] with a margin; asked outside it, it works each answer out in
  // full instead.
  static Status Create(double fromUnix, double toUnix, double dut1Seconds, SkyClock& out);

  Status Angles(double unixSeconds, EarthAngles& out) const;
  // Unit vector from the Earth's centre towards the Sun, in Earth-fixed axes.
  Vec3 SunEarthFixed(const EarthAngles& angles) const;
  double dut1Seconds() const { return dut1_; }

 private:
  struct Node {
    double equationOfEquinoxes = 0;
    double precessionNutation[3][3] = {};  // celestial (ICRS) to true equator and equinox of date
    Vec3 sunCelestial = {};
  };
  static Node NodeAt(const SkyTime& time);
  // The node before `unixSeconds` and the fraction of the way to the next; false outside the table.
  bool Bracket(double unixSeconds, std::size_t& k, double& w) const;
  // The node values at `time`, interpolated, or worked out in full outside the table.
  Node Interpolated(const SkyTime& time) const;

  double dut1_ = 0;
  double firstUnix_ = 0;
  std::vector<Node> nodes_;
};

}  // namespace orv::predict
