#pragma once
// The whole system on a laptop with no telescope: the mount simulator on a
// pseudo-terminal, the synthetic finder looking where that mount points, and a
// demonstration pass over the simulated site, all in a working folder of the
// simulation's own, so the operator's own files are never read or touched.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ports/clock.h"
#include "core/status_result.h"
#include "sim/demopass/demo_pass.h"
#include "sim/lx200/lx200_server.h"
#include "sim/lx200/lx200_simulator.h"
#include "sim/session/simulated_sky.h"

namespace orv::sim {

struct SimulationSettings {
  char alignment = 'P';  // 'P' polar (the picture follows RA and Dec) or 'A' alt-azimuth
  // The strictest family by default, so that what works here works on real controllers.
  DialectId dialect = DialectId::Meade;
  double latitudeDeg = 40.0;
  double longitudeEastDeg = -105.0;
  double leadSeconds = 60.0;         // the first pass rises this long after the start
  double minimumAltitudeDeg = 15.0;  // where a pass begins and ends
  // How far the true satellite runs from its prediction.
  double alongTrackSeconds = 0.1;  // positive: the satellite runs early
  double gotoSettleSeconds = 1.9;  // the simulated mount's lag behind a moving goto
  double gotoRateDegPerSec = 8.0;
  double ackDelaySeconds = 0.0;  // how late the mount answers ACK, as over a slow link
  double crossTrackDeg = 0.012;  // Earth-central angle
  std::string workDir;           // empty: a new folder under $XDG_RUNTIME_DIR or /tmp
  bool onPty = true;             // false: no line is served (the caller links in memory)
  SimClock mountClock;           // the mount's UTC; empty: the system's
  // Local time = UTC + this on the mount's clock; empty: the computer's zone, now.
  std::optional<double> utcOffsetHours;
};

class Simulation {
 public:
  static std::unique_ptr<Simulation> Start(Clock& clock, const SimulationSettings& settings, Status& status);
  ~Simulation();

  const std::string& workDir() const { return workDir_; }
  std::string paramFile() const { return workDir_ + "/Param10f.txt"; }
  std::string pathFile() const { return workDir_ + "/satpath.txt"; }
  std::string portPath() const { return workDir_ + "/ttyLX200"; }
  Lx200Simulator& mount() { return *mount_; }
  // The line's faults (a silent mount behind a live line, stray bytes, late answers); only
  // with a line served.
  void setLineFaults(const ServerFaults& faults) {
    if (server_) server_->setFaults(faults);
  }
  SimulatedSky& sky() { return *sky_; }
  // Local time of day, in seconds, at which the newest pass rises.
  double passStart() const { return passStart_; }
  // What the message log should tell a newcomer.
  std::vector<std::string> hints() const;

  // Called between frame cycles: while the program is idle, a pass that rises in less than
  // 45 seconds (or has gone) is replaced by one that rises in two minutes, so a reload
  // always finds one to wait for. Returns whether it wrote a new pass.
  bool keepPassAhead(bool idle);

 private:
  explicit Simulation(Clock& clock, const SimulationSettings& settings);
  Status writeParams() const;
  Status writePass(double leadSeconds);
  double siderealAt(double localSeconds) const;

  Clock& clock_;
  SimulationSettings settings_;
  std::string workDir_;
  bool ownsWorkDir_ = false;
  std::unique_ptr<Lx200Simulator> mount_;
  std::unique_ptr<Lx200Server> server_;
  std::unique_ptr<SimulatedSky> sky_;
  double passStart_ = 0;
  int passesWritten_ = 0;
};

}  // namespace orv::sim
