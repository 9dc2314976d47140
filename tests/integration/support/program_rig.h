#pragma once
// The whole program against the simulation, in real time: the real window, the real
// subsystems, the mount simulator on a pseudo-terminal and the simulated finder, with
// meters on the mount line and the camera. Shared by the over-the-line tests, the
// end-to-end benchmark and the screenshot tool.

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>

#include "app/assembly.h"
#include "app/qt_event_pump.h"
#include "app/real_clock.h"
#include "mount/port/mount_ports.h"
#include "sim/session/simulation.h"

namespace orv {

// The real clock, whose wall time can be moved to a chosen instant: a run then sees the sky
// of that instant (and its pass, and the stars about it) whenever it runs, with local time
// taken as UTC. The counter and the sleeps stay the real ones.
class RigClock : public Clock {
 public:
  void moveTo(double unixSeconds) {
    shift_ = unixSeconds - real_.unixSeconds();
    moved_ = true;
  }
  std::int64_t counter() override { return real_.counter(); }
  std::int64_t frequency() override { return real_.frequency(); }
  double unixSeconds() override { return real_.unixSeconds() + shift_; }
  LocalInstant localNow() override {
    if (!moved_) return real_.localNow();
    const double now = unixSeconds();
    const std::time_t whole = static_cast<std::time_t>(std::floor(now));
    std::tm utc{};
    gmtime_r(&whole, &utc);
    const double seconds = utc.tm_hour * 3600.0 + utc.tm_min * 60.0 + utc.tm_sec + (now - std::floor(now));
    return {{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday}, seconds / 86400.0};
  }
  void sleepUntil(std::int64_t deadline) override { real_.sleepUntil(deadline); }
  bool moved() const { return moved_; }

 private:
  RealClock real_;
  double shift_ = 0;
  bool moved_ = false;
};

// Counts what goes to the mount and notes when each goto text is handed over.
class MeteredPort : public MountPort {
 public:
  MeteredPort(std::unique_ptr<MountPort> port, Clock& clock) : port_(std::move(port)), clock_(clock) {}
  Status OpenPort(const PortSettings& settings) override { return port_->OpenPort(settings); }
  int WaitingCount() override { return port_->WaitingCount(); }
  int SendRoom() override { return port_->SendRoom(); }
  void DiscardInput() override { port_->DiscardInput(); }
  char ReadOneChar() override { return port_->ReadOneChar(); }
  void WriteOneChar(char c) override {
    ++bytes;
    transcript += c;
    port_->WriteOneChar(c);
  }
  void WriteText(std::string_view text) override {
    bytes += static_cast<std::int64_t>(text.size());
    transcript += text;
    if (text.rfind(":Sr", 0) == 0) lastGotoAt = clock_.counter();
    port_->WriteText(text);
  }
  bool linkUp() const override { return port_->linkUp(); }
  int linkGeneration() const override { return port_->linkGeneration(); }
  std::string linkError() const override { return port_->linkError(); }
  void dropLink(const std::string& reason) override { port_->dropLink(reason); }

  std::int64_t bytes = 0;
  std::int64_t lastGotoAt = 0;
  std::string transcript;  // every byte handed to the port, in order

 private:
  std::unique_ptr<MountPort> port_;
  Clock& clock_;
};

// Notes when a new frame arrives.
class MeteredCamera : public FrameSource {
 public:
  MeteredCamera(FrameSource& camera, Clock& clock) : camera_(camera), clock_(clock) {}
  bool grab(Image& frame) override {
    const bool fresh = camera_.grab(frame);
    if (fresh) lastFrameAt = clock_.counter();
    return fresh;
  }
  bool connected() const override { return camera_.connected(); }
  void disconnect() override { camera_.disconnect(); }
  std::int64_t lastFrameAt = 0;

 private:
  FrameSource& camera_;
  Clock& clock_;
};

class ProgramRig {
 public:
  // Starts the simulation and runs the program's start-up. `error` says why when it
  // returns false.
  bool startUp(const sim::SimulationSettings& settings, std::string& error) {
    Options options;
    options.simulate = true;
    options.simulatedMount = settings.alignment;
    options.telemetry = telemetry;
    AssemblyHooks hooks;
    hooks.simulation = settings;
    // A moved clock's local time is UTC, and so is the simulated mount's.
    if (clock.moved()) hooks.simulation.utcOffsetHours = 0.0;
    hooks.openMount = [this](const Options& options, sim::Simulation*) {
      auto metered = std::make_unique<MeteredPort>(MakeMountPort(options, clock), clock);
      mount = metered.get();
      return metered;
    };
    hooks.openCamera = [this](int, int, std::string&, sim::Simulation* simulation) {
      auto source = std::make_unique<MeteredCamera>(simulation->sky(), clock);
      frames = source.get();
      return source;
    };
    if (Status assembled = assembly.assemble(options, std::move(hooks)); !assembled.ok()) {
      error = assembled.message();
      return false;
    }
    program = assembly.program.get();
    simulation = assembly.simulation.get();
    window.show();
    program->FormCreate();
    if (!state.Ready) error = "start-up did not finish: " + window.caption(Control::TrackStatus);
    return state.Ready;
  }

