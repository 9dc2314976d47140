#pragma once
// What the simulated finder sees: the star field where the simulated mount points, and
// the demonstration satellite where it truly is. It differs from the pass predicted into
// the path file by a small along-track and cross-track error, as a real satellite does
// from its prediction, so the picture shows what the program's correction has to mend.

#include <memory>
#include <mutex>
#include <vector>

#include "sim/camera/synthetic_camera.h"
#include "sim/lx200/lx200_simulator.h"
#include "sim/session/true_satellite.h"

namespace orv::sim {

class SimulatedSky : public FrameSource {
 public:
  // `utc` is the simulated mount's clock, which the satellite moves by.
  SimulatedSky(Lx200Simulator& mount, Clock& clock, SimClock utc, SyntheticCameraConfig config = {});

  // The satellite the finder shows from now on, in place of the one before.
  void showSatellite(std::shared_ptr<const TrueSatellite> satellite);

  bool grab(Image& frame) override;
  bool connected() const override { return camera_.connected(); }
  std::vector<FrameFormat> formats() override { return camera_.formats(); }
  void setFormat(const FrameFormat& format) override { camera_.setFormat(format); }
  void disconnect() override { camera_.disconnect(); }

  // Where the satellite is at a UTC instant, when it is up.
  bool satelliteAt(double unixSeconds, double& raHours, double& decDeg) const;
  // Where the satellite is in the picture now (not visible when none is up).
  PicturePoint satelliteInPicture();

 private:
  void aim();  // points the camera where the mount points now
  // An alt-azimuth finder here looks through a star diagonal: its picture is mirrored top
  // to bottom, so that rising azimuth is to the right and rising altitude downwards, the
  // orientation in which the program reads picture offsets as azimuth and altitude.
  bool mirrored() const;
  static void mirrorRows(Image& frame);

  Lx200Simulator& mount_;
  SimClock utc_;
  SyntheticCamera camera_;
  int pictureHeight_;
  mutable std::mutex mutex_;
  std::shared_ptr<const TrueSatellite> satellite_;
};

}  // namespace orv::sim
