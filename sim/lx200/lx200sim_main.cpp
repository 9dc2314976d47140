// lx200sim: an LX200 telescope mount on a pseudo-terminal (and optionally TCP), for trying
// the program, or any LX200 client, without a telescope.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "sim/lx200/lx200_server.h"

namespace {

// The defaults named here are plain text: the values in force come from `SimConfig`,
// `ServerOptions` and `main`, so a changed default has to be changed here as well.
constexpr const char* kHelp = R"(Usage: lx200sim [options]

Simulates an LX200 telescope mount on a pseudo-terminal and prints its path; open that
path as the serial port (9600 8N1). Runs until interrupted (Ctrl-C).

Line:
  --link PATH         keep a symlink PATH pointing at the pty (also after a dropped link)
  --tcp PORT          also serve on 127.0.0.1:PORT (0: any free port, printed)
  --log FILE          append every byte received and sent, with times, to FILE
Mount:
  --dialect NAME      the controller family whose edges of the command set it keeps:
                      meade (the LX200 classic: documented coordinate forms only, a
                      second "#" refused, a pause inside the date answer), autostar
                      (documented forms, the date texts in one burst), onstep (blanks
                      dropped, documented forms, ":SC" and ":MS#" answer a digit alone),
                      lenient (any separators, as no real controller; default meade)
  --ack-delay MS      answer ACK MS milliseconds late (a slow controller or adapter);
                      later answers wait behind it
  --latitude DEG      site latitude, north positive (default 52)
  --longitude DEG     site longitude, east positive (default 5)
  --utc-offset HOURS  local time minus UTC (default: this computer's)
  --alignment L       answer to ACK: P (polar), A (alt-az), L (land), G (German polar),
                      or none for no answer (default: the dialect's, P or for autostar A)
  --high              start in high precision (a real controller starts in low)
  --goto-rate DEG/S   slew speed of a goto, each axis (default 8)
  --horizon DEG       gotos below this altitude are refused (default 0)
  --high-limit DEG    and gotos above this one (default 90)
Faults:
  --silent            answer nothing
  --garbage           put stray bytes before every answer
  --slow MS           delay every answer by MS milliseconds
  --drop-every S      hang up the line every S seconds ...
  --down-for S        ... and come back on a new pty S seconds later (default 2)
  --seed N            seed of the stray bytes (default 1)
  --help              this text
)";

// The whole argument must be a number: "8x" fails because `end` stops at the x, and an empty one
// because `end` does not move. `value` is overwritten even on failure, so callers give up instead
// of using it.
bool Number(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0';
}

// Local time minus UTC as it stands now, summer time included; `tm_gmtoff` is seconds east of UTC,
// so 7200 gives 2. Read once at the start, it does not follow a later change of the clocks.
double LocalUtcOffsetHours() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<double>(local.tm_gmtoff) / 3600.0;
}

// Gives the exit status for a bad command line, 2, which a script can tell from the 1 of a server
// that did not start.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "lx200sim: %s\nTry lx200sim --help.\n", problem.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orv::sim;
  SimConfig config;
  // Set before the options are read, so that --utc-offset can replace it.
  config.utcOffsetHours = LocalUtcOffsetHours();
  ServerOptions options;
  // Remembered because the default letter depends on the dialect, which may come later on the
  // command line.
  bool alignmentGiven = false;

  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Moves `i` on to the option's value, so the loop does not read it as an option. Gives null at
    // the end of the line, and otherwise takes the next word as it is: in "--link --high" the path
    // is "--high".
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    // Writes straight into `out`, which for some options is the configuration itself; the range
    // tests that follow look at the stored value, and a bad one ends the program before the mount
    // is built.
    auto number = [&](double& out) {
      const char* text = value();
      return text && Number(text, out);
    };
    double n = 0;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (arg == "--link") {
      const char* text = value();
      if (!text) return Usage("--link needs a path");
      options.linkPath = text;
    } else if (arg == "--log") {
      const char* text = value();
      if (!text) return Usage("--log needs a file");
      options.logPath = text;
    } else if (arg == "--tcp") {
      if (!number(n) || n < 0 || n > 65535) return Usage("--tcp needs a port number 0-65535");
      options.tcpPort = static_cast<int>(n);
    } else if (arg == "--latitude") {
      if (!number(config.latitudeDeg) || config.latitudeDeg < -90 || config.latitudeDeg > 90)
        return Usage("--latitude needs degrees -90 to 90");
    } else if (arg == "--longitude") {
      if (!number(config.longitudeEastDeg)) return Usage("--longitude needs degrees east");
    } else if (arg == "--utc-offset") {
      if (!number(config.utcOffsetHours)) return Usage("--utc-offset needs hours");
    } else if (arg == "--dialect") {
      const char* text = value();
      const auto dialect = DialectNamed(text ? text : "");
      if (!dialect) return Usage("--dialect needs one of " + DialectNames());
      config.dialect = *dialect;
    } else if (arg == "--ack-delay") {
      if (!number(n) || n < 0) return Usage("--ack-delay needs milliseconds");
      config.ackDelaySeconds = n / 1000.0;
    } else if (arg == "--high-limit") {
      if (!number(config.highLimitDeg)) return Usage("--high-limit needs degrees");
    } else if (arg == "--alignment") {
      alignmentGiven = true;
      const char* text = value();
      const std::string letter = text ? text : "";
      if (letter == "none") {
        config.alignment = '\0';
      } else if (letter == "P" || letter == "A" || letter == "L" || letter == "G") {
        config.alignment = letter[0];
      } else {
        return Usage("--alignment needs P, A, L, G or none");
      }
    } else if (arg == "--high") {
      config.highPrecision = true;
    } else if (arg == "--goto-rate") {
      if (!number(config.gotoRateDegPerSec) || config.gotoRateDegPerSec <= 0)
        return Usage("--goto-rate needs degrees a second above 0");
    } else if (arg == "--horizon") {
      if (!number(config.horizonDeg)) return Usage("--horizon needs degrees");
    } else if (arg == "--silent") {
      options.faults.silent = true;
    } else if (arg == "--garbage") {
      options.faults.garbage = true;
    } else if (arg == "--slow") {
      if (!number(n) || n < 0) return Usage("--slow needs milliseconds");
      options.faults.replyDelayMs = static_cast<int>(n);
    } else if (arg == "--drop-every") {
      if (!number(options.faults.dropEverySeconds) || options.faults.dropEverySeconds <= 0)
        return Usage("--drop-every needs seconds above 0");
    } else if (arg == "--down-for") {
      if (!number(options.faults.downSeconds) || options.faults.downSeconds < 0)
        return Usage("--down-for needs seconds");
    } else if (arg == "--seed") {
      if (!number(n)) return Usage("--seed needs a number");
      options.seed = static_cast<unsigned>(n);
    } else {
      return Usage("unknown option " + std::string(arg));
    }
  }

  // Has to wait until the loop has seen the last option. "--alignment P --dialect autostar" keeps
  // P, in either order.
  if (!alignmentGiven) config.alignment = DialectFor(config.dialect).ackLetter;

  // The threads started below inherit this mask, so only sigwait sees the signals.
  sigset_t quit;
  sigemptyset(&quit);
  sigaddset(&quit, SIGINT);
  sigaddset(&quit, SIGTERM);
  sigaddset(&quit, SIGHUP);
  // Must come before `start`: a thread created earlier would keep these signals unblocked, and one
  // of them could then end the process without `stop`.
  pthread_sigmask(SIG_BLOCK, &quit, nullptr);
  // Writing to a connection the client has closed would otherwise kill the process; with the
  // signal ignored, the write fails with an error.
  signal(SIGPIPE, SIG_IGN);

  // Declared before the server, which keeps a reference to it, so it is destroyed after the
  // server.
  Lx200Simulator mount(config);
  Lx200Server server(mount, options);
  const std::string link = options.linkPath;
  const orv::Status started = server.start([&link](const std::string& path) {
    if (link.empty()) {
      std::printf("lx200sim: mount on %s\n", path.c_str());
    } else {
      std::printf("lx200sim: mount on %s (link %s)\n", path.c_str(), link.c_str());
    }
    // Standard output is usually buffered in blocks when it is not a terminal, so without the
    // flush a program reading the path through a pipe could be left waiting.
    std::fflush(stdout);
  });
  if (!started.ok()) {
    std::fprintf(stderr, "lx200sim: %s\n", started.message().c_str());
    return 1;
  }
  // Asks the server and not the options, since port 0 requests any free port and the real number
  // is known only after the start; -1 means no TCP.
  if (server.tcpPort() >= 0) {
    std::printf("lx200sim: also on tcp://127.0.0.1:%d\n", server.tcpPort());
    std::fflush(stdout);
  }
  int signalNumber = 0;
  // The main thread sleeps here while the server's thread does the work; the signal, blocked
  // above, is taken by this call and runs no handler.
  sigwait(&quit, &signalNumber);
  server.stop();
  return 0;
}
