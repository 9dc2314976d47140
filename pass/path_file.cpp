/*
 * Loads a satellite pass from a text file into the tracker's tables and reports the outcome on the
 * display. LoadPathFile reads the file and hands its text to LoadPathText, which takes the header
 * lines and then passes each further line through PathLine to ParsePathRecord, with PassIndex
 * naming the row to fill. ParsePathRecord cuts the line up with NextField and raises PassCount
 * last, so after a bad line the count still covers just the records before it.
 */
#include "pass/path_file.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/status.h"
#include "core/text_file.h"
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

// A path file holds at most the tables' records, each a short line; this is many times
// what they take, and keeps a wrong path (a device, a runaway file) from stalling the load.
constexpr std::size_t MaxPathFileBytes = 16u << 20;

// Takes the text's lines one after another. CR LF, LF and a lone CR each end a line; the
// line end after the last line does not make another.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  bool next(std::string& line) {
    if (pos_ >= text_.size()) return false;
    std::size_t end = pos_;
    while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
    line.assign(text_, pos_, end - pos_);
    pos_ = end + 1;
    // For "ab\r\ncd" the first line ends at 2 and pos_ becomes 3, on the LF; stepping over it
    // keeps CR LF from yielding an extra empty line.
    if (end < text_.size() && text_[end] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return true;
  }
  bool atEnd() const { return pos_ >= text_.size(); }

 private:
  // A view, not a copy: the text must outlive the reader.
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

void NextField(const std::string& line, char separator, std::string& field, std::size_t& position) {
  field.clear();
  for (;;) {
    // The length is tested first, so line[position - 1] is never read past the end. With "x|y"
    // from position 1, the field is "x" and position ends at 3, on the "y".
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
  // Checked before any table is written, so a bad time leaves the row and PassCount alone;
  // PassTimeText keeps the raw field for the message.
  const auto recordTime = ReadTimeOfDay(state.PassTimeText);
  if (!recordTime) return Status::Error("'" + state.PassTimeText + "' is not a valid time");
  constexpr std::int64_t MillisecondsPerHour = 3'600'000;
  // The shift may cross midnight: 23:30:00 with a TimeZone of 2 becomes 01:30:00.
  state.PassTimeText = TimeText(*recordTime + state.TimeZone * MillisecondsPerHour);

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

Status LoadPathText(Context& ctx, std::string_view text, bool cutShort) {
  TrackerState& state = ctx.state;
  const std::string& path = ctx.options.pathFile;
  // Tested before anything is shown or changed, so a refusal leaves the earlier pass as it was.
  if (state.PassRA.size() < static_cast<std::size_t>(PassTableEntries)) {
    return Status::Error("The pass tables are not allocated, so the path file " + path +
                         " cannot be loaded; restart the program.");
  }
  ShowStatus(ctx.display, "Satlog file found");
  state.NoPathFile = false;

  // A file cut at the size limit ends inside a line; that part line is not a record.
  if (cutShort) text = text.substr(0, text.find_last_of("\r\n") + 1);
  // If a cut text has no line end, npos + 1 wraps to 0 and the reader gets an empty text.
  LineReader lines(text);
  std::string line;
  for (int k = 1; k <= HeaderLines; ++k) {
    // A file shorter than its header gives empty lines here, not a repeat of the last one read.
    if (!lines.next(line)) line.clear();
    if (k == 2) ctx.display.show(Control::ObjName, line);
  }

  state.PassIndex = 1;
  // Rows of an earlier pass are not cleared; PassCount alone tells which ones are valid.
  state.PassCount = 0;
  int lineNumber = HeaderLines;
  // The limit is tested before a line is taken, so atEnd can later tell a full table from a file
  // with more lines. A blank line among the records has no time and ends the load as an error.
  while (state.PassIndex <= MaxPassRecords && lines.next(state.PathLine)) {
    ++lineNumber;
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
  if (!lines.atEnd()) {
    ShowStatus(ctx.display, "Satlog file found; a path file holds at most " + std::to_string(MaxPassRecords) +
                                " records: the first " + std::to_string(MaxPassRecords) +
                                " are loaded and the rest of the file was not read");
  } else if (cutShort) {
    ShowStatus(ctx.display, "Satlog file found; it is larger than " + std::to_string(MaxPathFileBytes >> 20) +
                                " MiB, so only its first " + std::to_string(state.PassCount) +
                                " records were read");
  }
  return Status::Ok();
}

Status LoadPathFile(Context& ctx) {
  const std::string& path = ctx.options.pathFile;
  const TextFileRead file = ReadTextFile(path, MaxPathFileBytes);
  if (file.outcome != TextFileRead::Outcome::Read) {
    ctx.display.show(Control::ObjName, "NO DATA FILE, CAN'T TRACK SATELLITE");
    ctx.state.NoPathFile = true;
    return Status::Error("Cannot open the path file " + path + " (" + file.reason +
                         "); write the pass there and click the pass name to reload it.");
  }
  return LoadPathText(ctx, file.content, file.cutShort);
}

}  // namespace orv
