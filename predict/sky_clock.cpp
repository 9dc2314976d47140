/*
 * Tabulates the slowly changing quantities at evenly spaced nodes and blends linearly between the
 * two nodes around an instant. Create fills the table; Bracket then decides, for each request,
 * between the blend and a full computation by NodeAt. SunEarthFixed takes the EarthAngles that
 * Angles has filled, since it needs both their time and their sidereal angle.
 */
#include "predict/sky_clock.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace orv::predict {

namespace {
// Nutation's fastest term of note turns in 13.7 days and the Sun moves 0.12 degrees in three
// hours: straight lines between nodes three hours apart are off by well under 0.1 arcsecond.
constexpr double kNodeSpacingSeconds = 3 * 3600.0;
// One extra node interval at each end keeps both ends of the window itself inside the table, where
// Bracket wants a node on either side.
constexpr double kMarginSeconds = kNodeSpacingSeconds;
// A table for years on end is no use to anyone and would only take memory.
constexpr double kMaxTableSeconds = 400 * 86400.0;

// Brings an angle into -pi to pi. GAST and GMST are each reduced to one turn, so near zero their
// raw difference can be almost a full turn: 0.00001 - 6.28318 comes out here as about 0.000015.
// Without this, a blend between two nodes could sweep through the whole circle.
double WrappedAngle(double a) {
  a = std::fmod(a + ERFA_DPI, ERFA_D2PI);
  if (a < 0) a += ERFA_D2PI;
  return a - ERFA_DPI;
}
}  // namespace

SkyClock::Node SkyClock::NodeAt(const SkyTime& t) {
  Node node;
  // The nutation series is the costly part; it is summed once, for the matrix, and the
  // apparent sidereal time taken from that.
  eraPnm06a(t.tta, t.ttb, node.precessionNutation);
  node.equationOfEquinoxes = WrappedAngle(eraGst06(t.ut1a, t.ut1b, t.tta, t.ttb, node.precessionNutation) -
                                          eraGmst06(t.ut1a, t.ut1b, t.tta, t.ttb));
  double heliocentric[2][3], barycentric[2][3];
  eraEpv00(t.tta, t.ttb, heliocentric, barycentric);
  // ERFA gives the Earth as seen from the Sun, so the negated position points from the Earth to
  // the Sun.
  node.sunCelestial = Unit(Vec3{-heliocentric[0][0], -heliocentric[0][1], -heliocentric[0][2]});
  return node;
}

Status SkyClock::Create(double fromUnix, double toUnix, double dut1Seconds, SkyClock& out) {
  // Written as a negation so that a NaN at either end is refused too.
  if (!(toUnix >= fromUnix)) return Status::Error("the time window ends before it starts");
  out = SkyClock();
  out.dut1_ = dut1Seconds;
  out.firstUnix_ = fromUnix - kMarginSeconds;
  // A 24-hour window spans 30 hours with its margins and gets 11 nodes; an empty window gets 3.
  // Past the cap only the start of the window is tabulated, and later instants are computed in
  // full.
  const double span = std::fmin(toUnix - fromUnix, kMaxTableSeconds) + 2 * kMarginSeconds;
  const auto count = static_cast<std::size_t>(std::ceil(span / kNodeSpacingSeconds)) + 1;
  out.nodes_.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    SkyTime time;
    if (Status made =
            MakeSkyTime(out.firstUnix_ + static_cast<double>(k) * kNodeSpacingSeconds, dut1Seconds, time);
        !made.ok()) {
      return made;
    }
    out.nodes_.push_back(NodeAt(time));
  }
  return Status::Ok();
}

bool SkyClock::Bracket(double unixSeconds, std::size_t& k, double& w) const {
  const double position = (unixSeconds - firstUnix_) / kNodeSpacingSeconds;
  // The size test comes first because size() - 1 would wrap on an empty table. The last node
  // itself counts as outside, so that k + 1 is always a valid index.
  if (nodes_.size() < 2 || position < 0 || position >= static_cast<double>(nodes_.size() - 1)) return false;
  k = static_cast<std::size_t>(position);
  w = position - static_cast<double>(k);
  return true;
}

SkyClock::Node SkyClock::Interpolated(const SkyTime& time) const {
  std::size_t k = 0;
  double w = 0;
  if (!Bracket(time.unixSeconds, k, w)) return NodeAt(time);
  const Node& a = nodes_[k];
  const Node& b = nodes_[k + 1];
  Node node;
  node.equationOfEquinoxes = a.equationOfEquinoxes + w * (b.equationOfEquinoxes - a.equationOfEquinoxes);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      node.precessionNutation[i][j] =
          a.precessionNutation[i][j] + w * (b.precessionNutation[i][j] - a.precessionNutation[i][j]);
    }
  }
  // A straight blend of two unit vectors is slightly shorter than 1, so the length is restored.
  node.sunCelestial = Unit(a.sunCelestial * (1 - w) + b.sunCelestial * w);
  return node;
}

Status SkyClock::Angles(double unixSeconds, EarthAngles& out) const {
  if (Status made = MakeSkyTime(unixSeconds, dut1_, out.time); !made.ok()) return made;
  const SkyTime& t = out.time;
  out.gmst82 = eraGmst82(t.ut1a, t.ut1b);
  std::size_t k = 0;
  double w = 0;
  double equationOfEquinoxes = 0;
  // Only the equation of the equinoxes is blended. Mean sidereal time turns about 45 degrees
  // between nodes and is computed for the exact instant below.
  if (Bracket(unixSeconds, k, w)) {
    equationOfEquinoxes = nodes_[k].equationOfEquinoxes +
                          w * (nodes_[k + 1].equationOfEquinoxes - nodes_[k].equationOfEquinoxes);
  } else {
    equationOfEquinoxes = NodeAt(t).equationOfEquinoxes;
  }
  out.gast = eraAnp(eraGmst06(t.ut1a, t.ut1b, t.tta, t.ttb) + equationOfEquinoxes);
  return Status::Ok();
}

Vec3 SkyClock::SunEarthFixed(const EarthAngles& angles) const {
  const Node node = Interpolated(angles.time);
  Vec3 ofDate{};
  for (int i = 0; i < 3; ++i) {
    ofDate[static_cast<std::size_t>(i)] = node.precessionNutation[i][0] * node.sunCelestial[0] +
                                          node.precessionNutation[i][1] * node.sunCelestial[1] +
                                          node.precessionNutation[i][2] * node.sunCelestial[2];
  }
  return TurnedAboutZ(ofDate, angles.gast);
}

}  // namespace orv::predict
