/*
 * Turns the command line into a PassesOptions or one message saying what is wrong.
 * ParsePassesCommandLine handles the bare switches itself and looks up options with a value in
 * kValueOptions, whose small functions check the text and store it. Parsing stops at the first
 * error, and required options are checked after the last argument. The number, site and time
 * parsers return an empty optional for text that does not fit as a whole, so trailing characters
 * are refused, not ignored.
 */
#include "predict/cli/passes_options.h"

#include <charconv>
#include <cmath>
#include <ctime>

namespace orv::predict {

namespace {

std::optional<double> ParseNumber(std::string_view text) {
  // from_chars does not accept a leading plus, which people do write before a longitude.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses "12km", of which from_chars would read the 12. The isfinite test is
  // needed because from_chars also reads "inf" and "nan".
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// A number too large for int is refused through `error`. The sign and range are left to the
// caller, as "-3" is read without complaint.
std::optional<int> ParseWhole(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Gives one part more than there are separators, so empty parts are kept: "51.5,,80" has three,
// and its empty middle one is later refused by ParseNumber.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// A field of `width` digits at `pos` of `text`.
std::optional<int> Digits(std::string_view text, std::size_t pos, std::size_t width) {
  if (pos + width > text.size()) return std::nullopt;
  // Tested digit by digit because ParseWhole would take "-5" as a two-character field.
  for (std::size_t k = pos; k < pos + width; ++k) {
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
  }
  return ParseWhole(text.substr(pos, width));
}

// `store` is a plain function pointer, so the lambdas in the table cannot capture anything; all
// they change is the options handed in.
struct Setter {
  const char* name;
  // Stores the value, or answers what is wrong with it.
  std::string (*store)(PassesOptions&, const std::string&);
};

// The order of the entries does not matter, as a name must match in full or be followed by an
// equals sign. A new option with a value needs an entry here and a line in the usage text.
const Setter kValueOptions[] = {
    {"--tle",
     [](PassesOptions& o, const std::string& v) {
       o.tleFile = v;
       return std::string();
     }},
    {"--satellite",
     [](PassesOptions& o, const std::string& v) {
       o.satellite = v;
       return std::string();
     }},
    {"--out",
     [](PassesOptions& o, const std::string& v) {
       o.outFile = v;
       return std::string();
     }},
    {"--site",
     [](PassesOptions& o, const std::string& v) {
       const auto site = ParseSiteText(v);
       if (!site) return "--site '" + v + "' is not LAT,LON or LAT,LON,HEIGHT_M in degrees and metres";
       // ParseSiteText judges only the form of the text; whether the coordinates can be used is
       // decided here, before they are stored.
       if (Status usable = CheckSite(*site); !usable.ok()) return "--site " + v + ": " + usable.message();
       o.site = *site;
       return std::string();
     }},
    {"--from",
     [](PassesOptions& o, const std::string& v) {
       // A bad time leaves fromUnix empty, which elsewhere means now, so the message returned here
       // is what keeps the run from starting at the wrong time.
       o.fromUnix = ParseUtcText(v);
       return o.fromUnix ? std::string()
                         : "--from '" + v + "' is not a UTC time such as 2025-06-21T21:30:00Z";
     }},
    {"--hours",
     [](PassesOptions& o, const std::string& v) {
       // 24 * 31 = 744, the limit quoted in the message. Zero is refused because the window would
       // be empty.
       constexpr double kLongest = 24.0 * 31;
       const auto hours = ParseNumber(v);
       if (!hours || *hours <= 0 || *hours > kLongest)
         return "--hours '" + v + "' is not a number of hours from 0 to 744";
       o.hours = *hours;
       return std::string();
     }},
    {"--min-alt",
     [](PassesOptions& o, const std::string& v) {
       const auto degrees = ParseNumber(v);
       if (!degrees || *degrees < 0 || *degrees >= 90)
         return "--min-alt '" + v + "' is not an altitude from 0 up to 90 degrees";
       o.minAltitudeDeg = *degrees;
       return std::string();
     }},
    {"--write",
     [](PassesOptions& o, const std::string& v) {
       const auto row = ParseWhole(v);
       // Rows count from 1, since a writePass of 0 means that nothing is to be written.
       if (!row || *row < 1) return "--write '" + v + "' is not a pass number (1 for the first in the list)";
       o.writePass = *row;
       return std::string();
     }},
};

}  // namespace

std::optional<Site> ParseSiteText(std::string_view text) {
  const auto parts = Split(text, ',');
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  Site site;
  const auto lat = ParseNumber(parts[0]);
  const auto lon = ParseNumber(parts[1]);
  // A missing height means 0 metres, but a third part that is present and unreadable fails the
  // whole site.
  const auto height = parts.size() == 3 ? ParseNumber(parts[2]) : std::optional<double>(0.0);
  if (!lat || !lon || !height) return std::nullopt;
  site.latitudeDeg = *lat;
  site.longitudeDeg = *lon;
  site.heightM = *height;
  return site;
}

std::optional<double> ParseUtcText(std::string_view text) {
  if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) text.remove_suffix(1);
  constexpr std::size_t kMinutesLength = std::char_traits<char>::length("YYYY-MM-DDTHH:MM");
  constexpr std::size_t kSecondsLength = std::char_traits<char>::length("YYYY-MM-DDTHH:MM:SS");
  // Just 16 or 19 characters pass, which keeps the fixed positions below inside the text; position
  // 16 is read for the longer form alone.
  if (text.size() != kMinutesLength && text.size() != kSecondsLength) return std::nullopt;
  if (text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != 't' && text[10] != ' ') ||
      text[13] != ':' || (text.size() == kSecondsLength && text[16] != ':')) {
    return std::nullopt;
  }
  const auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  const auto hour = Digits(text, 11, 2), minute = Digits(text, 14, 2);
  const auto second = text.size() == kSecondsLength ? Digits(text, 17, 2) : std::optional<int>(0);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  // The day has no upper limit here because that depends on the month, which timegm works out
  // below. A second of 60 is refused.
  if (*month < 1 || *month > 12 || *day < 1 || *hour > 23 || *minute > 59 || *second > 59)
    return std::nullopt;
  std::tm fields{};
  // tm counts years from 1900 and months from 0, so June 2025 is stored as 125 and 5.
  fields.tm_year = *year - 1900;
  fields.tm_mon = *month - 1;
  fields.tm_mday = *day;
  fields.tm_hour = *hour;
  fields.tm_min = *minute;
  fields.tm_sec = *second;
  // Reads the fields as UTC, where mktime would apply the local zone. It also rewrites them: 31
  // April comes back as 1 May, and the changed day gives the error away.
  const std::time_t t = timegm(&fields);
  // timegm carries a day past the month's end into the next month; such a date is wrong.
  if (fields.tm_mday != *day) return std::nullopt;
  return static_cast<double>(t);
}

PassesCommandLine ParsePassesCommandLine(const std::vector<std::string>& arguments) {
  PassesCommandLine line;
  PassesOptions& o = line.options;
  bool siteGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      o.showHelp = true;
      return line;
    }
    if (argument == "--visible-only") {
      o.visibleOnly = true;
      continue;
    }
    if (argument == "--no-refraction") {
      o.refraction = false;
      continue;
    }
    const Setter* setter = nullptr;
    std::string value;
    for (const Setter& option : kValueOptions) {
      const std::string name = option.name;
      if (argument == name) {
        // The next argument is taken as the value whatever it looks like, even with leading
        // dashes. The increment of `i` keeps the outer loop from reading it again as an option.
        if (i + 1 >= arguments.size()) {
          line.error = name + " needs a value";
          return line;
        }
        value = arguments[++i];
      } else if (argument.rfind(name + "=", 0) == 0) {
        // For "--hours=24" the name has 7 characters, so the value starts at 8. It may be empty:
        // "--tle=" gets this far and is then reported as a missing --tle.
        value = argument.substr(name.size() + 1);
      } else {
        continue;
      }
      setter = &option;
      break;
    }
    if (!setter) {
      line.error = "unknown option '" + argument + "'";
      return line;
    }
    if (std::string wrong = setter->store(o, value); !wrong.empty()) {
      line.error = wrong;
      return line;
    }
    // A flag is needed because the coordinates in o.site cannot tell whether they were given. The
    // string_view makes this a comparison of text, not of pointers.
    siteGiven = siteGiven || std::string_view(setter->name) == "--site";
  }
  // Reached when every argument was accepted. With both options missing, --tle is the one named.
  if (o.tleFile.empty()) {
    line.error = "--tle FILE is needed: the element sets to predict from";
  } else if (!siteGiven) {
    line.error = "--site LAT,LON[,HEIGHT_M] is needed: where you observe from (degrees, east positive)";
  }
  return line;
}

