/*
 * Turns the arguments into a CommandLine, and holds the usage text. The loop takes the flags
 * first, then looks the argument up in a table of options that carry a value. The first bad
 * argument ends parsing with a message in error; combinations are judged only after the loop, so
 * the order of the options does not matter to them. An empty error means the arguments can be
 * used.
 */
#include "app/command_line.h"

#include <algorithm>

#include "app/operator_keys.h"
#include "predict/cli/passes_options.h"

namespace orv {

namespace {

struct ValueOption {
  const char* name;
  // A pointer to member, so that one loop can store into whichever string of Options the row
  // names.
  std::string Options::*field;
};

// An option with a value needs only a row here to be parsed; its help is written separately in
// UsageText.
const ValueOption kValueOptions[] = {
    {"--port", &Options::port},          {"--camera", &Options::camera},
    {"--path-file", &Options::pathFile}, {"--wire-log", &Options::wireLog},
    {"--tle", &Options::tleFile},        {"--satellite", &Options::satellite},
    {"--site", &Options::site},          {"--telemetry", &Options::telemetry},
};

// The reason when the prediction options do not make a whole: elements need a satellite and
// a site, and a satellite or site means nothing without elements.
std::string PredictionProblem(const Options& options) {
  // This branch also covers --simulate, so a --satellite or --site given with it is refused here.
  // The simulation fills in both itself.
  if (options.tleFile.empty()) {
    if (!options.satellite.empty()) return "--satellite needs --tle FILE: the element sets to find it in";
    if (!options.site.empty()) return "--site needs --tle FILE: the elements of the satellite to predict";
    return {};
  }
  // Comes before the satellite and site tests, so the user is told to drop --tle rather than to
  // add more options to it.
  if (options.simulate) return "--simulate predicts from an element set of its own; leave out --tle";
  if (options.satellite.empty())
    return "--tle needs --satellite NAME|NUMBER: which satellite of the file to follow";
  if (options.site.empty())
    return "--tle needs --site LAT,LON[,HEIGHT_M]: where you observe from (degrees, east positive)";
  const auto site = predict::ParseSiteText(options.site);
  if (!site) return "--site '" + options.site + "' is not LAT,LON or LAT,LON,HEIGHT_M in degrees and metres";
  // Text of the right form can still name an unusable site, so the parsed values are checked
  // separately and the reason is passed on.
  if (Status usable = predict::CheckSite(*site); !usable.ok())
    return "--site " + options.site + ": " + usable.message();
  return {};
}

}  // namespace

// Help and version only set flags and parsing goes on, so a flag and an error can both be set; the
// caller decides which comes first. When an option is repeated, the last one wins.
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
    if (argument == "--night") {
      line.night = true;
      continue;
    }
    if (argument == "--simulate" || argument == "--simulate-altaz") {
      line.options.simulate = true;
      // The letter becomes the simulated mount's alignment in Assembly::assemble; 'A' is the
      // alt-azimuth one.
      line.options.simulatedMount = argument == "--simulate" ? 'P' : 'A';
      continue;
    }
    const std::string dataFolder = "--data-folder";
    // The "=" is part of the prefix test, so a longer word such as --data-folders is not taken for
    // this option.
    if (argument == dataFolder || argument.rfind(dataFolder + "=", 0) == 0) {
      // The name has 13 characters and the value starts at 14. For the bare option the min gives
      // 13, the end of the text, where substr returns an empty string; 14 would throw. The result
      // is then set but empty, which means the default data folder. A folder given as a separate
      // word is not taken.
      line.dataFolder = argument.substr(std::min(argument.size(), dataFolder.size() + 1));
      continue;
    }
    bool known = false;
    for (const ValueOption& option : kValueOptions) {
      const std::string name = option.name;
      if (argument == name) {
        // The value may be the next argument, which must then exist.
        if (i + 1 >= arguments.size()) {
          line.error = name + " needs a value";
          return line;
        }
        // Takes the next argument whatever it looks like and steps past it, so the loop does not
        // read it again as an option.
        line.options.*option.field = arguments[++i];
        known = true;
      } else if (argument.rfind(name + "=", 0) == 0) {
        // Cuts after the first "=", so a value may hold more of them: --camera=videotestsrc
        // pattern=ball gives "videotestsrc pattern=ball".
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
  // Assembly::assemble would replace the port with the simulation's, so the clash is reported
  // instead of dropping the user's choice.
  if (line.options.simulate && !line.options.port.empty()) {
    line.error =
        "--simulate runs against the built-in mount simulator and cannot be given with --port; "
        "leave out one of them";
    return line;
  }
  line.error = PredictionProblem(line.options);
  return line;
}

// The key names come from KeyName, as in the guidance line, so the help follows a change of key.
std::string UsageText() {
  // As wide as the option column. Dropping three spaces makes room for the two-space indent and a
  // key name of one character; a longer name would push its text to the right.
  const std::string pad = "                                 ";
  return "Usage: orvane10f [options]\n"
         "Follows a satellite pass with an LX200 mount, guided by the finder camera.\n"
         "\n"
         "  --port DEVICE|tcp://HOST:PORT  the mount's serial device or network address\n"
         "                                 (default: from ComPort n, the first of /dev/ttyUSB(n-1),\n"
         "                                 /dev/ttyACM(n-1), /dev/ttyS(n-1) that exists)\n"
         "  --camera PIPELINE              a GStreamer source instead of the first V4L2 camera,\n"
         "                                 e.g. \"videotestsrc pattern=ball\"\n"
         "  --path-file FILE               the satellite path file (default: satpath.txt)\n"
         "  --tle FILE                     predict the next pass from the element sets in FILE, at\n"
         "                                 start-up and on every click of the pass name, and write it\n"
         "                                 to the path file; needs --satellite and --site\n"
         "  --satellite NAME|NUMBER        the satellite in the --tle file, by name or catalogue number\n"
         "  --site LAT,LON[,HEIGHT_M]      where you observe from: geodetic degrees, east positive, and\n"
         "                                 metres above the ellipsoid\n"
         "  --wire-log FILE                write every byte to and from the mount to FILE\n"
         "  --telemetry FILE               write a CSV line for every frame of a tracked pass to FILE\n"
         "                                 (scripts/plot-telemetry draws it)\n"
         "  --data-folder[=DIR]            work in DIR, created if missing (default: the user's data\n"
         "                                 folder, $XDG_DATA_HOME/orvane10f or ~/.local/share/orvane10f)\n"
         "  --simulate                     run against the built-in mount and camera simulators\n"
         "                                 (not with --port)\n"
         "  --simulate-altaz               the same with an alt-azimuth mount\n"
         "  --night                        start in night vision, red on black (kept for later runs)\n"
         "  --version                      print the version and exit\n"
         "  --help                         print this text and exit\n"
         "\n"
         "Keys in the window (outside the edit boxes):\n"
         "  arrow keys                     the direction buttons, held as long as the key\n"
         "  " +
         KeyName(AutoKey) + pad.substr(3) +
         "Auto on or off (during a pass)\n"
         "  " +
         KeyName(StopKey) + pad.substr(3) +
         "Stop, as its box: back to idle, or quit while idle\n"
         "  " +
         KeyName(AcquireKey) + pad.substr(3) + "find the satellite: the search box on the object that\n" +
         pad +
         "stays still while the stars stream past\n"
         "  " +
         KeyName(NightKey) + pad.substr(3) +
         "night vision on or off (kept for later runs)\n"
         "  q                              quit, anywhere in the window, edit boxes included\n"
         "  [ ]  { }                       the lead: 0.1 s or 1 s less or more, anywhere in the window\n"
         "\n"
         "Reads and writes Param10f.txt in the working directory (or the data folder).\n"
         "The session's log, with times, goes to $XDG_STATE_HOME/orvane10f/\n"
         "(~/.local/state/orvane10f/); night vision is remembered in\n"
         "$XDG_CONFIG_HOME/orvane10f/orvane10f.ini (~/.config/orvane10f/orvane10f.ini).\n";
}

}  // namespace orv
