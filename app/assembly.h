#pragma once
// The whole program put together from the options: the tracker state, the mount line and
// the camera, the window, the subsystems, the program and the control table that binds the
// window to them, and the simulation when the options ask for it. The program entry, the
// integration rig and the closed-loop test all run this one wiring; a test replaces only
// the mount line, the camera or the simulation's settings.

#include <functional>
#include <memory>
#include <string>

#include "app/camera_slot.h"
#include "app/linked_parts.h"
#include "app/main_window.h"
#include "app/program.h"
#include "core/context.h"
#include "sim/session/simulation.h"

namespace orv {

struct AssemblyHooks {
  // The mount line; `simulation` is null unless the options ask for one. Default: the
  // serial device or network address the options name.
  std::function<std::unique_ptr<MountPort>(const Options& options, sim::Simulation* simulation)> openMount;
  // The camera, once the frame size is known: null or not connected, with the reason in
  // `error`. Default: the simulation's sky, else the GStreamer source the options name.
  std::function<std::unique_ptr<FrameSource>(int width, int height, std::string& error,
                                             sim::Simulation* simulation)>
      openCamera;
  // The simulation's settings; the mount's alignment comes from the options.
  sim::SimulationSettings simulation;
};

class Assembly {
 public:
  // The state and the window, which exist before anything is opened.
  Assembly(Clock& clock, EventPump& events);
  Assembly(const Assembly&) = delete;
  Assembly& operator=(const Assembly&) = delete;

  // Everything else, from the options: the simulation when they ask for one, the mount
  // line, the camera slot, the subsystems, the program and its control table. Fails only
  // when the simulation cannot start or the telemetry file cannot be written.
  Status assemble(Options givenOptions, AssemblyHooks hooks = {});

  Clock& clock;
  EventPump& events;
  TrackerState state;
  TOrvane10f window;
  Options options;
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<MountPort> mount;
  std::unique_ptr<PassTelemetry> telemetry;
  CameraSlot camera;
  std::unique_ptr<Context> ctx;
  std::unique_ptr<LinkedParts> parts;
  std::unique_ptr<Program> program;
};

}  // namespace orv