// The defaults are written out by hand and must be kept in step with PassesOptions, as must the
// exit statuses with those Run returns.
std::string PassesUsageText() {
  return "Usage: orvane10f-passes --tle FILE --site LAT,LON[,HEIGHT_M] [options]\n"
         "Lists the passes of satellites over a site from their two-line element sets, and\n"
         "writes one of them as a path file for orvane10f.\n"
         "\n"
         "  --tle FILE              element sets, two- or three-line, as catalogues publish them\n"
         "  --site LAT,LON[,H]      the site: geodetic latitude and longitude in degrees (north and\n"
         "                          east positive) and height in metres above the ellipsoid\n"
         "  --satellite NAME|NUMBER one satellite (name ignoring case, or catalogue number); without\n"
         "                          it, the best pass of every satellite in the file\n"
         "  --from TIME             start of the search, UTC, e.g. 2025-06-21T21:30:00Z (default: now)\n"
         "  --hours H               length of the search (default: 48)\n"
         "  --min-alt DEG           lowest altitude that counts as a pass (default: 10)\n"
         "  --visible-only          only passes in which the satellite is sunlit in a dark sky\n"
         "                          (Sun below -6 degrees)\n"
         "  --no-refraction         geometric altitudes and RA/Dec, for mounts that allow for\n"
         "                          refraction themselves\n"
         "  --write N               write pass N of the list as a path file\n"
         "  --out FILE              the path file to write (default: satpath.txt)\n"
         "  --help                  print this text and exit\n"
         "\n"
         "The path file's times are written for the TimeZone parameter of Param10f.txt in the\n"
         "current folder (or its default when there is none), so that orvane10f sees the records\n"
         "at the computer's clock. Exit status: 0 passes found, 1 none found, 2 bad input.\n";
}

}  // namespace orv::predict
