#pragma once
// A finder camera made of arithmetic: it renders a seeded star field and moving targets,
// as seen from a given pointing at a given moment, with a Gaussian star profile, a sky
// background and noise, in the program's frame layout (B, G, R bytes, no row padding).
// The tests use it for known star positions; the simulation mode closes the loop with it.

#include <cstdint>
#include <mutex>
#include <vector>

#include "core/image.h"
#include "core/ports/clock.h"
#include "core/ports/frame_source.h"

namespace orv::sim {

struct SyntheticCameraConfig {
  int width = 320;
  int height = 240;
  double fieldHeightDeg = 2.0;  // sky spanned by the frame height
  double framePeriodSeconds = 1.0 / 15.0;
  std::uint32_t seed = 1;
  int starCount = 40000;       // over the whole sky; a 2-degree field holds a few
  double faintPeak = 20.0;     // peak level of the faintest catalogue star
  double magnitudeSpan = 6.0;  // the brightest stars are this much brighter
  double psfSigmaPixels = 1.2;
  double background = 12.0;  // mean sky level
  double noiseSigma = 3.0;   // 0 gives a noiseless picture
};

// Which sky coordinates a pointing or a target is given in.
enum class SkyFrame {
  Equatorial,  // RA in hours, Dec in degrees
  Horizontal,  // altitude and azimuth in degrees; azimuth 0 south, 90 west, 180 north
};

struct CameraPointing {
  SkyFrame frame = SkyFrame::Equatorial;
  // Equatorial pointing: the field centre; the picture has north up and east to the left.
  double raHours = 0.0, decDeg = 0.0;
  // Horizontal pointing (an alt-azimuth mount): the field centre; the picture has rising
  // altitude up and rising azimuth to the right, so the sky turns in it as the mount moves.
  double altDeg = 45.0, azDeg = 0.0;
  // The site and the moment, needed whenever the pointing and a target (or the star field,
  // which is fixed on the sky) are in different frames.
  double latitudeDeg = 40.0;
  double siderealHours = 0.0;
  // The camera's turn about its own axis, counter-clockwise in the picture.
  double rotationDeg = 0.0;
};

struct SyntheticTarget {
  SkyFrame frame = SkyFrame::Equatorial;
  double raHours = 0.0, decDeg = 0.0;  // when Equatorial
  double altDeg = 0.0, azDeg = 0.0;    // when Horizontal
  double peak = 200.0;                 // peak level of its profile
};

// Picture position of a sky point; `visible` is false behind the camera.
struct PicturePoint {
  double x = 0.0, y = 0.0;
  bool visible = false;
};

class SyntheticCamera : public FrameSource {
 public:
  SyntheticCamera(Clock& clock, SyntheticCameraConfig config = {});

  // A new frame when a frame period has passed on the clock since the last one (the first
  // grab always gets one).
  bool grab(Image& frame) override;
  bool connected() const override;
  std::vector<FrameFormat> formats() override;
  void setFormat(const FrameFormat& format) override;
  void disconnect() override;

  // Safe to call from any thread; the next frame uses the new values.
  void setPointing(const CameraPointing& pointing);
  void setTargets(std::vector<SyntheticTarget> targets);

  // Where a sky point falls in the picture for the current pointing.
  PicturePoint project(SkyFrame frame, double first, double second) const;

  int framesDelivered() const;

 private:
  struct Star {
    double x, y, z;  // unit vector, equatorial
    double peak;
  };
  void render(Image& frame, const CameraPointing& pointing, const std::vector<SyntheticTarget>& targets,
              const SyntheticCameraConfig& config, std::uint64_t frameNumber) const;

  Clock& clock_;
  std::vector<Star> stars_;  // fixed once made, so frames render without the lock
  mutable std::mutex mutex_;
  SyntheticCameraConfig config_;
  CameraPointing pointing_;
  std::vector<SyntheticTarget> targets_;
  bool connected_ = true;
  bool delivered_ = false;
  std::int64_t lastFrameAt_ = 0;
  int framesDelivered_ = 0;
};

}  // namespace orv::sim
