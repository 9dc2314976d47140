#pragma once
// What the simulated finder sees: the star field where the simulated mount points, and
// the satellites of the demonstration passes where they truly are. A true pass differs
// from the predicted one in the path file by a small along-track and cross-track error,
// as a real prediction does, so the picture shows what the program commands.

#include <memory>
#include <mutex>
#include <vector>

#include "sim/camera/synthetic_camera.h"
#include "sim/demopass/demo_pass.h"
#include "sim/lx200/lx200_simulator.h"

namespace orv::sim {

class SimulatedSky : public FrameSource {
 public:
  SimulatedSky(Lx200Simulator& mount, Clock& clock, SyntheticCameraConfig config = {});

  // Adds a satellite that follows `truth`, records one a second by local time of day.
  void addSatellite(std::vector<PassRecord> truth);

  bool grab(Image& frame) override;
  bool connected() const override { return camera_.connected(); }
  std::vector<FrameFormat> formats() override { return camera_.formats(); }
  void setFormat(const FrameFormat& format) override { camera_.setFormat(format); }
  void disconnect() override { camera_.disconnect(); }

  // Where a satellite is at local time of day `seconds`, when one is up.
  bool satelliteAt(double seconds, double& raHours, double& decDeg) const;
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
  Clock& clock_;
  SyntheticCamera camera_;
  int pictureHeight_;
  mutable std::mutex mutex_;
  std::vector<std::vector<PassRecord>> satellites_;
};

}  // namespace orv::sim
