/*
 * Star and target positions become picture positions through one chain: InPointingFrame turns a
 * point into the frame the pointing uses, then ProjectInFrame maps it to pixels. The constructor
 * draws a seeded star list once; grab decides under the lock whether a frame is due, copies the
 * pointing, targets and configuration, and renders from those copies with the lock released.
 * Rendering sums sky, noise and Gaussian profiles as floats and rounds to bytes last. project runs
 * the same chain under the lock, so its answers match what a frame with the same settings shows.
 */
#include "sim/camera/synthetic_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace orv::sim {

namespace {

constexpr double kRadPerDeg = std::numbers::pi / 180.0;
constexpr double kRadPerHour = std::numbers::pi / 12.0;

// lon holds a right ascension, hour angle or azimuth, lat a declination or altitude. lon is never
// wrapped to one turn, which is harmless because it ends up only in sines and cosines.
struct Spherical {
  double lon = 0.0, lat = 0.0;  // radians
};

// Hour angle and declination to altitude and azimuth (azimuth from south toward west),
// all in radians.
Spherical HourAngleToHorizontal(double ha, double dec, double lat) {
  const double sinAlt = std::sin(lat) * std::sin(dec) + std::cos(lat) * std::cos(dec) * std::cos(ha);
  // Both arguments carry the same factor cos(altitude), which cancels and leaves the quadrant
  // right. An hour angle of 90 degrees at declination 0 gives sinAlt 0 and azimuth 90: setting due
  // west.
  const double az = std::atan2(std::sin(ha) * std::cos(dec),
                               std::cos(ha) * std::cos(dec) * std::sin(lat) - std::sin(dec) * std::cos(lat));
  // Rounding can push the sine just past 1, where asin would give NaN.
  return {az, std::asin(std::clamp(sinAlt, -1.0, 1.0))};
}

// The inverse: altitude and azimuth to hour angle (lon) and declination (lat).
Spherical HorizontalToHourAngle(double az, double alt, double lat) {
  const double sinDec = std::sin(lat) * std::sin(alt) - std::cos(lat) * std::cos(alt) * std::cos(az);
  const double ha = std::atan2(std::sin(az) * std::cos(alt),
                               std::cos(az) * std::cos(alt) * std::sin(lat) + std::sin(alt) * std::cos(lat));
  return {ha, std::asin(std::clamp(sinDec, -1.0, 1.0))};
}

// A point given in `frame` expressed in the pointing's frame: (RA, Dec) for an equatorial
// pointing, (azimuth, altitude) for a horizontal one.
Spherical InPointingFrame(const CameraPointing& pointing, SkyFrame frame, Spherical point) {
  if (frame == pointing.frame) return point;
  const double lat = pointing.latitudeDeg * kRadPerDeg;
  const double lst = pointing.siderealHours * kRadPerHour;
  // Hour angle is sidereal time minus right ascension: at 6h sidereal, a star at RA 4h is 2h past
  // the meridian, so west of it.
  if (frame == SkyFrame::Equatorial) return HourAngleToHorizontal(lst - point.lon, point.lat, lat);
  const Spherical hourAngle = HorizontalToHourAngle(point.lon, point.lat, lat);
  return {lst - hourAngle.lon, hourAngle.lat};
}

// A point given in the pointing's frame, expressed as (RA, Dec).
Spherical ToEquatorial(const CameraPointing& pointing, Spherical point) {
  // Only the frame is switched in the copy; latitude and sidereal time must stay, since the
  // conversion reads them.
  CameraPointing equatorial = pointing;
  equatorial.frame = SkyFrame::Equatorial;
  return InPointingFrame(equatorial, pointing.frame, point);
}

Spherical PointingCentre(const CameraPointing& pointing) {
  if (pointing.frame == SkyFrame::Equatorial)
    return {pointing.raHours * kRadPerHour, pointing.decDeg * kRadPerDeg};
  return {pointing.azDeg * kRadPerDeg, pointing.altDeg * kRadPerDeg};
}

Spherical TargetPosition(const SyntheticTarget& target) {
  if (target.frame == SkyFrame::Equatorial) return {target.raHours * kRadPerHour, target.decDeg * kRadPerDeg};
  return {target.azDeg * kRadPerDeg, target.altDeg * kRadPerDeg};
}

// The point must already be in the pointing's frame. A visible result may still lie outside the
// picture's edges.
PicturePoint ProjectInFrame(const CameraPointing& pointing, const SyntheticCameraConfig& config,
                            Spherical point) {
  const Spherical centre = PointingCentre(pointing);
  const double dLon = point.lon - centre.lon;
  const double cosC = std::sin(centre.lat) * std::sin(point.lat) +
                      std::cos(centre.lat) * std::cos(point.lat) * std::cos(dLon);
  // cosC is the cosine of the distance from the field centre. At 90 degrees the division below
  // fails, and beyond it points would appear mirrored.
  if (cosC <= 0.0) return {};
  // Gnomonic projection: xi toward rising longitude, eta toward rising latitude.
  const double xi = std::cos(point.lat) * std::sin(dLon) / cosC;
  const double eta = (std::cos(centre.lat) * std::sin(point.lat) -
                      std::sin(centre.lat) * std::cos(point.lat) * std::cos(dLon)) /
                     cosC;
  // Pixels per radian at the centre, from the height alone: 240 rows over 2 degrees is 120 pixels
  // a degree, across as well as up.
  const double scale = config.height / (config.fieldHeightDeg * kRadPerDeg);
  // Right ascension grows to the left (east) in the picture, azimuth to the right.
  const double right = (pointing.frame == SkyFrame::Equatorial ? -xi : xi) * scale;
  const double up = eta * scale;
  const double turn = pointing.rotationDeg * kRadPerDeg;
  const double turnedRight = right * std::cos(turn) - up * std::sin(turn);
  const double turnedUp = right * std::sin(turn) + up * std::cos(turn);
  // Rows count downward, so up is subtracted.
  return {config.width / 2.0 + turnedRight, config.height / 2.0 - turnedUp, true};
}

// Adds to what is there, so overlapping profiles sum. sigma must be above zero. With sigma 1.2 the
// reach is 5 pixels; at four sigma a peak of 200 has fallen to about 0.07, too little to see. A
// window wholly off the picture leaves the loops empty.
void AddProfile(std::vector<float>& level, int width, int height, double cx, double cy, double peak,
                double sigma) {
  const int reach = static_cast<int>(std::ceil(4.0 * sigma));
  const int x0 = std::max(static_cast<int>(std::floor(cx)) - reach, 0);
  const int x1 = std::min(static_cast<int>(std::floor(cx)) + reach, width - 1);
  const int y0 = std::max(static_cast<int>(std::floor(cy)) - reach, 0);
  const int y1 = std::min(static_cast<int>(std::floor(cy)) + reach, height - 1);
  const double k = -0.5 / (sigma * sigma);
  for (int y = y0; y <= y1; ++y) {
    const double dy = y - cy;
    for (int x = x0; x <= x1; ++x) {
      const double dx = x - cx;
      level[static_cast<std::size_t>(y) * width + x] +=
          static_cast<float>(peak * std::exp(k * (dx * dx + dy * dy)));
    }
  }
}

}  // namespace

