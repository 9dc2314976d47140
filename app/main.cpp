// The program entry: the command line, the assembly and the top-level loop.

#include <QApplication>
#include <QSettings>
#include <QStyleFactory>
#include <ctime>
#include <fstream>
#include <iostream>

#include "app/assembly.h"
#include "app/command_line.h"
#include "app/night_scheme.h"
#include "app/operator_key_filter.h"
#include "app/qt_event_pump.h"
#include "app/quit_key_filter.h"
#include "app/quit_signals.h"
#include "app/real_clock.h"
#include "app/realtime_kit.h"
#include "app/session_log.h"
#include "config/data_folder.h"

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
  if (line.dataFolder) {
    if (const orv::Status entered = orv::EnterDataFolder(*line.dataFolder); !entered.ok()) {
      std::cerr << "orvane10f: " << entered.message() << "\n";
      return 1;
    }
  }

  QApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);
  application.setStyle(QStyleFactory::create("Fusion"));
  // Caught from before anything is opened; acted on once the program exists.
  orv::QuitSignals quitSignals;

  orv::RealClock clock;
  orv::QtEventPump events(clock);
  orv::Assembly assembly(clock, events);
  if (orv::Status assembled = assembly.assemble(line.options); !assembled.ok()) {
    std::cerr << "orvane10f: " << assembled.message() << "\n";
    return 1;
  }
  orv::Program& program = *assembly.program;
  orv::TOrvane10f& window = assembly.window;
  orv::QuitKeyFilter quitKey(window, program);
  application.installEventFilter(&quitKey);

  // Night vision is the operator's, not the observing folder's: it is kept under the
  // user's config folder ($XDG_CONFIG_HOME/orvane10f/orvane10f.ini).
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, "orvane10f", "orvane10f");
  orv::NightScheme night([&window, &settings](bool on) {
    window.setNight(on);
    settings.setValue("night", on);
  });
  night.set(line.night || settings.value("night", false).toBool());
  orv::OperatorKeyFilter operatorKeys(window, night);
  application.installEventFilter(&operatorKeys);

  std::ofstream sessionLog;
  std::string sessionLogPath;
  const std::time_t started = std::time(nullptr);
  std::tm localStart{};
  localtime_r(&started, &localStart);

  // Ctrl-C, a terminate request or a closed terminal: quit as the q key does, so the mount
  // is stopped too, in whatever wait the program is.
  quitSignals.onSignal([&](int signal) {
    if (assembly.state.Quitting || !program.running()) return;
    window.log(orv::QuitSignalText(signal) + ": the program quits and stops the mount, as q does");
    program.QuitProgram();
  });
  window.show();
  if (!quitSignals.error().empty()) window.log(quitSignals.error());
  if (const orv::Status opened = orv::OpenSessionLog(localStart, sessionLog, sessionLogPath); opened.ok()) {
    window.copyLogTo(&sessionLog);
    window.log("Session log: " + sessionLogPath);
  } else {
    window.log("No session log: " + opened.message());
  }
  if (assembly.simulation)
    for (const std::string& hint : assembly.simulation->hints()) window.log(hint);
  program.FormCreate();
  // Where the system grants none, the cycle runs as before: nothing to tell the operator.
  if (const orv::RealtimeGrant grant = orv::RaiseFrameCyclePriority();
      grant.way != orv::RealtimeGrant::Way::None)
    window.log("The frame cycle runs at " + orv::GrantText(grant) +
               ", so other programs' work does not delay its frames.");
  while (program.running()) {
    if (program.idleInstalled()) {
      program.AppIdle();
      if (assembly.simulation && assembly.simulation->keepPassAhead(assembly.state.Mode == orv::ModeIdle)) {
        window.log(
            "A new demonstration satellite is coming over; click ObjName to predict its pass and load it.");
      }
    } else {
      events.pump(orv::PumpInput::Handle, clock.counter() + clock.frequency());
    }
  }
  window.hide();
  window.copyLogTo(nullptr);
  return program.exitCode();
}
