#pragma once
// Reads the parameter file's values one after another, the way the file has always been
// read: blanks and line ends before a value are passed over, the value is the run of
// characters up to the next blank or control character, and the rest of its line is
// ignored.

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

struct ParamFileValue {
  enum class Kind {
    Number,     // `value` holds it
    Ended,      // the file had no more values; the parameter reads as 0
    Malformed,  // `text` is not a whole number
  };
  Kind kind = Kind::Ended;
  std::int32_t value = 0;
  int line = 0;      // 1-based line of the value (Number, Malformed)
  std::string text;  // the value as it stands in the file (Number, Malformed)
};

class ParamFileReader {
 public:
  explicit ParamFileReader(std::string_view content) : content_(content) {}
  ParamFileValue Next();

 private:
  bool AtLineEnd() const;
  void SkipLineEnd();
  void SkipBlanks();
  std::string_view TakeValueText();
  void SkipRestOfLine();

  std::string_view content_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace orv
