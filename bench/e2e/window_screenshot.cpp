// Takes the README's pictures: the real window during a simulated pass, the satellite
// found with the acquire action and Auto on, a few seconds after the lock. Run it under an
// X server (Xvfb): window_screenshot FILE.png [--night]

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <iostream>
#include <string_view>

#include "app/night_scheme.h"
#include "program_rig.h"

int main(int argc, char** argv) {
  const bool night = argc == 3 && std::string_view(argv[2]) == "--night";
  if (argc != 2 && !night) {
    std::cerr << "usage: window_screenshot FILE.png [--night] (under an X server, e.g. xvfb-run)\n";
    return 2;
  }
  QApplication application(argc, argv);
  orv::ProgramRig rig;
  orv::NightScheme scheme([&rig](bool on) { rig.window.setNight(on); });
  scheme.set(night);
  orv::sim::SimulationSettings settings;
  settings.leadSeconds = 25;
  settings.minimumAltitudeDeg = 30;
  std::string error;
  if (!rig.start(settings, error)) {
    std::cerr << "window_screenshot: " << error << "\n";
    return 1;
  }
  orv::Clock& clock = rig.clock;
  std::int64_t trackingSince = 0, autoSince = 0;
  while (rig.program->running()) {
    rig.program->AppIdle();
    if (rig.state.Mode != orv::ModePassTracking) continue;
    const std::int64_t now = clock.counter();
    if (trackingSince == 0) trackingSince = now;
    if (autoSince == 0 && now - trackingSince > 3 * clock.frequency()) {
      rig.window.acquire();
      rig.window.setChecked(orv::Control::Auto, true);
      autoSince = now;
    }
    if (autoSince != 0 && now - autoSince > 20 * clock.frequency()) break;
  }
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(rig.window.winId());
  if (!shot.save(QString::fromLocal8Bit(argv[1]))) {
    std::cerr << "window_screenshot: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
