#pragma once
// Reads two-line and three-line element sets, many to a file, as satellite catalogues publish
// them. A malformed set is reported and skipped; the sets around it are still read.

#include <string>
#include <string_view>
#include <vector>

#include "core/status_result.h"
#include "predict/elements.h"

namespace orv::predict {

// message names the file, the line and what is wrong.
struct TleProblem {
  std::string file;
  int line = 0;
  std::string message;
};

struct TleCatalogue {
  std::vector<Elements> sets;
  std::vector<TleProblem> problems;
};

// One set's two lines, each exactly as many columns as an element line has; the checksums are
// not checked (test sets carry deliberately wrong ones). The Status says which line and what.
orv::Status ParseTleLines(std::string_view line1, std::string_view line2, Elements& out);

TleCatalogue ReadTleText(std::string_view text, std::string_view fileName);

// Regular files only, opened without blocking, and no larger than a catalogue can sensibly be;
// the Status gives the reason when the file cannot be read at all.
orv::Status ReadTleFile(const std::string& path, TleCatalogue& out);

}  // namespace orv::predict
