// `cmake --install` into a temporary folder, then the files checked as a packager and a
// desktop would read them, with the tools Debian uses for that.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace orv {
namespace {

namespace fs = std::filesystem;

const std::string kAppId = ORVANE_APP_ID;

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Empty parts are dropped, so doubled or trailing separators give no empty names.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

struct Ran {
  int status = -1;  // the exit status; -1 when it did not run or did not exit
  std::string out;
  std::string err;
};

// Runs a program (no shell between) with extra environment, its output kept in files.
Ran RunProgram(const std::vector<std::string>& command, const fs::path& scratch,
               const std::vector<std::string>& extraEnvironment = {}) {
  // The pointers lead into the strings of `command`, and those in envp into `environment`, so
  // neither may change before the spawn. posix_spawnp takes non-const pointers and needs a null at
  // the end of each array.
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  // The extra variables go first: where a name appears twice, glibc's getenv returns the first
  // match, so LC_ALL given here wins over the inherited one.
  std::vector<std::string> environment(extraEnvironment);
  for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
  std::vector<char*> envp;
  for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);

  // Each run truncates and reuses the same two files, so runs that share a scratch folder must not
  // overlap; the text is copied into Ran before returning.
  const fs::path outPath = scratch / "out.txt";
  const fs::path errPath = scratch / "err.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A program that reads its input gets end of file at once instead of waiting on the terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t child = 0;
  Ran ran;
  // posix_spawnp returns an error number, with 0 for success. After a failure the status stays -1,
  // which no check for 0 accepts.
  if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int wstatus = 0;
    // A child ended by a signal has no exit status, so it too leaves -1.
    if (waitpid(child, &wstatus, 0) == child && WIFEXITED(wstatus)) ran.status = WEXITSTATUS(wstatus);
  }
  posix_spawn_file_actions_destroy(&actions);
  ran.out = ReadWholeFile(outPath);
  ran.err = ReadWholeFile(errPath);
  return ran;
}

// The options a program's --help lists.
std::set<std::string> OptionsIn(const std::string& text) {
  // The last character must be a letter or digit, so "--data-folder=DIR" gives "--data-folder" and
  // a hyphen that ends a word is not taken along. At least two characters must follow the dashes.
  static const std::regex option("--[a-z][a-z0-9-]*[a-z0-9]");
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
    found.insert(it->str());
  return found;
}

// Installs once for the whole suite, since the tests only read the tree; whatever they write goes
// to the scratch folder around it.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // mkdtemp replaces the X characters in place, so the string must be writable and holds the
    // real path only after the call.
    std::string pattern = (fs::temp_directory_path() / "orvane-install-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    scratch_ = new fs::path(pattern);
    // One level below the scratch folder, so that the output files of the runs do not count as
    // installed files.
    root_ = new fs::path(*scratch_ / "root");
    // DESTDIR is put before the prefix: files meant for /usr/bin land in root/usr/bin, while the
    // prefix itself stays /usr as in a package.
    install_ = new Ran(RunProgram({ORVANE_CMAKE, "--install", ORVANE_BUILD_DIR, "--prefix", "/usr"},
                                  *scratch_, {"DESTDIR=" + root_->string()}));
  }
  static void TearDownTestSuite() {
    fs::remove_all(*scratch_);
    delete install_;
    delete root_;
    delete scratch_;
  }
  // A failed assertion here skips the test body, so a broken install shows its own output rather
  // than a string of missing files.
  void SetUp() override { ASSERT_EQ(install_->status, 0) << install_->out << install_->err; }

  static fs::path root() { return *root_; }
  static fs::path usr() { return *root_ / "usr"; }
  // A fixed locale and page width keep messages and rendered pages the same whatever the user's
  // settings.
  static Ran run(const std::vector<std::string>& command) {
    return RunProgram(command, *scratch_, {"LC_ALL=C.UTF-8", "MANWIDTH=100"});
  }
  static std::vector<std::string> programs() { return Split(ORVANE_INSTALLED_PROGRAMS, ' '); }

 private:
  static inline fs::path* scratch_ = nullptr;
  static inline fs::path* root_ = nullptr;
  static inline Ran* install_ = nullptr;
};