  // Start-up, then the pass loaded and Track ticked.
  // Where the passes' telemetry goes; empty: none. Set before starting.
  std::string telemetry;

  bool start(const sim::SimulationSettings& settings, std::string& error) {
    if (!startUp(settings, error)) return false;
    program->loadfile();
    window.setChecked(Control::tracker, true);
    return state.Mode == ModePassArmed;
  }

  // Frame cycles for `seconds` of real time, or until `done` holds or the program ends.
  template <typename Done>
  bool runUntil(double seconds, Done done) {
    const std::int64_t until = clock.counter() + static_cast<std::int64_t>(seconds * clock.frequency());
    while (program->running() && clock.counter() < until) {
      if (done()) return true;
      program->AppIdle();
    }
    return done();
  }
  void runFor(double seconds) {
    runUntil(seconds, [] { return false; });
  }

  // Puts the search box on the satellite and ticks Auto.
  bool engageAuto() {
    const sim::PicturePoint seen = simulation->sky().satelliteInPicture();
    if (!seen.visible) return false;
    window.pressPicture(static_cast<int>(std::lround(seen.x)), static_cast<int>(std::lround(seen.y)));
    window.setChecked(Control::Auto, true);
    return state.AutoGuide;
  }

  // How far the satellite is from the boresight, in pixels; a large number when none is up.
  double satelliteOffBoresight() {
    const sim::PicturePoint p = simulation->sky().satelliteInPicture();
    return p.visible ? std::hypot(p.x - state.RefRA, p.y - state.RefDec) : 1e9;
  }

  // How far the satellite is from the boresight, in arc-minutes, or a negative number when
  // none is up. Measured in the picture while it is near (the boresight need not be the
  // field's centre); once it is farther than the field is high, on the sphere from where the
  // mount points, as the picture's flat projection no longer measures angles out there.
  double satelliteOffBoresightArcmin(double arcminPerPixel) {
    const double pixels = satelliteOffBoresight();
    if (pixels <= state.PixelsY) return pixels * arcminPerPixel;
    double ra = 0, dec = 0;
    // The rig's simulation keeps the system's UTC.
    if (!simulation->sky().satelliteAt(sim::SystemUnixSeconds(), ra, dec)) return -1;
    const sim::Pointing aim = simulation->mount().current();
    constexpr double kRad = 3.14159265358979323846 / 180.0;
    const double cosine =
        std::sin(dec * kRad) * std::sin(aim.decDeg * kRad) +
        std::cos(dec * kRad) * std::cos(aim.decDeg * kRad) * std::cos((ra - aim.raHours) * 15.0 * kRad);
    return std::acos(std::clamp(cosine, -1.0, 1.0)) / kRad * 60.0;
  }

  // Whether the satellite is inside the finder's picture.
  bool satelliteInFrame() {
    const sim::PicturePoint p = simulation->sky().satelliteInPicture();
    return p.visible && p.x >= 0 && p.y >= 0 && p.x < state.PixelsX && p.y < state.PixelsY;
  }

  // Whether the star the program follows is the satellite: locked, and its peak within
  // `pixels` of where the satellite truly is in the picture.
  bool lockedOnSatellite(double pixels) {
    const sim::PicturePoint p = simulation->sky().satelliteInPicture();
    return state.StarLocked && p.visible && std::hypot(p.x - state.StarX, p.y - state.StarY) <= pixels;
  }

  RigClock clock;
  QtEventPump events{clock};
  Assembly assembly{clock, events};
  TrackerState& state = assembly.state;
  TOrvane10f& window = assembly.window;
  // Views into the assembly, once started.
  MeteredPort* mount = nullptr;
  MeteredCamera* frames = nullptr;
  Program* program = nullptr;
  sim::Simulation* simulation = nullptr;
};

}  // namespace orv
