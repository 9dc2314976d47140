#include "pass/path_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "core/status.h"
#include "mount/coord_text.h"
#include "pass/azimuth_text.h"
#include "pass/pass_tables.h"
#include "pass/pass_time.h"

namespace orv {

namespace {

constexpr int HeaderLines = 6;
constexpr char FieldSeparator = '|';
// Characters 1 to 9 of a record line are the prediction tool's own; fields start at 10.
constexpr std::size_t FirstFieldPosition = 10;
constexpr std::size_t MaxTimeTextLength = 9;

// Lines end with LF or CR LF.
bool ReadLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace

void NextField(const std::string& line, char separator, std::string& field, std::size_t& position) {
  field.clear();
  for (;;) {
    const bool complete = position > line.size() || line[position - 1] == separator;
    ++position;
    if (complete) return;
    field += line[position - 2];
  }
}

Status ParsePathRecord(TrackerState& state) {
  const int record = state.PassIndex;
  if (record < 1 || record > MaxPassRecords ||
      state.PassRA.size() < static_cast<std::size_t>(PassTableEntries)) {
    return Status::Error("record " + std::to_string(record) + " does not fit in the pass tables");
  }
  std::size_t position = FirstFieldPosition;
  NextField(state.PathLine, FieldSeparator, state.PassTimeText, position);
  const auto recordTime = ReadTimeOfDay(state.PassTimeText);
  if (!recordTime) return Status::Error("'" + state.PassTimeText + "' is not a valid time");
  constexpr std::int64_t MillisecondsPerHour = 3'600'000;
  const std::int64_t shifted = *recordTime + state.TimeZone * MillisecondsPerHour;
  state.PassTimeText = TimeText(shifted);
  // The first nine characters are the prediction tool's own; where they give the date of
  // the first record, the pass is placed on that day, moved by the zone shift as its time is.
  if (record == 1) {
    const auto date = ReadRecordDate(state.PathLine);
    const int dayShift = shifted < 0 ? -1 : static_cast<int>(shifted / MillisecondsPerDay);
    state.PassDated = date.has_value();
    state.PassDay = date ? *date + dayShift : 0;
  }

  std::string azimuth, altitude, ra, dec;
  NextField(state.PathLine, FieldSeparator, azimuth, position);
  NextField(state.PathLine, FieldSeparator, altitude, position);
  NextField(state.PathLine, FieldSeparator, ra, position);
  NextField(state.PathLine, FieldSeparator, dec, position);

  state.PassAz[record] = ParseAzimuth(azimuth);
  state.PassAlt[record] = ParseDec(altitude);
  state.PassRA[record] = ParseRA(ra);
  state.PassDec[record] = ParseDec(dec);
  state.PassTimes[record].assign(state.PassTimeText, 0, MaxTimeTextLength);
  state.PassCount = state.PassIndex;
  return Status::Ok();
}

Status LoadPathFile(Context& ctx) {
  TrackerState& state = ctx.state;
  const std::string& path = ctx.options.pathFile;
  if (state.PassRA.size() < static_cast<std::size_t>(PassTableEntries)) {
    return Status::Error("The pass tables are not allocated, so the path file " + path +
                         " cannot be loaded; restart the program.");
  }

  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const std::string reason = errno != 0 ? std::strerror(errno) : "it cannot be opened";
    ctx.display.show(Control::ObjName, "NO DATA FILE, CAN'T TRACK SATELLITE");
    state.NoPathFile = true;
    return Status::Error("Cannot open the path file " + path + " (" + reason +
                         "); write the pass there and click the pass name to reload it.");
  }
  ShowStatus(ctx.display, "Satlog file found");
  state.NoPathFile = false;

  std::string line;
  for (int k = 1; k <= HeaderLines; ++k) {
    if (!ReadLine(in, line)) line.clear();
    if (k == 2) ctx.display.show(Control::ObjName, line);
  }

  state.PassIndex = 1;
  state.PassCount = 0;
  int lineNumber = HeaderLines;
  long surplus = 0;
  while (ReadLine(in, state.PathLine)) {
    ++lineNumber;
    if (state.PassIndex > MaxPassRecords) {
      ++surplus;
      continue;
    }
    const Status parsed = ParsePathRecord(state);
    if (!parsed.ok()) {
      const Status failed =
          Status::Error("Path file " + path + ", line " + std::to_string(lineNumber) + ": " +
                        parsed.message() + "; loading stopped there with " + std::to_string(state.PassCount) +
                        " records loaded. Correct the line and click the pass name to reload.");
      ShowStatus(ctx.display, failed.message());
      return failed;
    }
    ++state.PassIndex;
  }
  if (in.bad()) {
    const Status failed =
        Status::Error("Reading the path file " + path + " failed after line " + std::to_string(lineNumber) +
                      " with " + std::to_string(state.PassCount) + " records loaded.");
    ShowStatus(ctx.display, failed.message());
    return failed;
  }
  if (surplus > 0) {
    ShowStatus(ctx.display, "Satlog file found; only the first " + std::to_string(MaxPassRecords) +
                                " records fit, the last " + std::to_string(surplus) + " were not loaded");
  }
  return Status::Ok();
}

}  // namespace orv
