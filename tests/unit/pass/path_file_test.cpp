/*
 * Checks how a path file becomes the pass tables, the captions and the status line, and how one
 * line is cut into fields. The loader tests prepare options, zone or tables in the fixture, call
 * LoadPathFile(ctx), and then compare the shared state and display with expected values.
 * GoogleTest builds a new fixture for each test, so data carries over only between two loads
 * inside the same test. Failures are told apart by what they leave behind: a file that cannot be
 * opened sets NoPathFile, while a bad record stops a load that has already begun. NextField is
 * tested on its own, since its one-based positions follow rules that whole files would not show.
 */
#include "pass/path_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "pass_fixture.h"

namespace orv {
namespace {

using testing::PassFixture;

const std::string Header = "Pass prediction\nISS (ZARYA) 2005-06-21\nh3\nh4\nh5\nh6\n";
// The date and its separator fill nine characters, so the time begins at the tenth. It has no line
// end, which lets a test choose its own.
const std::string ExampleRecord = "06/21/05|03:15:30|08.73667|+23.16667|17.04583|+41.12500";

// Builds one whole line, newline included, so calls can be chained after Header. The default
// coordinates serve tests that look only at times or counts.
std::string Record(const std::string& time,
                   const std::string& rest = "08.73667|+23.16667|17.04583|+41.12500") {
  return "06/21/05|" + time + "|" + rest + "\n";
}

class PathFileTest : public PassFixture {};

TEST_F(PathFileTest, ReadsTheExampleRecordWithItsZoneShift) {
  state.TimeZone = -7;
  WritePathFile(Header + ExampleRecord + "\r\n");
  ASSERT_TRUE(LoadPathFile(ctx).ok());
  EXPECT_EQ(display.caption(Control::ObjName), "ISS (ZARYA) 2005-06-21");
  EXPECT_EQ(display.caption(Control::TrackStatus), "Satlog file found");
  EXPECT_FALSE(state.NoPathFile);
  EXPECT_EQ(state.PassCount, 1);
  // The tables are filled from index 1, and PassIndex ends one past the last record: one record
  // gives 2.
  EXPECT_EQ(state.PassIndex, 2);
  // Hour 3 less 7 is -4, which wraps to 20 on a 24-hour clock.
  EXPECT_EQ(state.PassTimes[1], "20:15:30");
  EXPECT_DOUBLE_EQ(state.PassAz[1], 8.73667);
  EXPECT_DOUBLE_EQ(state.PassAlt[1], 23.16667);
  EXPECT_DOUBLE_EQ(state.PassRA[1], 17.04583);
  EXPECT_DOUBLE_EQ(state.PassDec[1], 41.125);
}

TEST_F(PathFileTest, ReadsTheColonForms) {
  // Colon fields are read as whole, sixtieths and 3600ths: 08:44:12 is 8 + 44/60 + 12/3600 =
  // 8.736667. The expected decimals are rounded to five places, hence the 1e-5 tolerance. 41:07:30
  // is exactly 41.125 and can be held to 1e-9.
  WritePathFile(Header + Record("03:15:30", "08:44:12|+23:10:00|17:02:45|+41:07:30"));
  ASSERT_TRUE(LoadPathFile(ctx).ok());
  EXPECT_NEAR(state.PassAz[1], 8.73667, 1e-5);
  EXPECT_NEAR(state.PassAlt[1], 23.16667, 1e-5);
  EXPECT_NEAR(state.PassRA[1], 17.04583, 1e-5);
  EXPECT_NEAR(state.PassDec[1], 41.125, 1e-9);
}

struct ZoneCase {
  const char* time;
  int zone;
  const char* stored;
};

class ZoneShiftTest : public PassFixture, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(ZoneShiftTest, ShiftsTheRecordTimeIntoTheClocksDay) {
  state.TimeZone = GetParam().zone;
  WritePathFile(Header + Record(GetParam().time));
  ASSERT_TRUE(LoadPathFile(ctx).ok());
  EXPECT_EQ(state.PassTimes[1], GetParam().stored);
}

// The shifted hour wraps in both directions: 23:30 plus 1 gives 00:30, and 17:00 plus 7 gives
// 00:00:00 rather than 24:00:00. A shift of a full 24 hours leaves the time unchanged. Two cases
// also fix the accepted input: "3:15" needs neither a leading zero nor seconds, and the fraction
// in "00:00:00.750" is dropped from the stored text.
INSTANTIATE_TEST_SUITE_P(
    Zones, ZoneShiftTest,
    ::testing::Values(ZoneCase{"03:15:30", -7, "20:15:30"}, ZoneCase{"03:15:30", 7, "10:15:30"},
                      ZoneCase{"23:30:00", 1, "00:30:00"}, ZoneCase{"00:30:00", -1, "23:30:00"},
                      ZoneCase{"17:00:00", 7, "00:00:00"}, ZoneCase{"03:15:30", 0, "03:15:30"},
                      ZoneCase{"3:15", -4, "23:15:00"}, ZoneCase{"00:00:00.750", -1, "23:00:00"},
                      ZoneCase{"12:00:00", 24, "12:00:00"}, ZoneCase{"12:00:00", -24, "12:00:00"}));

TEST_F(PathFileTest, SplitsFieldsOnlyFromTheTenthCharacter) {
  // The first nine characters, "a|b|c|d|e", hold separators that must not count as field ends.
  // Fields after the fourth coordinate are ignored, and the second record shows that blanks may
  // stand in for the date and that the last line needs no newline.
  WritePathFile(Header + "a|b|c|d|e01:02:03|1|+2|3|+4|99|junk\n" + "         04:05:06|10|+20|11|+21");
  ASSERT_TRUE(LoadPathFile(ctx).ok());
  ASSERT_EQ(state.PassCount, 2);
  EXPECT_EQ(state.PassTimes[1], "01:02:03");
  EXPECT_DOUBLE_EQ(state.PassAz[1], 1);
  EXPECT_DOUBLE_EQ(state.PassAlt[1], 2);
  EXPECT_DOUBLE_EQ(state.PassRA[1], 3);
  EXPECT_DOUBLE_EQ(state.PassDec[1], 4);
  EXPECT_EQ(state.PassTimes[2], "04:05:06");
  EXPECT_DOUBLE_EQ(state.PassDec[2], 21);
}

TEST_F(PathFileTest, MissingFieldsReadAsEmpty) {
  // Non-zero values are planted first, so the zeros below prove that missing fields overwrite the
  // old entries instead of leaving them.
  state.PassRA[1] = 5;
  state.PassDec[1] = 5;
  WritePathFile(Header + "06/21/05|03:15:30|100.5\n");
  ASSERT_TRUE(LoadPathFile(ctx).ok());
  EXPECT_DOUBLE_EQ(state.PassAz[1], 100.5);
  EXPECT_DOUBLE_EQ(state.PassRA[1], 0);
  EXPECT_DOUBLE_EQ(state.PassDec[1], 0);
}

TEST_F(PathFileTest, HeaderOnlyFileHasNoRecords) {
  WritePathFile(Header);
  ASSERT_TRUE(LoadPathFile(ctx).ok());
  EXPECT_EQ(state.PassCount, 0);
  // With no records the index rests on 1, the first table slot, in keeping with count plus one.
  EXPECT_EQ(state.PassIndex, 1);
  EXPECT_FALSE(state.NoPathFile);
  EXPECT_EQ(display.caption(Control::ObjName), "ISS (ZARYA) 2005-06-21");
}

TEST_F(PathFileTest, FileEndingInsideTheHeaderHasNoRecords) {
  WritePathFile("only one line\n");
  ASSERT_TRUE(LoadPathFile(ctx).ok());
  EXPECT_EQ(state.PassCount, 0);
  EXPECT_EQ(display.caption(Control::ObjName), "");
}

TEST_F(PathFileTest, MissingFileKeepsTheLoadedPass) {
  WritePathFile(Header + Record("01:00:00") + Record("01:00:01"));
  ASSERT_TRUE(LoadPathFile(ctx).ok());
  std::filesystem::remove(options.pathFile);
  // A marker text: finding it unchanged afterwards shows that the failed load reports through
  // ObjName and the returned status, not through TrackStatus.
  display.show(Control::TrackStatus, "before");

  const Status status = LoadPathFile(ctx);
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.message().find(options.pathFile), std::string::npos);
  EXPECT_EQ(display.caption(Control::ObjName), "NO DATA FILE, CAN'T TRACK SATELLITE");
  EXPECT_EQ(display.caption(Control::TrackStatus), "before");
  EXPECT_TRUE(state.NoPathFile);
  // The count and tables of the earlier load survive, so NoPathFile, not PassCount, tells that the
  // latest load found no file.
  EXPECT_EQ(state.PassCount, 2);
  EXPECT_EQ(state.PassTimes[2], "01:00:01");
}

TEST_F(PathFileTest, ReloadingAShorterFileCountsOnlyItsRecords) {
  WritePathFile(Header + Record("01:00:00") + Record("01:00:01") + Record("01:00:02"));
  ASSERT_TRUE(LoadPathFile(ctx).ok());
  WritePathFile(Header + Record("02:00:00"));
  ASSERT_TRUE(LoadPathFile(ctx).ok());
  EXPECT_EQ(state.PassCount, 1);
  EXPECT_EQ(state.PassIndex, 2);
  EXPECT_EQ(state.PassTimes[1], "02:00:00");
  // A reload does not clear entries beyond the new count. Slot 2 still holds the first file's
  // record, so readers must stop at PassCount.
  EXPECT_EQ(state.PassTimes[2], "01:00:01");
}

// The `quoted` text is the time field as the loader cut it out, which is empty when the line has
// fewer than ten characters.
struct BadTimeCase {
  const char* line;
  const char* quoted;
};

class BadTimeTest : public PassFixture, public ::testing::WithParamInterface<BadTimeCase> {};

TEST_P(BadTimeTest, StopsTheLoadAtTheLineAndQuotesIt) {
  // Six header lines and two good records put the bad line at 9. The good record after it must not
  // be loaded, so the count stays at 2.
  WritePathFile(Header + Record("01:00:00") + Record("01:00:01") + GetParam().line + "\n" +
                Record("01:00:03"));
  const Status status = LoadPathFile(ctx);
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.message().find("line 9"), std::string::npos) << status.message();
  EXPECT_NE(status.message().find(std::string("'") + GetParam().quoted + "' is not a valid time"),
            std::string::npos)
      << status.message();
  EXPECT_EQ(display.caption(Control::TrackStatus), status.message());
  EXPECT_EQ(state.PassCount, 2);
  // The file was found and opened, so the flag stays clear even though the load failed.
  EXPECT_FALSE(state.NoPathFile);
}

