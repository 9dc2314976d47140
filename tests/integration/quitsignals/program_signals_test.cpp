// The program itself, started as an operator starts it and told to end by a signal: in a
// start-up that waits on a mount that never answers, and while it runs against the
// simulation. It must quit as the q key does: the stop commands last on the line, the
// simulation's folder removed, the exit status of a quit.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace orv {
namespace {

namespace fs = std::filesystem;
using Deadline = std::chrono::steady_clock::time_point;

// Bounds that only keep a broken program from holding the suite: a start-up takes seconds,
// a quit a fraction of one, while a signal missed in start-up's waits costs most of a
// minute.
constexpr auto kStartUpBound = std::chrono::seconds(60);
constexpr auto kQuitBound = std::chrono::seconds(8);

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int MillisecondsLeft(Deadline deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

// A pseudo-terminal whose far end never answers: a mount that is switched off.
struct SilentMount {
  int master = -1;
  std::string device;
  SilentMount() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
    device = ::ptsname(master);
  }
  ~SilentMount() {
    if (master >= 0) ::close(master);
  }
};

// The program as a child process, in a scratch folder of its own that holds its files, its
// wire log and its runtime folder (where the simulation makes its own).
class RunningProgram {
 public:
  explicit RunningProgram(std::vector<std::string> options) {
    std::string pattern = (fs::temp_directory_path() / "orvane-signals-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    fs::create_directory(runtime());
    fs::permissions(runtime(), fs::perms::owner_all);

    std::vector<std::string> command{ORVANE_PROGRAM, "--wire-log", wireLog().string()};
    command.insert(command.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment{"QT_QPA_PLATFORM=offscreen",
                                         "XDG_RUNTIME_DIR=" + runtime().string()};
    for (char** variable = environ; *variable; ++variable) {
      const std::string_view entry(*variable);
      if (!entry.starts_with("QT_QPA_PLATFORM=") && !entry.starts_with("XDG_RUNTIME_DIR="))
        environment.emplace_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);

    int errPipe[2];
    if (::pipe2(errPipe, O_CLOEXEC) != 0) return;
    errRead_ = errPipe[0];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(errPipe[1]);
    if (pid_ > 0) pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  }

  ~RunningProgram() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (const int fd : {pidfd_, errRead_})
      if (fd >= 0) ::close(fd);
    if (!folder_.empty()) fs::remove_all(folder_);
  }

  bool started() const { return pid_ > 0 && pidfd_ >= 0; }
  fs::path wireLog() const { return folder_ / "wire.log"; }
  fs::path runtime() const { return folder_ / "run"; }
  const std::string& errors() const { return errors_; }

  // Sleeps until `text` is in the wire log, the program has ended or the deadline has
  // passed; the log is looked at whenever the folder changes.
  bool awaitSent(const std::string& text, Deadline deadline) {
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ::inotify_add_watch(watch, folder_.c_str(), IN_CREATE | IN_MODIFY);
    bool seen = false;
    for (;;) {
      if (ReadWholeFile(wireLog()).find(text) != std::string::npos) {
        seen = true;
        break;
      }
      pollfd fds[] = {{watch, POLLIN, 0}, {pidfd_, POLLIN, 0}, {errRead_, POLLIN, 0}};
      if (::poll(fds, errRead_ >= 0 ? 3 : 2, MillisecondsLeft(deadline)) <= 0 || (fds[1].revents & POLLIN))
        break;
      char events[4096];
      while (::read(watch, events, sizeof events) > 0) {
      }
      if (fds[2].revents & (POLLIN | POLLHUP)) drainErrors();
    }
    ::close(watch);
    return seen;
  }

  // The reader of standard error goes away, as a closed terminal or a dropped session does.
  void closeErrors() {
    ::close(errRead_);
    errRead_ = -1;
  }

  void signal(int number) const { ::kill(pid_, number); }

  // The exit status, once the program has ended by itself before the deadline.
  std::optional<int> awaitExit(Deadline deadline) {
    for (;;) {
      pollfd fds[] = {{pidfd_, POLLIN, 0}, {errRead_, POLLIN, 0}};
      const int ready = ::poll(fds, errRead_ >= 0 ? 2 : 1, MillisecondsLeft(deadline));
      if (ready <= 0) return std::nullopt;
      if (errRead_ >= 0 && (fds[1].revents & (POLLIN | POLLHUP))) drainErrors();
      if (fds[0].revents & POLLIN) break;
    }
    int wstatus = 0;
    if (::waitpid(pid_, &wstatus, 0) != pid_) return std::nullopt;
    status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    if (errRead_ >= 0) drainErrors();
    return status_;
  }

 private:
  void drainErrors() {
    char chunk[4096];
    const ssize_t n = ::read(errRead_, chunk, sizeof chunk);
    if (n > 0) errors_.append(chunk, static_cast<std::size_t>(n));
  }

  fs::path folder_;
  pid_t pid_ = -1;
  int pidfd_ = -1;
  int errRead_ = -1;
  std::optional<int> status_;
  std::string errors_;
};

// The commands the program sent, in order, from its wire log.
std::vector<std::string> SentCommands(const fs::path& wireLog) {
  std::vector<std::string> sent;
  std::istringstream lines(ReadWholeFile(wireLog));
  const std::string arrow = " -> ";
  for (std::string line; std::getline(lines, line);) {
    const auto at = line.find(arrow);
    if (at != std::string::npos) sent.push_back(line.substr(at + arrow.size()));
  }
  return sent;
}

struct SignalCase {
  const char* name;
  int signal;
  bool simulate;           // against the simulation, or a mount that never answers
  const char* sentBefore;  // the signal goes once this is on the line
  bool errorsClosed;       // standard error's reader is gone when the signal comes
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class ProgramSignals : public ::testing::TestWithParam<SignalCase> {};

TEST_P(ProgramSignals, QuitAsTheQKeyDoes) {
  const SignalCase& c = GetParam();
  SilentMount silent;
  ASSERT_FALSE(silent.device.empty());
  RunningProgram program(c.simulate
                             ? std::vector<std::string>{"--simulate"}
                             : std::vector<std::string>{"--port", silent.device, "--camera", "videotestsrc"});
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.awaitSent(c.sentBefore, std::chrono::steady_clock::now() + kStartUpBound))
      << "never sent " << c.sentBefore << "\n"
      << program.errors();
  if (c.errorsClosed) program.closeErrors();

