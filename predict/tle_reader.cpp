/*
 * Reads element sets from a file or a text into a catalogue, collecting problems beside the good
 * sets so that one bad set does not stop the rest. ReadTleFile loads the file and hands it to
 * ReadTleText, which rejects binary data, splits the text into numbered lines and lets Reader pair
 * them up. Reader passes each pair to ParseTlePair and then compares the checksums. ParseTleLines
 * is the direct way in for a single pair and leaves checksums alone.
 */
#include "predict/tle_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "predict/tle_lines.h"

namespace orv::predict {
namespace {

// Published catalogues of every tracked object are a few megabytes.
constexpr off_t kMaxFileBytes = off_t{64} << 20;

// The text is a view into the buffer given to SplitLines, which must outlive the lines.
struct Line {
  int number;  // 1-based line in the file
  std::string_view text;
};

// Only the right end is trimmed for stored lines, because leading blanks are part of the column
// layout.
std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string_view Trim(std::string_view s) {
  s = TrimRight(s);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// Lines end in LF, CRLF or a lone CR; blank lines are dropped.
std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  int number = 1;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = TrimRight(text.substr(start, end - start));
    // Dropped blank lines still advance the number, so messages match what an editor shows.
    if (!Trim(line).empty()) lines.push_back({number, line});
    if (end == text.size()) break;
    // CRLF is skipped as one ending; taken as two it would count an extra line.
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    ++number;
  }
  return lines;
}

// Finds the first control character other than tab, CR and LF. The unsigned cast matters where
// char is signed: bytes from 0x80 up, as in UTF-8 names, would be negative and look like control
// characters.
std::optional<int> FirstBinaryLine(std::string_view text) {
  int line = 1;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n') ++line;
    if (u < 0x20 && c != '\n' && c != '\r' && c != '\t') return line;
  }
  return std::nullopt;
}

bool IsElementLine(std::string_view line, char number) {
  return line.size() >= 2 && line[0] == number && line[1] == ' ';
}

// Compares the satellite number columns as text. Shorter lines never match, which also keeps
// substr within bounds.
bool SameNumber(std::string_view a, std::string_view b) {
  constexpr std::size_t kFirst = 2, kLength = 5;  // columns 3-7
  return a.size() >= kFirst + kLength && b.size() >= kFirst + kLength &&
         a.substr(kFirst, kLength) == b.substr(kFirst, kLength);
}

// Walks the lines once and appends to the catalogue it was given by reference, which must outlive
// it.
class Reader {
 public:
  Reader(std::string_view fileName, TleCatalogue& out) : file_(fileName), out_(out) {}

  void Problem(int line, const std::string& what) {
    out_.problems.push_back({file_, line, file_ + ":" + std::to_string(line) + ": " + what});
  }

