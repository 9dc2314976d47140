// The program entry: the ports, the window and the top-level loop.

#include <QApplication>
#include <QStyleFactory>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>

#include "app/camera_slot.h"
#include "app/command_line.h"
#include "app/linked_parts.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/qt_event_pump.h"
#include "app/quit_key_filter.h"
#include "app/real_clock.h"
#include "mount/port/mount_ports.h"
#include "sim/session/simulation.h"
#include "video/gst/gst_frame_source.h"

namespace {

// Ctrl-C or a terminate request: quit as the q key does, so the mount is stopped too.
std::atomic<bool> stopRequestedBySignal{false};
extern "C" void RequestStop(int) { stopRequestedBySignal = true; }

std::unique_ptr<orv::FrameSource> OpenGstCamera(orv::Clock& clock, const std::string& pipeline, int width,
                                                int height, std::string& error) {
  std::unique_ptr<orv::GstFrameSource> camera = orv::OpenCamera(clock, pipeline, width, height, error);
  if (camera && !camera->connected() && error.empty()) error = camera->error();
  return camera;
}

// The simulation's mount on a pseudo-terminal, its camera and its files, in a folder of
// its own; the program then runs against them as against real hardware.
std::unique_ptr<orv::sim::Simulation> StartSimulation(orv::Clock& clock, orv::Options& options) {
  orv::sim::SimulationSettings settings;
  settings.alignment = options.simulatedMount;
  orv::Status status = orv::Status::Ok();
  auto simulation = orv::sim::Simulation::Start(clock, settings, status);
  if (!simulation) {
    std::cerr << "orvane10f: " << status.message() << "\n";
    return nullptr;
  }
  options.port = simulation->portPath();
  options.paramFile = simulation->paramFile();
  options.pathFile = simulation->pathFile();
  return simulation;
}

std::string CameraNotice(orv::FrameSource& camera) {
  auto* gst = dynamic_cast<orv::GstFrameSource*>(&camera);
  return gst ? gst->takeNotice() : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  const orv::CommandLine line = orv::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!line.error.empty()) {
    std::cerr << "orvane10f: " << line.error << "\n\n" << orv::UsageText();
    return 2;
  }
  if (line.showHelp) {
    std::cout << orv::UsageText();
    return 0;
  }
  if (line.showVersion) {
    std::cout << "orvane10f " << ORVANE_VERSION << "\n";
    return 0;
  }

  QApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);
  application.setStyle(QStyleFactory::create("Fusion"));

  orv::TrackerState state;
  orv::RealClock clock;
  orv::Options options = line.options;
  std::unique_ptr<orv::sim::Simulation> simulation;
  if (options.simulate && !(simulation = StartSimulation(clock, options))) return 1;

  orv::QtEventPump events(clock);
  orv::TOrvane10f window;
  std::unique_ptr<orv::MountPort> mount = orv::MakeMountPort(options);
  orv::CameraSlot camera;
  orv::Context ctx{state, clock, window, events, *mount, camera, options};

  auto openCamera = [&](int width, int height, std::string& error) -> std::unique_ptr<orv::FrameSource> {
    if (simulation) return std::make_unique<orv::BorrowedCamera>(simulation->sky());
    return OpenGstCamera(clock, options.camera, width, height, error);
  };
  orv::LinkedParts parts(ctx, camera, &window, openCamera, CameraNotice);
  orv::Program program(ctx, window, parts);
  window.connectHandlers(&program, &parts);
  orv::QuitKeyFilter quitKey(window, program);
  application.installEventFilter(&quitKey);

  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  window.show();
  if (simulation)
    for (const std::string& hint : simulation->hints()) window.log(hint);
  program.FormCreate();
  while (program.running()) {
    if (stopRequestedBySignal) {
      program.QuitProgram();
      break;
    }
    if (program.idleInstalled()) {
      program.AppIdle();
      if (simulation && simulation->keepPassAhead(state.Mode == orv::ModeIdle)) {
        window.log("A new demonstration pass is in the path file; click ObjName to load it.");
      }
    } else {
      events.pump(orv::PumpInput::Handle, clock.counter() + clock.frequency());
    }
  }
  window.hide();
  return program.exitCode();
}