// Each part is tried just past its range (hour 24, minute 60, second 60), then wrong separators,
// trailing text and empty fields. A blank line counts as a record with an empty time, so it also
// stops the load.
INSTANTIATE_TEST_SUITE_P(Fields, BadTimeTest,
                         ::testing::Values(BadTimeCase{"06/21/05|24:00:00|1|+2|3|+4", "24:00:00"},
                                           BadTimeCase{"06/21/05|12:60:00|1|+2|3|+4", "12:60:00"},
                                           BadTimeCase{"06/21/05|12:00:60|1|+2|3|+4", "12:00:60"},
                                           BadTimeCase{"06/21/05|12.00.00|1|+2|3|+4", "12.00.00"},
                                           BadTimeCase{"06/21/05|12:00:00x|1|+2|3|+4", "12:00:00x"},
                                           BadTimeCase{"06/21/05||1|+2|3|+4", ""}, BadTimeCase{"", ""},
                                           BadTimeCase{"short", ""}, BadTimeCase{"06/21/05|noon", "noon"}));

TEST_F(PathFileTest, ReadingStopsAtTheTablesCapacityAndSaysSo) {
  std::string contents = Header;
  for (int k = 0; k < MaxPassRecords; ++k) contents += "06/21/05|01:00:00|1|+2|3|+4\n";
  // Past the capacity nothing is read, so not even a malformed line stops the load.
  contents += "06/21/05|not a time\n";
  WritePathFile(contents);
  ASSERT_TRUE(LoadPathFile(ctx).ok());
  EXPECT_EQ(state.PassCount, MaxPassRecords);
  EXPECT_EQ(state.PassIndex, MaxPassRecords + 1);
  EXPECT_DOUBLE_EQ(state.PassDec[MaxPassRecords], 4);
  // The slot after the last record must exist and stay zero, so with one-based indexing the tables
  // need at least MaxPassRecords + 2 elements.
  EXPECT_DOUBLE_EQ(state.PassDec[MaxPassRecords + 1], 0);
  EXPECT_EQ(display.caption(Control::TrackStatus),
            "Satlog file found; a path file holds at most 60000 records: the first 60000 are loaded and "
            "the rest of the file was not read");
}

