/*
 * Builds the program in dependency order: the simulation first when asked for, then the mount
 * port, the context, the parts and the program, and last the window's control table. A simulation
 * rewrites the options before the mount port and the context are made from them. The camera is not
 * opened here: its opener is handed to the parts, which call it during capture setup.
 */
#include "app/assembly.h"

#include "app/program_controls.h"
#include "mount/port/mount_ports.h"
#include "video/gst/gst_frame_source.h"

namespace orv {
namespace {

std::unique_ptr<FrameSource> OpenGstCamera(Clock& clock, const std::string& pipeline, int width, int height,
                                           std::string& error) {
  std::unique_ptr<GstFrameSource> camera = OpenCamera(clock, pipeline, width, height, error);
  // A reason OpenCamera already gave is kept; the camera's own is the fallback. The unconnected
  // camera is still returned, so the caller must test connected().
  if (camera && !camera->connected() && error.empty()) error = camera->error();
  return camera;
}

void FillDefaults(AssemblyHooks& hooks, const std::string& pipeline, Clock& clock) {
  if (!hooks.openMount) {
    // The simulation argument goes unused: a simulated mount is reached through options.port,
    // which assemble has set by then.
    hooks.openMount = [&clock](const Options& options, sim::Simulation*) {
      return MakeMountPort(options, clock);
    };
  }
  if (!hooks.openCamera) {
    // The pipeline is copied because this closure is called after FillDefaults has returned.
    hooks.openCamera = [pipeline, &clock](int width, int height, std::string& error,
                                          sim::Simulation* simulation) -> std::unique_ptr<FrameSource> {
      if (simulation) return std::make_unique<BorrowedCamera>(simulation->sky());
      return OpenGstCamera(clock, pipeline, width, height, error);
    };
  }
}

}  // namespace

Assembly::Assembly(Clock& clock_, EventPump& events_) : clock(clock_), events(events_), window(clock_) {}

Status Assembly::assemble(Options givenOptions, AssemblyHooks hooks) {
  options = std::move(givenOptions);
  if (options.simulate) {
    // The simulation's mount on a pseudo-terminal, its camera and its files, in a folder of
    // its own; the program then runs against them as against real hardware.
    hooks.simulation.alignment = options.simulatedMount;
    Status status = Status::Ok();
    simulation = sim::Simulation::Start(clock, hooks.simulation, status);
    if (!simulation) return status;
    options.port = simulation->portPath();
    options.paramFile = simulation->paramFile();
    options.pathFile = simulation->pathFile();
    // The demonstration pass comes through the prediction, as a published set's would.
    options.tleFile = simulation->tleFile();
    options.satellite = simulation->satellite();
    options.site = simulation->siteText();
    options.passMinAltitudeDeg = hooks.simulation.minimumAltitudeDeg;
  }
  FillDefaults(hooks, options.camera, clock);
  // A replacement hook must return an object, since *mount is taken on the next line.
  mount = hooks.openMount(options, simulation.get());
  ctx = std::make_unique<Context>(Context{state, clock, window, events, *mount, camera, options});
  parts = std::make_unique<LinkedParts>(
      *ctx, camera,
      [this, openCamera = std::move(hooks.openCamera)](int width, int height, std::string& error) {
        return openCamera(width, height, error, simulation.get());
      });
  program = std::make_unique<Program>(*ctx, window, *parts);
  window.bind(ProgramControls(*program, *ctx, camera, &window));
  return Status::Ok();
}

}  // namespace orv
