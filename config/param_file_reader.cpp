/*
 * Cuts the parameter text into one value a line. Each call of Next skips blanks and empty lines,
 * takes the next run of other characters, drops the rest of that line and reports a number or the
 * text that is not one. Position and line count carry over between calls, so values come out in
 * file order.
 */
#include "config/param_file_reader.h"

#include "config/param_text.h"

namespace orv {
namespace {

// Longer runs are cut here; what follows on the line is skipped with the rest of it.
constexpr std::size_t kMaxValueChars = 32;

bool IsBlankOrControl(char c) {
  // Through unsigned char, so that bytes from 0x80 up cannot turn negative and pass for blanks.
  const auto byte = static_cast<unsigned char>(c);
  return byte <= ' ' || byte == 0x7F;
}

}  // namespace

ParamFileValue ParamFileReader::Next() {
  SkipBlanks();
  ParamFileValue result;
  if (pos_ >= content_.size()) return result;
  result.line = line_;
  const std::string_view text = TakeValueText();
  result.text = std::string(text);
  SkipRestOfLine();
  if (const auto number = ParseWholeNumber(text)) {
    result.kind = ParamFileValue::Kind::Number;
    result.value = *number;
  } else {
    result.kind = ParamFileValue::Kind::Malformed;
  }
  return result;
}

bool ParamFileReader::AtLineEnd() const {
  return pos_ < content_.size() && (content_[pos_] == '\n' || content_[pos_] == '\r');
}

// CR LF, LF and a lone CR each end one line.
void ParamFileReader::SkipLineEnd() {
  if (content_[pos_] == '\r' && pos_ + 1 < content_.size() && content_[pos_ + 1] == '\n') ++pos_;
  ++pos_;
  ++line_;
}

void ParamFileReader::SkipBlanks() {
  while (pos_ < content_.size() && IsBlankOrControl(content_[pos_])) {
    if (AtLineEnd()) {
      SkipLineEnd();
    } else {
      ++pos_;
    }
  }
}

std::string_view ParamFileReader::TakeValueText() {
  const std::size_t start = pos_;
  while (pos_ < content_.size() && pos_ - start < kMaxValueChars && !IsBlankOrControl(content_[pos_])) ++pos_;
  return content_.substr(start, pos_ - start);
}

void ParamFileReader::SkipRestOfLine() {
  while (pos_ < content_.size() && !AtLineEnd()) ++pos_;
  // The text may stop without a line end, and SkipLineEnd reads the character at pos_ unchecked.
  if (AtLineEnd()) SkipLineEnd();
}

}  // namespace orv