TEST_F(Installed, PutsEachFileInItsPlaceAndNothingElse) {
  std::set<std::string> expected = {
      "share/applications/" + kAppId + ".desktop",
      "share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
      "share/metainfo/" + kAppId + ".metainfo.xml",
  };
  for (const std::string& program : programs()) {
    expected.insert("bin/" + program);
    expected.insert("share/man/man1/" + program + ".1.gz");
  }
  std::set<std::string> installed;
  // Walks from the root but names files relative to usr, so a file installed outside usr shows up
  // as "../etc/..." and breaks the comparison.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root()))
    if (!entry.is_directory()) installed.insert(fs::relative(entry.path(), usr()).string());
  EXPECT_EQ(installed, expected);

  for (const std::string& program : programs()) {
    SCOPED_TRACE(program);
    const fs::perms perms = fs::status(usr() / "bin" / program).permissions();
    EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none);
  }
}

TEST_F(Installed, PassesTheDesktopsValidators) {
  const std::string tree = root().string();
  // The icon is drawn into the scratch folder beside the tree, because another test compares the
  // installed files exactly. --no-net keeps the metadata check off the network.
  const std::vector<std::string> checks[] = {
      {"desktop-file-validate", (usr() / "share/applications" / (kAppId + ".desktop")).string()},
      {"appstreamcli", "validate-tree", "--no-net", tree},
      {"rsvg-convert", "--width=48", "--height=48",
       "--output=" + (root().parent_path() / "icon-48.png").string(),
       (usr() / "share/icons/hicolor/scalable/apps" / (kAppId + ".svg")).string()},
  };
  for (const std::vector<std::string>& check : checks) {
    SCOPED_TRACE(check.front());
    const Ran ran = run(check);
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    // desktop-file-validate says its hints and warnings with a zero status.
    if (check.front() == "desktop-file-validate") {
      EXPECT_EQ(ran.out + ran.err, "");
    }
  }
}

TEST_F(Installed, MenuEntryStartsAnInstalledProgramInItsDataFolder) {
  const std::string entry = ReadWholeFile(usr() / "share/applications" / (kAppId + ".desktop"));
  std::smatch exec;
  // The newline in front keeps "TryExec=" from matching. The first group ends at the first space,
  // and the second takes the rest of the line, so --data-folder must be the only argument.
  ASSERT_TRUE(std::regex_search(entry, exec, std::regex("\nExec=(\\S+) (.*)\n")));
  EXPECT_TRUE(fs::exists(usr() / "bin" / exec[1].str())) << exec[1];
  EXPECT_EQ(exec[2].str(), "--data-folder");
  EXPECT_NE(entry.find("\nIcon=" + kAppId + "\n"), std::string::npos);
}

// Also the pages of programs that this build does not make.
TEST_F(Installed, EveryManualPageIsFreeOfRoffWarnings) {
  for (const fs::directory_entry& page : fs::directory_iterator(ORVANE_MAN_SOURCES)) {
    SCOPED_TRACE(page.path().filename().string());
    // -ww turns on all warnings and -z drops the formatted page, so only complaints remain, on the
    // error output.
    const Ran ran = run({"groff", "-man", "-Tutf8", "-ww", "-z", page.path().string()});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.err, "");
  }
}

TEST_F(Installed, ManualPagesRenderCleanAndDescribeEveryOption) {
  for (const std::string& program : programs()) {
    SCOPED_TRACE(program);
    const Ran page =
        run({"man", "--warnings", "-l", (usr() / "share/man/man1" / (program + ".1.gz")).string()});
    EXPECT_EQ(page.status, 0);
    EXPECT_EQ(page.err, "");
    EXPECT_NE(page.out.find("NAME\n       " + program + " - "), std::string::npos) << page.out;

    // The page's source, as roff writes a hyphen; rendered text may break an option apart.
    std::string source = ReadWholeFile(fs::path(ORVANE_MAN_SOURCES) / (program + ".1"));
    // The raw pattern matches a backslash and a hyphen, so "\-\-data\-folder" becomes
    // "--data-folder" and OptionsIn can find it.
    source = std::regex_replace(source, std::regex(R"(\\-)"), "-");
    const std::set<std::string> documented = OptionsIn(source);
    const Ran help = run({(usr() / "bin" / program).string(), "--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    const std::set<std::string> listed = OptionsIn(help.out);
    // With no options found, the loop below would pass without checking anything.
    ASSERT_FALSE(listed.empty());
    // Checked in one direction only: an option on the page that --help does not list is not
    // reported.
    for (const std::string& option : listed)
      EXPECT_TRUE(documented.count(option)) << option << " is not on the page";
  }
}

}  // namespace
}  // namespace orv
