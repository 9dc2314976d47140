#pragma once
// Everything a routine of the program reaches: the one tracker state, the ports and the
// command-line options. Built once by the program entry (or by a test) and passed down.

#include <string>

#include "core/ports/clock.h"
#include "core/ports/display.h"
#include "core/ports/event_pump.h"
#include "core/ports/frame_source.h"
#include "core/ports/mount_port.h"
#include "core/tracker_state.h"

namespace orv {

struct Options {
  std::string paramFile = "Param10f.txt";
  std::string pathFile = "satpath.txt";
  std::string port;     // empty: chosen from ComPort
  std::string camera;   // empty: the first V4L2 camera
  std::string wireLog;  // empty: no wire log
  // Elements to predict the next pass from: written to pathFile before every load of it.
  // Empty: the path file is loaded as some other program wrote it.
  std::string tleFile;
  std::string satellite;  // with tleFile: a name or catalogue number in it
  std::string site;       // with tleFile: "LAT,LON[,HEIGHT_M]", degrees east positive, metres
  double passMinAltitudeDeg = 10;
  bool simulate = false;
  char simulatedMount = 'P';  // with simulate: 'P' polar or 'A' alt-azimuth
};

struct Context {
  TrackerState& state;
  Clock& clock;
  Display& display;
  EventPump& events;
  MountPort& mount;
  FrameSource& camera;
  const Options& options;
};

}  // namespace orv