  void Read(const std::vector<Line>& lines) {
    // The name line waiting for its set. Any element line uses it up, even when the set turns out
    // bad, so a name never slips on to the following set.
    std::optional<Line> name;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const Line& line = lines[i];
      const Line* next = i + 1 < lines.size() ? &lines[i + 1] : nullptr;
      if (IsElementLine(line.text, '1')) {
        if (next == nullptr || !IsElementLine(next->text, '2')) {
          Problem(line.number, "line 1" + Of(name) + " is not followed by its line 2");
        } else {
          Set(name, line, *next);
          ++i;
        }
        name.reset();
      } else if (IsElementLine(line.text, '2')) {
        if (next != nullptr && IsElementLine(next->text, '1') && SameNumber(line.text, next->text)) {
          Problem(line.number, "line 2" + Of(name) + " comes before its line 1: the lines are swapped");
          ++i;
        } else {
          Problem(line.number, "line 2" + Of(name) + " has no line 1 before it");
        }
        // Lines starting with # are passed over and leave a waiting name in place. front() has a
        // character to return because SplitLines drops blank lines.
        name.reset();
      } else if (line.text.front() != '#') {
        // Of two name lines in a row the earlier is reported and the later one waits.
        if (name)
          Problem(name->number, "the name line \"" + Name(*name) + "\" is not followed by an element set");
        name = line;
      }
    }
    if (name)
      Problem(name->number, "the name line \"" + Name(*name) + "\" is not followed by an element set");
  }

 private:
  // Three-line sets from some sources mark the name line with a leading "0 ".
  static std::string Name(const Line& line) {
    std::string_view name = Trim(line.text);
    // "0 VANGUARD 1" becomes "VANGUARD 1".
    if (name.starts_with("0 ")) name = Trim(name.substr(2));
    return std::string(name);
  }

  static std::string Of(const std::optional<Line>& name) { return name ? " of " + Name(*name) : ""; }

  // The layout and the fields first: a mangled field says more than the checksum it also breaks.
  void Set(const std::optional<Line>& name, const Line& first, const Line& second) {
    Elements elements;
    if (const auto fault = ParseTlePair(first.text, second.text, elements)) {
      const Line& at = fault->lineOfSet == 1 ? first : second;
      Problem(at.number, "line " + std::to_string(fault->lineOfSet) + Of(name) + ": " + fault->what);
      return;
    }
    const Line* lines[] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
      const std::string_view text = lines[i]->text;
      const int expected = TleChecksum(text);
      // ParseTlePair has already enforced the exact length, so the last character is the checksum
      // column. The first mismatch drops the set.
      if (text.back() != '0' + expected) {
        Problem(lines[i]->number, "line " + std::to_string(i + 1) + Of(name) + ": the checksum in column " +
                                      std::to_string(kTleLineLength) + " is '" + text.back() +
                                      "', the line's digits give " + std::to_string(expected));
        return;
      }
    }
    // The name is added last because ParseTlePair replaces the whole Elements.
    if (name) elements.name = Name(*name);
    out_.sets.push_back(std::move(elements));
  }

  std::string file_;
  TleCatalogue& out_;
};

}  // namespace

orv::Status ParseTleLines(std::string_view line1, std::string_view line2, Elements& out) {
  if (const auto fault = ParseTlePair(line1, line2, out)) {
    return orv::Status::Error("line " + std::to_string(fault->lineOfSet) + ": " + fault->what);
  }
  return orv::Status::Ok();
}

TleCatalogue ReadTleText(std::string_view text, std::string_view fileName) {
  TleCatalogue out;
  Reader reader(fileName, out);
  if (const auto binary = FirstBinaryLine(text)) {
    reader.Problem(*binary, "not a text file of element sets (binary data)");
    return out;
  }
  const std::vector<Line> lines = SplitLines(text);
  if (lines.empty()) {
    reader.Problem(1, "the file is empty: it holds no element sets");
    return out;
  }
  reader.Read(lines);
  // Reached when the text holds nothing but comment lines.
  if (out.sets.empty() && out.problems.empty()) {
    reader.Problem(lines.front().number, "no element sets in the file");
  }
  return out;
}

orv::Status ReadTleFile(const std::string& path, TleCatalogue& out) {
  // Non-blocking, so that a FIFO or a device named by mistake cannot hang the program.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return orv::Status::Error(path + ": cannot open the element file: " + std::strerror(errno));
  // Closes the descriptor on every return below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  // Type and size are asked of the open descriptor, not of the path, so they describe the very
  // file that is read even if the path is replaced meanwhile.
  if (::fstat(fd, &info) != 0) {
    return orv::Status::Error(path + ": cannot read the element file: " + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode))
    return orv::Status::Error(path + ": not a regular file, so not an element file");
  if (info.st_size > kMaxFileBytes) {
    return orv::Status::Error(path + ": the file is " + std::to_string(info.st_size >> 20) +
                              " MiB, more than the " + std::to_string(kMaxFileBytes >> 20) +
                              " MiB an element file can be; it was not read");
  }
  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t got = 0;
  // read may deliver less than asked or be interrupted by a signal, so it is repeated until the
  // size from fstat is reached. If the file has shrunk, the zero return ends the loop and the
  // resize cuts off the unused tail.
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return orv::Status::Error(path + ": cannot read the element file: " + std::strerror(errno));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  // Faults in the contents still return Ok; the caller finds them in the catalogue's problems.
  out = ReadTleText(text, path);
  return orv::Status::Ok();
}

}  // namespace orv::predict