struct LineEndCase {
  const char* name;
  const char* end;
};

class LineEndTest : public PassFixture, public ::testing::WithParamInterface<LineEndCase> {};

// CRLF has to count as one line end. Were it two, the second line would be empty, and ObjName
// would not read "ISS".
TEST_P(LineEndTest, EachKindOfLineEndEndsOneLine) {
  const std::string end = GetParam().end;
  std::string contents =
      "Pass prediction" + end + "ISS" + end + "h3" + end + "h4" + end + "h5" + end + "h6" + end;
  contents += "06/21/05|01:00:00|1|+2|3|+4" + end + "06/21/05|01:00:01|5|+6|7|+8" + end;
  WritePathFile(contents);
  ASSERT_TRUE(LoadPathFile(ctx).ok());
  EXPECT_EQ(display.caption(Control::ObjName), "ISS");
  ASSERT_EQ(state.PassCount, 2);
  EXPECT_EQ(state.PassTimes[2], "01:00:01");
  EXPECT_DOUBLE_EQ(state.PassDec[1], 4);
  EXPECT_DOUBLE_EQ(state.PassDec[2], 8);
}

INSTANTIATE_TEST_SUITE_P(Ends, LineEndTest,
                         ::testing::Values(LineEndCase{"LF", "\n"}, LineEndCase{"CRLF", "\r\n"},
                                           LineEndCase{"LoneCR", "\r"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever the path names, the load returns at once: only a regular file is read, and
// only up to a size far beyond any pass.
struct FileKindCase {
  // Becomes the test's name suffix, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  // Puts the thing under test at `path`, or returns another path to load instead.
  std::string (*make)(const std::filesystem::path& path, const std::string& records);
  bool loads;
  const char* says;  // in the returned error, or on the status line when it loads
};

std::string RegularFile(const std::filesystem::path& path, const std::string& records) {
  // Binary mode keeps the bytes as given. The temporary stream closes at the end of this
  // statement, so the contents are on disk before a caller links to the file or resizes it.
  std::ofstream(path, std::ios::binary) << records;
  return path.string();
}

std::string LinkTo(const std::filesystem::path& path, const std::filesystem::path& target) {
  std::filesystem::create_symlink(target, path);
  return path.string();
}

// Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
// loader that opened it that way would hang. EXPECT is used because GoogleTest's ASSERT macros
// cannot return from a function that yields a value.
std::string Fifo(const std::filesystem::path& path, const std::string&) {
  EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
  return path.string();
}

const FileKindCase kFileKinds[] = {
    {"Regular", RegularFile, true, "Satlog file found"},
    {"LinkToRegular",
     [](const std::filesystem::path& path, const std::string& records) {
       return LinkTo(path, RegularFile(path.string() + ".real", records));
     },
     true, "Satlog file found"},
    {"Fifo", Fifo, false, "(it is a named pipe (FIFO), not a regular file)"},
    {"LinkToFifo",
     [](const std::filesystem::path& path, const std::string& records) {
       return LinkTo(path, Fifo(path.string() + ".fifo", records));
     },
     false, "a named pipe (FIFO)"},
    {"DevZero", [](const std::filesystem::path&, const std::string&) { return std::string("/dev/zero"); },
     false, "Cannot open the path file /dev/zero (it is a character device, not a regular file)"},
    {"Folder",
     [](const std::filesystem::path& path, const std::string&) {
       std::filesystem::create_directory(path);
       return path.string();
     },
     false, "(it is a folder, not a regular file)"},
    // The records, then a gigabyte of zero bytes on one endless line (a sparse file).
    {"Runaway",
     [](const std::filesystem::path& path, const std::string& records) {
       RegularFile(path, records);
       // Extends the file to 1 GiB after the two records. The zero bytes form a line that the 16
       // MiB limit cuts off. That partial line is dropped, neither counted as a record nor
       // reported as a bad time.
       std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
       return path.string();
     },
     true, "Satlog file found; it is larger than 16 MiB, so only its first 2 records were read"},
};

class FileKindTest : public PassFixture, public ::testing::WithParamInterface<FileKindCase> {};

TEST_P(FileKindTest, OnlyARegularFileIsReadAndNeverPastItsLimit) {
  const FileKindCase& c = GetParam();
  // The returned path is what gets loaded, since a case such as DevZero creates nothing in the
  // folder.
  options.pathFile = c.make(folder / "satpath.txt", Header + Record("01:00:00") + Record("01:00:01"));
  const Status status = LoadPathFile(ctx);
  EXPECT_EQ(status.ok(), c.loads) << status.message();
  EXPECT_EQ(state.NoPathFile, !c.loads);
  if (c.loads) {
    EXPECT_EQ(state.PassCount, 2);
    // A successful load must match the whole status text, while a refusal need only contain its
    // phrase.
    EXPECT_EQ(display.caption(Control::TrackStatus), c.says);
  } else {
    EXPECT_NE(status.message().find(c.says), std::string::npos) << status.message();
    EXPECT_EQ(display.caption(Control::ObjName), "NO DATA FILE, CAN'T TRACK SATELLITE");
    EXPECT_EQ(state.PassCount, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileKindTest, ::testing::ValuesIn(kFileKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PathFileTest, UnallocatedTablesRefuseTheLoad) {
  ReleasePassTables(state);
  WritePathFile(Header + Record("01:00:00"));
  EXPECT_FALSE(LoadPathFile(ctx).ok());
  EXPECT_EQ(state.PassCount, 0);
}

// Positions count from 1, and `next` is always start plus field length plus 1, as if a separator
// also followed the last field.
struct FieldCase {
  const char* line;
  std::size_t start;
  const char* field;
  std::size_t next;
};

class NextFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(NextFieldTest, CopiesUpToTheSeparatorAndMovesPastIt) {
  // The old text must be replaced even when the field found is empty.
  std::string field = "old";
  std::size_t position = GetParam().start;
  NextField(GetParam().line, '|', field, position);
  EXPECT_EQ(field, GetParam().field);
  EXPECT_EQ(position, GetParam().next);
}

// In "ab|cd", starting at 1 gives "ab" and 1 + 2 + 1 = 4; starting at 4 gives "cd" and 7, past the
// end. Starting beyond the end is allowed: 9 yields an empty field and 10, so repeated calls on a
// short line keep returning empty fields. Blanks inside a field are kept.
INSTANTIATE_TEST_SUITE_P(Lines, NextFieldTest,
                         ::testing::Values(FieldCase{"ab|cd", 1, "ab", 4}, FieldCase{"ab|cd", 4, "cd", 7},
                                           FieldCase{"ab|cd", 6, "", 7}, FieldCase{"ab|cd", 9, "", 10},
                                           FieldCase{"|x", 1, "", 2}, FieldCase{" a |b", 1, " a ", 5}));

}  // namespace
}  // namespace orv
