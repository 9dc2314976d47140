#include "app/command_line.h"

#include <algorithm>

namespace orv {

namespace {

struct ValueOption {
  const char* name;
  std::string Options::*field;
};

const ValueOption kValueOptions[] = {
    {"--port", &Options::port},
    {"--camera", &Options::camera},
    {"--path-file", &Options::pathFile},
    {"--wire-log", &Options::wireLog},
};

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      line.showHelp = true;
      continue;
    }
    if (argument == "--version") {
      line.showVersion = true;
      continue;
    }
    if (argument == "--simulate" || argument == "--simulate-altaz") {
      line.options.simulate = true;
      line.options.simulatedMount = argument == "--simulate" ? 'P' : 'A';
      continue;
    }
    const std::string dataFolder = "--data-folder";
    if (argument == dataFolder || argument.rfind(dataFolder + "=", 0) == 0) {
      line.dataFolder = argument.substr(std::min(argument.size(), dataFolder.size() + 1));
      continue;
    }
    bool known = false;
    for (const ValueOption& option : kValueOptions) {
      const std::string name = option.name;
      if (argument == name) {
        if (i + 1 >= arguments.size()) {
          line.error = name + " needs a value";
          return line;
        }
        line.options.*option.field = arguments[++i];
        known = true;
      } else if (argument.rfind(name + "=", 0) == 0) {
        line.options.*option.field = argument.substr(name.size() + 1);
        known = true;
      }
      if (known) break;
    }
    if (!known) {
      line.error = "unknown option '" + argument + "'";
      return line;
    }
  }
  if (line.options.simulate && !line.options.port.empty()) {
    line.error =
        "--simulate runs against the built-in mount simulator and cannot be given with --port; "
        "leave out one of them";
  }
  return line;
}

std::string UsageText() {
  return "Usage: orvane10f [options]\n"
         "Follows a satellite pass with an LX200 mount, guided by the finder camera.\n"
         "\n"
         "  --port DEVICE|tcp://HOST:PORT  the mount's serial device or network address\n"
         "                                 (default: from ComPort n, the first of /dev/ttyUSB(n-1),\n"
         "                                 /dev/ttyACM(n-1), /dev/ttyS(n-1) that exists)\n"
         "  --camera PIPELINE              a GStreamer source instead of the first V4L2 camera,\n"
         "                                 e.g. \"videotestsrc pattern=ball\"\n"
         "  --path-file FILE               the satellite path file (default: satpath.txt)\n"
         "  --wire-log FILE                write every byte to and from the mount to FILE\n"
         "  --data-folder[=DIR]            work in DIR, created if missing (default: the user's data\n"
         "                                 folder, $XDG_DATA_HOME/orvane10f or ~/.local/share/orvane10f)\n"
         "  --simulate                     run against the built-in mount and camera simulators\n"
         "                                 (not with --port)\n"
         "  --simulate-altaz               the same with an alt-azimuth mount\n"
         "  --version                      print the version and exit\n"
         "  --help                         print this text and exit\n"
         "\n"
         "Reads and writes Param10f.txt in the working directory (or the data folder).\n"
         "Press q in the window to quit.\n";
}

}  // namespace orv
