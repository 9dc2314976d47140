/*
 * Checks where the program keeps its data and session logs, and how it creates and enters the data
 * folder. UserDataFolder and SessionLogPath turn the environment into paths, and EnterDataFolder
 * makes the folder if needed and changes into it. Since these act on process-wide state, the
 * fixture points HOME at a temporary place for each test and restores the variables and working
 * folder when the test ends.
 */
#include "config/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

namespace orv {
namespace {

namespace fs = std::filesystem;

// A temporary home; HOME, the XDG variables and the working folder are put back afterwards.
class DataFolderTest : public ::testing::Test {
 protected:
  DataFolderTest() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string; the finished
    // name is then copied to dir.
    std::string pattern = (fs::temp_directory_path() / "orvane-data-folder-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    dir = pattern;
    // Must come before the Set calls below, which overwrite the values being saved. A variable
    // that was not set stays nullopt, and the destructor unsets it again.
    for (Saved& variable : saved_) {
      const char* value = std::getenv(variable.name);
      if (value) variable.value = value;
    }
    Set("HOME", (dir / "home").string());
    Set("XDG_DATA_HOME", std::nullopt);
    Set("XDG_STATE_HOME", std::nullopt);
  }
  ~DataFolderTest() override {
    // Leaves the temporary folder before it is deleted, so that later tests do not run in a
    // working folder that is gone.
    fs::current_path(startedIn);
    for (const Saved& variable : saved_) Set(variable.name, variable.value);
    fs::remove_all(dir);
  }

  // nullopt removes the variable, while an empty string sets it to empty; the folder rules are
  // tested with both.
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  // Keeps the permission bits and drops the file type. A path that cannot be examined gives 0,
  // which matches none of the modes expected here.
  static mode_t Mode(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
  }

  fs::path dir;
  // Initialised before the constructor body and before a test can change folder, so it holds the
  // real starting place.
  const fs::path startedIn = fs::current_path();

 private:
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  Saved saved_[3] = {{"HOME", {}}, {"XDG_DATA_HOME", {}}, {"XDG_STATE_HOME", {}}};
};

struct FolderCase {
  const char* what;
  std::optional<std::string> xdgDataHome;  // nullopt: unset
  bool homeSet;
  std::string expected;  // under the test's folder; empty: no folder can be found
};

TEST_F(DataFolderTest, FollowsTheXdgRulesForTheDataFolder) {
  // An empty or relative XDG_DATA_HOME counts as unset and falls back to HOME. An absolute one is
  // enough even without HOME.
  const FolderCase cases[] = {
      {"XDG_DATA_HOME set", (dir / "data").string(), true, "data/orvane10f"},
      {"XDG_DATA_HOME unset", std::nullopt, true, "home/.local/share/orvane10f"},
      {"XDG_DATA_HOME empty", "", true, "home/.local/share/orvane10f"},
      {"XDG_DATA_HOME relative", "data", true, "home/.local/share/orvane10f"},
      {"XDG_DATA_HOME set, no HOME", (dir / "data").string(), false, "data/orvane10f"},
      {"neither", std::nullopt, false, ""},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both variables are set on every pass, so no case inherits a value from the one before.
    Set("XDG_DATA_HOME", c.xdgDataHome);
    Set("HOME", c.homeSet ? std::optional<std::string>((dir / "home").string()) : std::nullopt);
    std::string folder;
    const Status status = UserDataFolder(folder);
    if (c.expected.empty()) {
      EXPECT_FALSE(status.ok());
      // With neither variable usable, the error has to name one the operator can set.
      EXPECT_NE(status.message().find("XDG_DATA_HOME"), std::string::npos) << status.message();
    } else {
      ASSERT_TRUE(status.ok()) << status.message();
      EXPECT_EQ(folder, (dir / c.expected).string());
    }
  }
}

TEST_F(DataFolderTest, NamesTheSessionLogForItsStartUnderTheStateFolder) {
  std::tm start{};
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 become 202603 in the name; single
  // digits are padded, giving 210509 for 21:05:09.
  start.tm_year = 2026 - 1900;
  start.tm_mon = 2;  // March
  start.tm_mday = 7;
  start.tm_hour = 21;
  start.tm_min = 5;
  start.tm_sec = 9;
  std::string path;
  ASSERT_TRUE(SessionLogPath(start, path).ok());
  EXPECT_EQ(path, (dir / "home/.local/state/orvane10f/session-20260307-210509.log").string());

  ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
  ASSERT_TRUE(SessionLogPath(start, path).ok());
  EXPECT_EQ(path, (dir / "state/orvane10f/session-20260307-210509.log").string());
}

TEST_F(DataFolderTest, CreatesThePrivateFolderOnFirstStartAndWorksInIt) {
  ::setenv("XDG_DATA_HOME", (dir / "fresh/data").c_str(), 1);
  // An empty argument selects the folder found from the environment.
  ASSERT_TRUE(EnterDataFolder("").ok());
  EXPECT_EQ(fs::current_path(), dir / "fresh/data/orvane10f");
  EXPECT_EQ(Mode(dir / "fresh/data/orvane10f"), 0700u);
  // The missing parent is created too, and is just as private.
  EXPECT_EQ(Mode(dir / "fresh/data"), 0700u);

  // The second start finds the folder and the operator's files in it.
  std::ofstream(dir / "fresh/data/orvane10f/Param10f.txt") << "208\r\n";
  // Goes back first, so that the second call has to change folder again for the relative path
  // below to be found.
  fs::current_path(startedIn);
  ASSERT_TRUE(EnterDataFolder("").ok());
  EXPECT_TRUE(fs::exists("Param10f.txt"));
}

TEST_F(DataFolderTest, LeavesAFolderThatIsThereAsItIs) {
  fs::create_directories(dir / "shared");
  // Set explicitly, because the process's mask could trim the mode on creation. Owner all plus
  // group read and execute is 0750, which entering must not tighten to 0700.
  fs::permissions(dir / "shared", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  ASSERT_TRUE(EnterDataFolder((dir / "shared").string()).ok());
  EXPECT_EQ(Mode(dir / "shared"), 0750u);
}

TEST_F(DataFolderTest, SaysWhyItCannotWorkInTheFolderAndStaysWhereItWas) {
  std::ofstream(dir / "plain-file") << "x";
  const struct {
    const char* what;
    std::string folder;
    std::string named;
  } cases[] = {
      {"a file in the way", (dir / "plain-file").string(), (dir / "plain-file").string()},
      {"a file where a parent should be", (dir / "plain-file/orvane10f").string(),
       (dir / "plain-file").string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Status status = EnterDataFolder(c.folder);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.message().find(c.named), std::string::npos) << status.message();
    // A failed call must not leave the program in a folder halfway along the path.
    EXPECT_EQ(fs::current_path(), startedIn);
  }
}

}  // namespace
}  // namespace orv