SyntheticCamera::SyntheticCamera(Clock& clock, SyntheticCameraConfig config)
    : clock_(clock), config_(config) {
  config_.width = std::max(config_.width, 1);
  config_.height = std::max(config_.height, 1);
  // The same seed gives the same sky. Each star takes its draws in a fixed order, so reordering
  // them changes every star field.
  std::mt19937_64 random(config.seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  stars_.reserve(static_cast<std::size_t>(std::max(config.starCount, 0)));
  for (int i = 0; i < config.starCount; ++i) {
    const double ra = 2.0 * std::numbers::pi * unit(random);
    // Uniform in the sine of declination spreads stars evenly by area; uniform in the angle would
    // crowd the poles.
    const double sinDec = 2.0 * unit(random) - 1.0;
    const double cosDec = std::sqrt(1.0 - sinDec * sinDec);
    // Stars grow more numerous toward the faint limit, tenfold each two magnitudes.
    const double brighter = std::min(-2.0 * std::log10(1.0 - unit(random)), config.magnitudeSpan);
    // A draw of 0.9 gives 2 magnitudes above the faintest, so a faintPeak of 20 becomes about 126.
    stars_.push_back({cosDec * std::cos(ra), cosDec * std::sin(ra), sinDec,
                      config.faintPeak * std::pow(10.0, 0.4 * brighter)});
  }
}

bool SyntheticCamera::grab(Image& frame) {
  CameraPointing pointing;
  std::vector<SyntheticTarget> targets;
  SyntheticCameraConfig config;
  std::uint64_t frameNumber = 0;
  {
    std::lock_guard lock(mutex_);
    if (!connected_) return false;
    const std::int64_t now = clock_.counter();
    const auto period =
        static_cast<std::int64_t>(config_.framePeriodSeconds * static_cast<double>(clock_.frequency()));
    if (delivered_ && now < lastFrameAt_ + period) return false;
    // Keep the camera's own cadence, unless the grabs fell behind it.
    lastFrameAt_ = (delivered_ && now < lastFrameAt_ + 2 * period) ? lastFrameAt_ + period : now;
    delivered_ = true;
    frameNumber = static_cast<std::uint64_t>(framesDelivered_++);
    pointing = pointing_;
    targets = targets_;
    config = config_;
  }
  // The caller's image is replaced only once the new one is complete; a false return leaves it
  // untouched.
  Image next(config.width, config.height);
  render(next, pointing, targets, config, frameNumber);
  frame = std::move(next);
  return true;
}

void SyntheticCamera::render(Image& frame, const CameraPointing& pointing,
                             const std::vector<SyntheticTarget>& targets, const SyntheticCameraConfig& config,
                             std::uint64_t frameNumber) const {
  const int width = frame.width, height = frame.height;
  std::vector<float> level(static_cast<std::size_t>(width) * height, static_cast<float>(config.background));
  // A normal distribution needs a positive sigma, so zero skips the noise altogether.
  if (config.noiseSigma > 0.0) {
    // Each frame's noise is its own, and the same on every run with the same seed.
    std::mt19937 random(config.seed ^ static_cast<std::uint32_t>(frameNumber * 2654435761u));
    std::normal_distribution<float> noise(0.0f, static_cast<float>(config.noiseSigma));
    for (float& v : level) v += noise(random);
  }

  // Only stars within the field's half-diagonal (and a margin) are projected.
  const Spherical centre = ToEquatorial(pointing, PointingCentre(pointing));
  // The centre as an equatorial unit vector, like the stars, lets one dot product reject a star
  // without trigonometry.
  const double cx = std::cos(centre.lat) * std::cos(centre.lon),
               cy = std::cos(centre.lat) * std::sin(centre.lon), cz = std::sin(centre.lat);
  const double pixelRad = config.fieldHeightDeg * kRadPerDeg / height;
  // For 320 by 240 pixels over 2 degrees this is 200 + 12 pixels, about 1.77 degrees. The margin
  // admits stars just outside whose profiles reach in.
  const double radius = 0.5 * std::hypot(width, height) * pixelRad + 10.0 * config.psfSigmaPixels * pixelRad;
  // Capped at 90 degrees, beyond which nothing projects.
  const double minDot = std::cos(std::min(radius, std::numbers::pi / 2.0));
  for (const Star& star : stars_) {
    if (star.x * cx + star.y * cy + star.z * cz < minDot) continue;
    const Spherical sky{std::atan2(star.y, star.x), std::asin(std::clamp(star.z, -1.0, 1.0))};
    const PicturePoint p =
        ProjectInFrame(pointing, config, InPointingFrame(pointing, SkyFrame::Equatorial, sky));
    if (p.visible) AddProfile(level, width, height, p.x, p.y, star.peak, config.psfSigmaPixels);
  }
  for (const SyntheticTarget& target : targets) {
    const PicturePoint p =
        ProjectInFrame(pointing, config, InPointingFrame(pointing, target.frame, TargetPosition(target)));
    if (p.visible) AddProfile(level, width, height, p.x, p.y, target.peak, config.psfSigmaPixels);
  }

  for (std::size_t i = 0; i < level.size(); ++i) {
    // Noise can take a level below 0 and bright stars far above 255; clamping before the cast
    // keeps them from wrapping round.
    const auto v = static_cast<std::uint8_t>(std::clamp(std::lround(level[i]), 0L, 255L));
    frame.pixels[i * 3] = frame.pixels[i * 3 + 1] = frame.pixels[i * 3 + 2] = v;
  }
}

PicturePoint SyntheticCamera::project(SkyFrame frame, double first, double second) const {
  std::lock_guard lock(mutex_);
  // Arguments follow the order of SkyFrame: RA then Dec, but altitude then azimuth, hence the swap
  // into lon and lat.
  const Spherical point = frame == SkyFrame::Equatorial ? Spherical{first * kRadPerHour, second * kRadPerDeg}
                                                        : Spherical{second * kRadPerDeg, first * kRadPerDeg};
  return ProjectInFrame(pointing_, config_, InPointingFrame(pointing_, frame, point));
}

bool SyntheticCamera::connected() const {
  std::lock_guard lock(mutex_);
  return connected_;
}

std::vector<FrameFormat> SyntheticCamera::formats() {
  std::lock_guard lock(mutex_);
  return {FrameFormat{config_.width, config_.height, "BGR"}};
}

void SyntheticCamera::setFormat(const FrameFormat& format) {
  // An unusable size is ignored and the old one kept.
  if (format.width < 1 || format.height < 1) return;
  std::lock_guard lock(mutex_);
  config_.width = format.width;
  // The field height in degrees stays, so doubling the rows doubles the pixels per degree.
  config_.height = format.height;
}

void SyntheticCamera::disconnect() {
  std::lock_guard lock(mutex_);
  // Nothing in the class sets this back, so every later grab returns false.
  connected_ = false;
}

void SyntheticCamera::setPointing(const CameraPointing& pointing) {
  std::lock_guard lock(mutex_);
  pointing_ = pointing;
}

void SyntheticCamera::setTargets(std::vector<SyntheticTarget> targets) {
  std::lock_guard lock(mutex_);
  targets_ = std::move(targets);
}

int SyntheticCamera::framesDelivered() const {
  std::lock_guard lock(mutex_);
  return framesDelivered_;
}

}  // namespace orv::sim
