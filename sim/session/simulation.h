#pragma once
// The whole system on a laptop with no telescope: the mount simulator on a
// pseudo-terminal, the synthetic finder looking where that mount points, and the element
// set of a demonstration satellite that passes over the simulated site, all in a working
// folder of the simulation's own, so the operator's own files are never read or touched.
// The program predicts the pass from those elements as from any published set.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ports/clock.h"
#include "core/status_result.h"
#include "sim/lx200/lx200_server.h"
#include "sim/lx200/lx200_simulator.h"
#include "sim/session/simulated_sky.h"
#include "sim/session/synthetic_elements.h"

namespace orv::sim {

// The least time before its rise in which an armed pass's pick-up point is reached.
inline constexpr double kArmingSeconds = 45.0;
// How far ahead a replaced pass rises.
inline constexpr double kRenewedLeadSeconds = 120.0;

struct SimulationSettings {
  char alignment = 'P';  // 'P' polar (the picture follows RA and Dec) or 'A' alt-azimuth
  // The strictest family by default, so that what works here works on real controllers.
  DialectId dialect = DialectId::Meade;
  double latitudeDeg = 40.0;
  double longitudeEastDeg = -105.0;
  // The first pass rises this long after the start: as long as a renewed one, so that a
  // newcomer has over a minute to read the hints, load the pass and tick Track before an
  // idle program's pass is replaced (keepPassAhead).
  double leadSeconds = kRenewedLeadSeconds;
  SyntheticOrbit orbit;              // the demonstration satellite's name, height and track
  double minimumAltitudeDeg = 15.0;  // where a pass begins and ends
  // How far the true satellite runs from its prediction.
  double alongTrackSeconds = 0.1;  // positive: the satellite runs early
  double gotoSettleSeconds = 1.9;  // the simulated mount's lag behind a moving goto
  double gotoRateDegPerSec = 8.0;
  double ackDelaySeconds = 0.0;  // how late the mount answers ACK, as over a slow link
  // The drive the simulated mount stands for; a servo's lag is mountLagSeconds.
  MountKind mountKind = MountKind::Settling;
  double mountLagSeconds = 1.0;
  double gotoAccelDegPerSec2 = 4.0;
  double crossTrackDeg = 0.012;  // Earth-central angle
  std::string workDir;           // empty: a new folder under $XDG_RUNTIME_DIR or /tmp
  bool onPty = true;             // false: no line is served (the caller links in memory)
  SimClock mountClock;           // the mount's and the satellite's UTC; empty: the clock's
  // Local time = UTC + this on the mount's clock; empty: the clock's own lead on UTC, now.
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
  // The demonstration satellite's element set, its name in it and the site, as the
  // program's --tle, --satellite and --site take them.
  std::string tleFile() const { return workDir_ + "/demo.tle"; }
  const std::string& satellite() const { return settings_.orbit.name; }
  std::string siteText() const;
  Lx200Simulator& mount() { return *mount_; }
  // The line's faults (a silent mount behind a live line, stray bytes, late answers); only
  // with a line served.
  void setLineFaults(const ServerFaults& faults) {
    if (server_) server_->setFaults(faults);
  }
  SimulatedSky& sky() { return *sky_; }
  // When the newest pass rises above the minimum altitude, UTC seconds.
  double riseUnix() const { return riseUnix_; }
  // What the message log should tell a newcomer.
  std::vector<std::string> hints() const;

  // Called between frame cycles: while the program is idle, a pass that rises in less than
  // kArmingSeconds (or has gone) is replaced by one that rises in kRenewedLeadSeconds, so a
  // reload always finds one to wait for. Returns whether it wrote new elements.
  bool keepPassAhead(bool idle);

 private:
  explicit Simulation(Clock& clock, const SimulationSettings& settings);
  Status writeParams() const;
  Status writePass(double leadSeconds);
  predict::Site site() const;

  SimulationSettings settings_;
  std::string workDir_;
  bool ownsWorkDir_ = false;
  std::unique_ptr<Lx200Simulator> mount_;
  std::unique_ptr<Lx200Server> server_;
  std::unique_ptr<SimulatedSky> sky_;
  SimClock utc_;
  double riseUnix_ = 0;
};

}  // namespace orv::sim