  program.signal(c.signal);
  const std::optional<int> status = program.awaitExit(std::chrono::steady_clock::now() + kQuitBound);
  ASSERT_TRUE(status.has_value()) << "still running after the signal\n" << program.errors();
  EXPECT_EQ(*status, 0) << program.errors();
  const std::vector<std::string> sent = SentCommands(program.wireLog());
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[sent.size() - 2], ":FQ#");
  EXPECT_EQ(sent.back(), ":Q#");
  EXPECT_TRUE(fs::is_empty(program.runtime())) << "left behind in the runtime folder";
}

INSTANTIATE_TEST_SUITE_P(
    Signals, ProgramSignals,
    ::testing::Values(SignalCase{"CtrlCInASilentStartUp", SIGINT, false, "-> :SL ", false},
                      SignalCase{"TerminateInASilentStartUp", SIGTERM, false, "-> :SL ", false},
                      SignalCase{"HangUpInASilentStartUp", SIGHUP, false, "-> :SL ", false},
                      SignalCase{"CtrlCWhileRunning", SIGINT, true, "-> :GD#", false},
                      SignalCase{"TerminateWhileRunning", SIGTERM, true, "-> :GD#", false},
                      SignalCase{"HangUpWhileRunning", SIGHUP, true, "-> :GD#", false},
                      SignalCase{"HangUpWithTheTerminalGone", SIGHUP, true, "-> :GD#", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv
