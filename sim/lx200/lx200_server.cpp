/*
 * Serves a simulated LX200 mount on a pseudo-terminal and, if asked, on a loopback TCP port, at a
 * serial line's pace. start() opens both and launches one thread. Its run() loop polls, hands the
 * bytes read to the line's session and queues the answer; parts move to `pending` as they fall due
 * and leave as the pacer allows. The same thread hangs up and reopens the pty, and delays, garbles
 * or withholds answers as the faults say. While it runs, it alone touches the lines; other threads
 * leave requests under mutex_ and wake it through an eventfd.
 */
#include "sim/lx200/lx200_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "mount/port/line_pacer.h"
#include "mount/port/wire_log.h"
#include "sim/lx200/reply_queue.h"

namespace orv::sim {
namespace {

using SteadyClock = std::chrono::steady_clock;
using TimePoint = SteadyClock::time_point;
using std::chrono::milliseconds;

constexpr milliseconds kPacingLead{10};
constexpr milliseconds kIdleTick{200};
// Used both after a failed attempt to open the pty and as the down time when reading or writing
// the pty fails.
constexpr milliseconds kRetry{1000};

// Rounds up: 0.3 ms left gives 1, not 0, so poll does not return just before the moment and spin
// until it comes. A moment already past gives 0.
int MsUntil(TimePoint at, TimePoint now) {
  if (at <= now) return 0;
  return static_cast<int>(std::chrono::ceil<milliseconds>(at - now).count());
}

// A pty starts in cooked mode with echo, which would send every command straight back.
void MakeRaw(int fd) {
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) return;
  ::cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  ::cfsetispeed(&tio, B9600);
  ::cfsetospeed(&tio, B9600);
  ::tcsetattr(fd, TCSANOW, &tio);
}

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// The queue counts in seconds as a double; this puts steady-clock time on that scale, and
// Line::nextWrite turns it back.
double Seconds(TimePoint t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

}  // namespace

// One connection, pty or TCP, with its own session, pace and unsent answers, all lines sharing the
// one mount. It owns `fd`, so destroying the Line hangs up and discards whatever was still queued.
struct Lx200Server::Line {
  Line(int descriptor, bool isSocket, Lx200Simulator& mount, double bytesPerSecond)
      : fd(descriptor), socket(isSocket), session(mount), pacer(bytesPerSecond, kPacingLead) {}
  ~Line() { ::close(fd); }

  int fd;
  bool socket;
  Lx200Session session;
  LinePacer pacer;
  ReplyQueue queue;     // answers not yet due
  std::string pending;  // answers due, waiting for the line's pace

  void takeDue(TimePoint now) { pending += queue.takeDue(Seconds(now)); }
  bool wantsToWrite() const { return !pending.empty(); }
  // When this line next has something to do: with bytes pending, once the pacer allows one more;
  // otherwise when the next queued part falls due. Infinity is caught first because it cannot be
  // converted to a clock duration.
  TimePoint nextWrite(TimePoint now) const {
    if (!pending.empty()) return pacer.whenAllowed(1, now);
    const double due = queue.nextDue();
    if (due == std::numeric_limits<double>::infinity()) return TimePoint::max();
    return TimePoint(std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(due)));
  }
};

// faults_ is copied from options_, since the parameter has been moved from by then; options_ must
// therefore stay declared before faults_.
Lx200Server::Lx200Server(Lx200Simulator& mount, ServerOptions options)
    : mount_(mount), options_(std::move(options)), faults_(options_.faults) {}

Lx200Server::~Lx200Server() { stop(); }

std::string Lx200Server::slavePath() const {
  std::lock_guard lock(mutex_);
  return slavePath_;
}

void Lx200Server::setFaults(const ServerFaults& faults) {
  std::lock_guard lock(mutex_);
  faults_ = faults;
}

// May be called from another thread: it only leaves a request for run(). The flag is set before
// the eventfd is written, so the woken thread finds it. Two calls before the thread looks merge
// into one drop with the later `downFor`.
void Lx200Server::dropLink(milliseconds downFor) {
  {
    std::lock_guard lock(mutex_);
    dropRequested_ = true;
    dropDownFor_ = downFor;
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

// An error return leaves what is already open to stop(), which the destructor calls. `onNewLine`
// runs first on the caller's thread, before the server thread exists, and later on the server
// thread each time the pty is reopened.
Status Lx200Server::start(std::function<void(const std::string&)> onNewLine) {
  onNewLine_ = std::move(onNewLine);
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd_ < 0) return Status::Error(Errno("cannot start the simulator"));
  if (Status opened = openPty(); !opened.ok()) return opened;
  // A negative port means no TCP. Port 0 lets the system choose one, which is why the bound port
  // is read back into tcpPort_.
  if (options_.tcpPort >= 0) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(options_.tcpPort));
    socklen_t len = sizeof addr;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(listenFd_, 2) != 0)
      return Status::Error(Errno("cannot serve on 127.0.0.1:" + std::to_string(options_.tcpPort)) +
                           "; choose another port with --tcp");
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    tcpPort_ = ntohs(addr.sin_port);
  }
  if (onNewLine_) onNewLine_(slavePath());
  thread_ = std::thread(&Lx200Server::run, this);
  return Status::Ok();
}

// The thread is joined before anything is closed, because it uses these descriptors without a
// lock. A second call, or one after a start() that failed halfway, finds only what is still open.
void Lx200Server::stop() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
    thread_.join();
  }
  closePty();
  tcp_.reset();
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
  if (wakeFd_ >= 0) ::close(wakeFd_);
  wakeFd_ = -1;
}

// Runs on the caller's thread from start() and on the server thread after a hang-up. The members
// are set only once every step has succeeded; each failure closes the descriptors opened here.
Status Lx200Server::openPty() {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) return Status::Error(Errno("cannot create a pseudo-terminal"));
  char name[128];
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
    ::close(master);
    return Status::Error(Errno("cannot set up the pseudo-terminal"));
  }
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  MakeRaw(master);
  // Holding the far end open ourselves keeps the line alive between clients and lets the
  // raw mode be set before any client looks at it.
  const int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave < 0) {
    ::close(master);
    return Status::Error(Errno(std::string("cannot open ") + name));
  }
  MakeRaw(slave);
  if (!options_.linkPath.empty()) {
    // A new link beside the old one, renamed over it: a client never sees the path missing
    // while the line is up.
    const std::string fresh = options_.linkPath + ".new";
    ::unlink(fresh.c_str());
    if (::symlink(name, fresh.c_str()) != 0 || ::rename(fresh.c_str(), options_.linkPath.c_str()) != 0) {
      // The message is built before the closes, which could overwrite errno.
      const Status failed = Status::Error(Errno("cannot make the link " + options_.linkPath) +
                                          "; give a writable path with --link");
      ::close(slave);
      ::close(master);
      return failed;
    }
  }
  pty_ = std::make_unique<Line>(master, false, mount_, options_.bytesPerSecond);
  ptySlaveFd_ = slave;
  std::lock_guard lock(mutex_);
  slavePath_ = name;
  return Status::Ok();
}

// Does nothing when the line is already down. Both ends must be closed for the pty to go away, as
// we hold the slave open too. It takes mutex_ itself, so run() calls it with the lock released.
void Lx200Server::closePty() {
  if (!pty_) return;
  pty_.reset();
  ::close(ptySlaveFd_);
  ptySlaveFd_ = -1;
  if (!options_.linkPath.empty()) ::unlink(options_.linkPath.c_str());
  std::lock_guard lock(mutex_);
  slavePath_.clear();
}

void Lx200Server::run() {
  std::unique_ptr<WireLog> log;
  if (!options_.logPath.empty()) {
    std::string error;
    log = WireLog::Open(options_.logPath, error);
    if (!log) std::fprintf(stderr, "lx200sim: %s\n", error.c_str());
  }
  std::mt19937 random(options_.seed);
  auto now = SteadyClock::now();
  // The maximum stands for "not scheduled", for the reopening and for the next drop alike.
  TimePoint reopenAt = TimePoint::max();
  TimePoint nextDrop = TimePoint::max();
  ServerFaults faults;
  {
    std::lock_guard lock(mutex_);
    faults = faults_;
  }
  if (faults.dropEverySeconds > 0)
    nextDrop = now + std::chrono::duration_cast<SteadyClock::duration>(
                         std::chrono::duration<double>(faults.dropEverySeconds));

  // Only closes the line and sets the time; the main loop reopens it. Called while the line is
  // already down, it just moves that time, counted from now.
  auto hangUp = [&](std::chrono::duration<double> downFor) {
    closePty();
    if (log) log->note("line hung up");
    reopenAt = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(downFor);
  };

  auto answer = [&](Line& line, std::string_view bytes) {
    if (log) log->received(bytes);
    {
      // The faults as they are when the command arrives, not when the thread last woke.
      std::lock_guard lock(mutex_);
      faults = faults_;
    }
    Reply reply = line.session.receive(bytes);
    // The session has already received the bytes, so a silent server withholds the answer but
    // still lets commands through to the mount.
    if (reply.empty() || faults.silent) return;
    // One to three random bytes go before the first part only, so "1" becomes two to four bytes. A
    // "#" among them is replaced, as it would end the answer early for the client.
    if (faults.garbage) {
      std::uniform_int_distribution<int> count(1, 3), byte(1, 255);
      std::string noise;
      for (int i = count(random); i > 0; --i) {
        const char c = static_cast<char>(byte(random));
        noise += c == '#' ? '?' : c;
      }
      reply.front().text = noise + reply.front().text;
    }
    // Logged when queued, so delays and pacing do not show in the time of this entry.
    if (log) log->sent(ReplyText(reply));
    line.queue.push(Seconds(SteadyClock::now()), reply, faults.replyDelayMs / 1000.0);
  };

  // Reads what the line has; false when the line is gone.
  auto readLine = [&](Line& line) {
    char chunk[512];
    // Reads until the descriptor has no more, which relies on it being non-blocking. End of file
    // and errors other than EAGAIN and EINTR mean the line is gone.
    for (;;) {
      const ssize_t n = ::read(line.fd, chunk, sizeof chunk);
      if (n > 0) {
        answer(line, std::string_view(chunk, static_cast<std::size_t>(n)));
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
      return false;
    }
  };

  auto writeLine = [&](Line& line) {
    const auto t = SteadyClock::now();
    line.takeDue(t);
    while (line.wantsToWrite()) {
      // `t` stays fixed, so the allowance shrinks with each sent() and the loop ends when it is
      // used up; the rest waits in `pending`.
      const std::size_t count = std::min(line.pacer.allowance(t), line.pending.size());
      if (count == 0) return true;
      // A client gone from the socket must not end the simulator with SIGPIPE.
      const ssize_t written = line.socket ? ::send(line.fd, line.pending.data(), count, MSG_NOSIGNAL)
                                          : ::write(line.fd, line.pending.data(), count);
      // A full buffer is no failure: the unsent bytes stay in `pending` for a later round.
      if (written < 0) return errno == EAGAIN || errno == EINTR;
      line.pacer.sent(static_cast<std::size_t>(written), t);
      line.pending.erase(0, static_cast<std::size_t>(written));
    }
    return true;
  };

  for (;;) {
    now = SteadyClock::now();
    bool dropNow = false;
    milliseconds downFor{0};
    {
      std::lock_guard lock(mutex_);
      if (stop_) break;
      faults = faults_;
      dropNow = std::exchange(dropRequested_, false);
      downFor = dropDownFor_;
    }
    if (dropNow) hangUp(downFor);
    if (pty_ && now >= nextDrop) {
      hangUp(std::chrono::duration<double>(faults.downSeconds));
      // Counted from the reopening, not the hang-up: with 60 seconds between drops and 5 down, the
      // next drop comes 65 seconds after this one.
      nextDrop = reopenAt + std::chrono::duration_cast<SteadyClock::duration>(
                                std::chrono::duration<double>(faults.dropEverySeconds));
    }
    if (!pty_ && now >= reopenAt) {
      const Status opened = openPty();
      if (opened.ok()) {
        reopenAt = TimePoint::max();
        if (log) log->note("line up on " + slavePath());
        if (onNewLine_) onNewLine_(slavePath());
      } else {
        std::fprintf(stderr, "lx200sim: %s\n", opened.message().c_str());
        reopenAt = now + kRetry;
      }
    }

    // The eventfd always holds slot 0, so an index of 0 below can mean "not watched". With the pty
    // down, a TCP client has slot 1 and the listener slot 2.
    std::vector<pollfd> fds{{wakeFd_, POLLIN, 0}};
    int timeout = static_cast<int>(kIdleTick.count());
    auto watch = [&](Line* line) {
      if (!line) return;
      line->takeDue(now);
      // POLLOUT is asked for only when the pacer allows a byte; a line waiting for its pace is
      // usually writable, and poll would return at once over and over. Such a line shortens the
      // timeout instead.
      const bool writing = line->wantsToWrite() && line->pacer.allowance(now) > 0;
      fds.push_back({line->fd, static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0});
      if (!writing) timeout = std::min(timeout, MsUntil(line->nextWrite(now), now));
    };
    watch(pty_.get());
    const std::size_t ptyIndex = pty_ ? 1 : 0;
    watch(tcp_.get());
    const std::size_t tcpIndex = tcp_ ? fds.size() - 1 : 0;
    const std::size_t listenIndex = listenFd_ >= 0 ? fds.size() : 0;
    if (listenFd_ >= 0) fds.push_back({listenFd_, POLLIN, 0});
    if (reopenAt != TimePoint::max()) timeout = std::min(timeout, MsUntil(reopenAt, now));
    if (nextDrop != TimePoint::max()) timeout = std::min(timeout, MsUntil(nextDrop, now));

    ::poll(fds.data(), fds.size(), timeout);
    if (fds[0].revents & POLLIN) {
      // Reading resets the eventfd's counter; left alone, it would make every later poll return
      // immediately.
      std::uint64_t count;
      [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &count, sizeof count);
    }
    if (ptyIndex && pty_) {
      bool ok = !(fds[ptyIndex].revents & POLLIN) || readLine(*pty_);
      // Tried even without POLLOUT, so an answer due at once leaves in the same round as its
      // command.
      ok = ok && writeLine(*pty_);
      if (!ok) hangUp(std::chrono::duration<double>(kRetry));
    }
    if (tcpIndex && tcp_) {
      // A hang-up or error is also sent through readLine, whose read then reports the client as
      // gone.
      bool ok = !(fds[tcpIndex].revents & (POLLIN | POLLHUP | POLLERR)) || readLine(*tcp_);
      ok = ok && writeLine(*tcp_);
      if (!ok) {
        tcp_.reset();
        if (log) log->note("TCP client gone");
      }
    }
    if (listenIndex && (fds[listenIndex].revents & POLLIN)) {
      const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (client >= 0) {
        const int one = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // One client at a time, as on a serial line: the newest takes over.
        tcp_ = std::make_unique<Line>(client, true, mount_, options_.bytesPerSecond);
        if (log) log->note("TCP client connected");
      }
    }
    if (log) {
      log->quiet(0.05);
      log->flush();
    }
  }
}

}  // namespace orv::sim
