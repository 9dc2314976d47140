/*
 * Feeds the element set reader with text from memory and with real files in a temporary folder.
 * Faults in text are listed as problems in the catalogue while the sets around them are still
 * read, whereas a file that cannot be used gives a failed Status and no sets. The bad lines are
 * made from a few valid ones by overwriting columns, so a case differs from good input in a known
 * way.
 */
#include "predict/tle_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace orv::predict {
namespace {

// Vanguard 1 and a Delta debris object, as published (checksums valid).
const std::string kVanguard1 = "1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753";
const std::string kVanguard2 = "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667";
const std::string kDelta1 = "1 06251U 62025E   06176.82412014  .00008885  00000-0  12808-3 0  3985";
const std::string kDelta2 = "2 06251  58.0579  54.0425 0030035 139.1568 221.1854 15.56387291  6774";
// Unlike the two sets above, this one has a second derivative that is not zero, and it is
// negative.
const std::string kSl6 = "1 16925U 86065D   06151.67415771  .02550794 -30915-6  18784-3 0  4486";
const std::string kSl6Line2 = "2 16925  62.0906 295.0239 5596327 245.1593  47.9690  4.88511875148616";

// Columns count from 1, as in the element set format. As many characters are overwritten as are
// put in, so the later columns stay in place. The line is a copy, so the constants do not change.
std::string Replace(std::string line, std::size_t column, const std::string& with) {
  return line.replace(column - 1, with.size(), with);
}

TEST(TleReader, ReadsTwoAndThreeLineSetsWhateverTheLineEnds) {
  // Mixes CRLF, lone CR and LF, blanks at line ends, an empty line, and names with and without the
  // leading "0 ". Putting A for a 0 leaves the checksum valid, because letters count as zero.
  const std::string text = "VANGUARD 1   \r\n" + kVanguard1 + "\r\n" + kVanguard2 + "  \r\n\r\n" + kDelta1 +
                           "\r" + kDelta2 + "\r" + "0 SL-6 R/B(2)\n" + kSl6 + "\n" + kSl6Line2 + "\n" +
                           Replace(kVanguard1, 3, "A") + "\n" + Replace(kVanguard2, 3, "A") + "\n";
  const TleCatalogue c = ReadTleText(text, "mixed.txt");
  ASSERT_TRUE(c.problems.empty()) << c.problems.front().message;
  ASSERT_EQ(c.sets.size(), 4u);

  const Elements& v = c.sets[0];
  EXPECT_EQ(v.name, "VANGUARD 1");
  EXPECT_EQ(v.catalogNumber, 5);
  EXPECT_EQ(v.internationalDesignator, "58002B");
  // Day 179.78495062 of 2000 is 27 June, 18:50:19.7 UTC.
  EXPECT_DOUBLE_EQ(v.epochJd, 2451722.5);
  // Midnight on 1 January 2000 is 2451544.5, and day 179 is 178 days later. The part of a day is
  // kept in its own number, where it loses no digits to the large one.
  EXPECT_NEAR(v.epochJdFraction, 0.78495062, 1e-12);
  EXPECT_DOUBLE_EQ(v.meanMotionDot, 0.00000023);
  EXPECT_DOUBLE_EQ(v.bstar, 0.28098e-4);
  EXPECT_DOUBLE_EQ(v.inclinationDeg, 34.2682);
  EXPECT_DOUBLE_EQ(v.raanDeg, 348.7242);
  // The field has no decimal point: 1859667 stands for 0.1859667.
  EXPECT_DOUBLE_EQ(v.eccentricity, 0.1859667);
  EXPECT_DOUBLE_EQ(v.argPerigeeDeg, 331.7664);
  EXPECT_DOUBLE_EQ(v.meanAnomalyDeg, 19.3264);
  EXPECT_DOUBLE_EQ(v.meanMotionRevPerDay, 10.82419157);
  // The fields touch in the line: 10.82419157413667 is the mean motion 10.82419157, revolution
  // 41366 and the checksum 7.
  EXPECT_EQ(v.revolutionNumber, 41366);

  EXPECT_EQ(c.sets[1].name, "");
  EXPECT_EQ(c.sets[1].catalogNumber, 6251);
  EXPECT_EQ(c.sets[2].name, "SL-6 R/B(2)");
  EXPECT_DOUBLE_EQ(c.sets[2].meanMotionDdot, -0.30915e-6);
  EXPECT_DOUBLE_EQ(c.sets[2].bstar, 0.18784e-3);
  // Past 99999 the first column is a letter: A0005 is 100005.
  EXPECT_EQ(c.sets[3].catalogNumber, 100005);
}

// The line counts from 1 within the whole text, and says is a piece of the expected message.
struct BrokenText {
  const char* what;
  std::string text;
  int line;
  const char* says;
};

// Each broken set is followed by a good one, which must still be read.
TEST(TleReader, NamesTheFileTheLineAndTheFaultOfEachBrokenSet) {
  const std::string good = "\n" + kDelta1 + "\n" + kDelta2 + "\n";
  // Changing 00005 to 00050 and shifting the columns both keep the digit sum, so the checksum
  // cannot be what catches them. The "inf" text upsets the checksum as well, yet the message must
  // name the inclination columns.
  const BrokenText cases[] = {
      {"bad checksum", "VANGUARD 1\n" + kVanguard1 + "\n" + Replace(kVanguard2, 69, "8") + good, 3,
       "checksum"},
      {"truncated line", kVanguard1 + "\n" + kVanguard2.substr(0, 50) + good, 2, "50 characters long"},
      {"swapped lines", kVanguard2 + "\n" + kVanguard1 + good, 1, "swapped"},
      {"numbers differ", kVanguard1 + "\n" + Replace(kVanguard2, 3, "00050") + good, 2,
       "differs from line 1"},
      {"missing line 2", "VANGUARD 1\n" + kVanguard1 + "\nVANGUARD 2" + good, 2,
       "not followed by its line 2"},
      {"line 2 alone", kVanguard2 + good, 1, "no line 1"},
      {"not a number", kVanguard1 + "\n" + Replace(kVanguard2, 9, "  inf   ") + good, 2,
       "columns 9-16 (inclination)"},
      {"shifted columns", kVanguard1 + "\n" + Replace(kVanguard2, 27, "1859667331.7664 ") + good, 2,
       "column 34"},
      {"name without a set", good + "VANGUARD 1\n", 4, "not followed by an element set"},
  };
  for (const BrokenText& c : cases) {
    SCOPED_TRACE(c.what);
    const TleCatalogue catalogue = ReadTleText(c.text, "broken.tle");
    // One fault gives one problem, even where two lines are involved, as with swapped lines.
    ASSERT_EQ(catalogue.problems.size(), 1u);
    const TleProblem& p = catalogue.problems.front();
    EXPECT_EQ(p.file, "broken.tle");
    EXPECT_EQ(p.line, c.line);
    EXPECT_NE(p.message.find("broken.tle:" + std::to_string(c.line) + ": "), std::string::npos) << p.message;
    EXPECT_NE(p.message.find(c.says), std::string::npos) << p.message;
    ASSERT_EQ(catalogue.sets.size(), 1u);
    EXPECT_EQ(catalogue.sets.front().catalogNumber, 6251);
  }
}

TEST(TleReader, BinaryOrEmptyTextIsAProblemNotASet) {
  // The length is given because the text holds zero bytes. The literal is split after \x7f because
  // the E would be read as another hex digit.
  const std::string binary(
      "\x7f"
      "ELF\x02\x01\x01\0\0\0\n\x03\0>\0",
      16);
  const struct {
    std::string text;
    const char* says;
  } cases[] = {
      {binary, "binary"}, {"", "empty"}, {" \r\n\t\n", "empty"}, {"# just a comment\n", "no element sets"}};
  for (const auto& c : cases) {
    const TleCatalogue catalogue = ReadTleText(c.text, "odd.bin");
    EXPECT_TRUE(catalogue.sets.empty());
    ASSERT_EQ(catalogue.problems.size(), 1u);
    EXPECT_NE(catalogue.problems.front().message.find("odd.bin:"), std::string::npos);
    EXPECT_NE(catalogue.problems.front().message.find(c.says), std::string::npos)
        << catalogue.problems.front().message;
  }
}

class TleFileTest : public ::testing::Test {
 protected:
  TleFileTest() {
    // mkdtemp writes the folder's real name over the X's, so it needs a buffer it can change.
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-tle-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    dir_ = pattern;
  }
  ~TleFileTest() override {
    std::error_code ignored;
    // The form with an error code does not throw, which a destructor must not do.
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
};

TEST_F(TleFileTest, ReadsARegularFile) {
  // The stream is a temporary, so the file is closed before it is read below.
  std::ofstream(Path("ok.tle")) << kVanguard1 << "\n" << kVanguard2 << "\n";
  TleCatalogue c;
  ASSERT_TRUE(ReadTleFile(Path("ok.tle"), c).ok());
  ASSERT_EQ(c.sets.size(), 1u);
  EXPECT_EQ(c.sets.front().catalogNumber, 5);
}

TEST_F(TleFileTest, RefusesWhatCannotBeAnElementFileWithoutReadingOrBlocking) {
  // A 100 MB file that costs no disk: reading it would take the memory.
  const int fd = ::open(Path("huge.tle").c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  // Sets the length without writing data. 100,000,000 bytes are 95.4 MiB, hence the 95 in the
  // message.
  ASSERT_EQ(::ftruncate(fd, off_t{100} * 1000 * 1000), 0);
  ::close(fd);
  // Opening a pipe for reading normally waits for a writer, and here none ever comes, so a plain
  // open would hang the test.
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* says;
  } cases[] = {{Path("huge.tle"), "95 MiB, more than the 64 MiB"},
               {Path("pipe"), "not a regular file"},
               {dir_.string(), "not a regular file"},
               {Path("missing.tle"), "cannot open"}};
  for (const auto& c : cases) {
    TleCatalogue catalogue;
    const orv::Status status = ReadTleFile(c.path, catalogue);
    ASSERT_FALSE(status.ok()) << c.path;
    EXPECT_NE(status.message().find(c.path), std::string::npos) << status.message();
    EXPECT_NE(status.message().find(c.says), std::string::npos) << status.message();
    EXPECT_TRUE(catalogue.sets.empty());
  }
}

}  // namespace
}  // namespace orv::predict
