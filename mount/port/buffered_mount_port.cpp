/*
 * Decouples callers from the serial line: they only touch two in-memory queues under mutex_, while
 * one I/O thread owns the descriptor, moves the bytes and reopens a lost link. Writes append to
 * send_ and wake the thread through an eventfd; the thread sends no faster than the line's pace
 * and fills receive_, from which callers read without blocking. OpenPort must succeed before
 * anything is queued, and each success or reopening raises the link generation. Losing the link
 * empties both queues, so nothing queued for an old link reaches a new one.
 */
#include "mount/port/buffered_mount_port.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace orv {
namespace {

using std::chrono::milliseconds;

// How far the writer may run ahead of the line: about ten characters at 9600 baud, so that
// a command goes out in one or two writes.
constexpr std::chrono::milliseconds kPacingLead{10};
// The thread looks at the world at least this often, for the transcript and the drain.
constexpr std::chrono::milliseconds kIdleTick{200};
// A received answer without a terminator ends its transcript line after this much quiet.
constexpr double kQuietSeconds = 0.05;

// Rounds up because poll counts whole milliseconds: 0.4 ms becomes 1. Rounded down it would be 0,
// and the loop would spin until the moment came.
int CeilMs(std::chrono::nanoseconds d) {
  if (d.count() <= 0) return 0;
  return static_cast<int>(std::chrono::ceil<milliseconds>(d).count());
}

}  // namespace

BufferedMountPort::BufferedMountPort(std::unique_ptr<ByteTransport> transport, std::string wireLogPath,
                                     WireLog::TimeSource wireLogTime)
    : transport_(std::move(transport)),
      wireLogPath_(std::move(wireLogPath)),
      wireLogTime_(std::move(wireLogTime)),
      name_(transport_->name()) {}

BufferedMountPort::~BufferedMountPort() {
  // The thread must have ended before wakeFd_ is closed, since it polls that descriptor.
  drainAndClose(kDrainLimit);
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

Status BufferedMountPort::OpenPort(const PortSettings& settings) {
  // Ends any earlier session first, without draining it: text still queued there is discarded. The
  // thread also reads settings_ without the lock, so it must not be running when they change.
  stopThread();
  settings_ = settings;
  if (!wireLogPath_.empty() && !wireLog_) {
    std::string error;
    wireLog_ = WireLog::Open(wireLogPath_, error, wireLogTime_);
    if (!wireLog_) return Status::Error(error);
  }
  // The eventfd outlives a session and is reused by the next OpenPort; only the destructor closes
  // it.
  if (wakeFd_ < 0) {
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0)
      return Status::Error(std::string("cannot start the mount port: ") + std::strerror(errno));
  }
  TransportOpen opened = transport_->open(settings_, kConnectTimeout);
  {
    std::lock_guard lock(mutex_);
    name_ = transport_->name();
    // A failed first open starts no thread, so nothing retries it. Only a link that has been up
    // once is reopened automatically.
    if (opened.fd < 0) {
      error_ = opened.error;
      return Status::Error(opened.error);
    }
    fd_ = opened.fd;
    open_ = true;
    up_ = true;
    // stopThread leaves this true, and a new thread would leave its loop on the first pass if it
    // were not reset before the start.
    stop_ = false;
    ++generation_;
    error_.clear();
    clearSend();
    receive_.clear();
    kernelQueued_ = 0;
    dropped_ = 0;
    replaced_ = 0;
  }
  lastReopenError_.clear();
  if (wireLog_) wireLog_->note("opened " + name_);
  thread_ = std::thread(&BufferedMountPort::run, this);
  return Status::Ok();
}

int BufferedMountPort::WaitingCount() {
  std::lock_guard lock(mutex_);
  return usable() ? static_cast<int>(receive_.size()) : 0;
}

int BufferedMountPort::SendRoom() {
  std::lock_guard lock(mutex_);
  if (!usable()) return 0;
  // Bytes the kernel still holds count against the same limit as those in send_. The kernel's
  // figure is the one the I/O thread measured at the end of its last pass.
  return std::max(0, kSendBufferSize - static_cast<int>(send_.size()) - kernelQueued_);
}

void BufferedMountPort::DiscardInput() {
  std::lock_guard lock(mutex_);
  // Clears only what the thread has already read; bytes still on the line or in the kernel turn up
  // afterwards.
  receive_.clear();
}

char BufferedMountPort::ReadOneChar() {
  std::lock_guard lock(mutex_);
  // The link can drop between a caller's WaitingCount and this read, so an empty queue gives '\0'
  // instead of failing. A received zero byte looks the same, which is why callers check the count
  // first.
  if (!usable() || receive_.empty()) return '\0';
  const char c = receive_.front();
  receive_.pop_front();
  return c;
}

void BufferedMountPort::WriteOneChar(char c) { WriteText(std::string_view(&c, 1)); }

void BufferedMountPort::WriteText(std::string_view text) {
  if (text.empty()) return;
  const char* refusal = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (!usable()) {
      refusal = "link down";
    } else if (static_cast<int>(text.size()) >
               kSendBufferSize - static_cast<int>(send_.size()) - kernelQueued_) {
      // A text goes into the buffer whole or not at all.
      refusal = "send buffer full";
    } else {
      send_.insert(send_.end(), text.begin(), text.end());
    }
  }
  if (wireLog_) {
    if (refusal) {
      wireLog_->note(std::string("not sent (") + refusal + "): " + PrintableBytes(text));
    } else {
      // The transcript records a text when it is queued, not when its bytes leave.
      wireLog_->sent(text);
    }
  }
  if (!refusal) wake();
}

// Queues a text that supersedes a waiting one of the same kind. If the new text is refused, the
// older one stays queued unchanged.
void BufferedMountPort::WriteLatest(std::string_view kind, std::string_view text) {
  if (text.empty()) return;
  std::string replaced;
  const char* refusal = nullptr;
  {
    std::lock_guard lock(mutex_);
    // Bytes before inFlight_ have been copied out by writeAllowed and may be going to the device
    // right now, so a text starting there can no longer be replaced.
    auto earlier = std::find_if(latest_.begin(), latest_.end(),
                                [&](const LatestText& t) { return t.kind == kind && t.start >= inFlight_; });
    // The replaced text's bytes count as free room, so a text of equal length fits even into a
    // full buffer.
    const std::size_t freed = earlier != latest_.end() ? earlier->size : 0;
    if (!usable()) {
      refusal = "link down";
    } else if (static_cast<int>(text.size()) >
               kSendBufferSize - static_cast<int>(send_.size() - freed) - kernelQueued_) {
      refusal = "send buffer full";
    } else if (earlier != latest_.end()) {
      // The newer text takes the older one's place in the queue, so it reaches the mount as
      // soon as the older would have.
      const auto at = send_.begin() + static_cast<std::ptrdiff_t>(earlier->start);
      replaced.assign(at, at + static_cast<std::ptrdiff_t>(earlier->size));
      send_.erase(at, at + static_cast<std::ptrdiff_t>(earlier->size));
      send_.insert(send_.begin() + static_cast<std::ptrdiff_t>(earlier->start), text.begin(), text.end());
      // Later tracked texts shift by the difference in length. If 30 bytes at 10 give way to 28, a
      // text that started at 40 now starts at 38.
      for (LatestText& t : latest_) {
        if (t.start > earlier->start) t.start = t.start + text.size() - earlier->size;
      }
      earlier->size = text.size();
      // SendLatestAwaited compares this count before and after its call to tell a replacement,
      // whose answers are already awaited, from a text newly added.
      ++replaced_;
    } else {
      // An earlier text of this kind that is already partly in flight is forgotten here, which
      // keeps at most one entry per kind.
      std::erase_if(latest_, [&](const LatestText& t) { return t.kind == kind; });
      latest_.push_back({std::string(kind), send_.size(), text.size()});
      send_.insert(send_.end(), text.begin(), text.end());
    }
  }
  if (wireLog_) {
    if (refusal) {
      wireLog_->note(std::string("not sent (") + refusal + "): " + PrintableBytes(text));
    } else {
      if (!replaced.empty()) wireLog_->note("replaced before it was sent: " + PrintableBytes(replaced));
      wireLog_->sent(text);
    }
  }
  if (!refusal) wake();
}

std::int64_t BufferedMountPort::replacedCount() const {
  std::lock_guard lock(mutex_);
  return replaced_;
}

void BufferedMountPort::clearSend() {
  send_.clear();
  latest_.clear();
  inFlight_ = 0;
}

void BufferedMountPort::dropSent(std::size_t count) {
  send_.erase(send_.begin(), send_.begin() + static_cast<std::ptrdiff_t>(count));
  // A text of which any byte has gone is no longer waiting; the rest move up.
  std::erase_if(latest_, [count](const LatestText& t) { return t.start < count; });
  // The offsets are relative to the front of send_: after 12 bytes have gone, a text at 20 starts
  // at 8, while one at 5 was removed above as partly sent.
  for (LatestText& t : latest_) t.start -= count;
  inFlight_ = 0;
}

bool BufferedMountPort::linkUp() const {
  std::lock_guard lock(mutex_);
  return usable();
}

int BufferedMountPort::linkGeneration() const {
  std::lock_guard lock(mutex_);
  return generation_;
}

std::string BufferedMountPort::linkError() const {
  std::lock_guard lock(mutex_);
  return error_;
}

void BufferedMountPort::dropLink(const std::string& reason) {
  {
    std::lock_guard lock(mutex_);
    if (!usable()) return;
    // Unusable at once, so nothing more goes to the device; the I/O thread closes it.
    up_ = false;
    dropReason_ = reason;
  }
  wake();
}

std::int64_t BufferedMountPort::droppedBytes() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

void BufferedMountPort::drainAndClose(std::chrono::milliseconds limit) {
  // Without a running thread nothing could empty the queue, so there is nothing to wait for.
  if (!thread_.joinable()) return;
  {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [this] {
      // An empty queue is not enough: the kernel must have passed its bytes on and the paced line
      // time must have run out, or closing could cut off the last command. A lost link ends the
      // wait at once.
      return !up_ || (send_.empty() && kernelQueued_ == 0 && lineFreeAt_ <= SteadyClock::now());
    });
  }
  stopThread();
}

void BufferedMountPort::stopThread() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake();
  thread_.join();
  // These fields are reset only after the join, so the thread cannot change them again.
  std::lock_guard lock(mutex_);
  open_ = false;
  up_ = false;
  clearSend();
  receive_.clear();
  kernelQueued_ = 0;
}

void BufferedMountPort::wake() {
  if (wakeFd_ < 0) return;
  const std::uint64_t one = 1;
  // A full counter already means "wake up", so a failed write needs no handling.
  [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void BufferedMountPort::run() {
  LinePacer pacer(
      LineBytesPerSecond(settings_.BaudRate, settings_.Databits, settings_.Parity, settings_.Stopbits),
      kPacingLead);
  // This first value is never used while the link is up; each loss sets a new one.
  auto retryAt = SteadyClock::now() + kRetryInterval;
  for (;;) {
    std::size_t pending = 0;
    int kernelQueued = 0;
    {
      std::lock_guard lock(mutex_);
      if (stop_) break;
      pending = send_.size();
      kernelQueued = kernelQueued_;
    }
    auto now = SteadyClock::now();
    if (fd_ < 0 && now >= retryAt) {
      // The open runs on this thread, so stopThread may have to wait for it to return.
      tryReopen();
      retryAt = SteadyClock::now() + kRetryInterval;
      continue;
    }

    int timeout = static_cast<int>(kIdleTick.count());
    pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {fd_, POLLIN, 0}};
    if (fd_ < 0) {
      timeout = std::min(timeout, CeilMs(retryAt - now));
    } else {
      if (pending > 0) {
        const auto at = pacer.whenAllowed(std::min(pending, pacer.maxAllowance()), now);
        if (at <= now) {
          // Writability is asked for only when the pacer allows bytes now. Asked for earlier, poll
          // would return at once on a writable descriptor and the loop would spin.
          fds[1].events |= POLLOUT;
        } else {
          timeout = std::min(timeout, CeilMs(at - now));
        }
      } else if (kernelQueued > 0) {
        // No poll event tells when the kernel's output queue runs empty, so it is looked at every
        // 10 ms.
        timeout = std::min(timeout, 10);
      } else if (pacer.lineFreeAt() > now) {
        // Wakes when the line falls free, so that a waiting drainAndClose is told promptly.
        timeout = std::min(timeout, CeilMs(pacer.lineFreeAt() - now));
      }
    }

    ::poll(fds, fd_ >= 0 ? 2 : 1, timeout);
    if (fds[0].revents & POLLIN) {
      std::uint64_t count;
      [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &count, sizeof count);
    }

    std::string dropReason;
    {
      std::lock_guard lock(mutex_);
      // Taken out under the lock but acted on after it, because loseLink locks mutex_ itself.
      dropReason.swap(dropReason_);
    }
    if (fd_ >= 0 && !dropReason.empty()) {
      loseLink(dropReason);
      retryAt = SteadyClock::now() + kRetryInterval;
    }

    if (fd_ >= 0) {
      std::string reason;
      const short got = fds[1].revents;
      bool ok = true;
      // Reads before judging a hang-up, so the last bytes still reach the transcript.
      if (got & (POLLIN | POLLHUP | POLLERR)) ok = readAvailable(reason);
      if (ok && (got & (POLLHUP | POLLERR | POLLNVAL))) {
        ok = false;
        reason = "the line hung up";
      }
      if (ok && (got & POLLOUT)) ok = writeAllowed(pacer, reason);
      if (!ok) {
        loseLink(reason);
        retryAt = SteadyClock::now() + kRetryInterval;
      }
    }

    {
      std::lock_guard lock(mutex_);
      kernelQueued_ = fd_ >= 0 ? transport_->kernelQueued(fd_) : 0;
      lineFreeAt_ = pacer.lineFreeAt();
    }
    changed_.notify_all();
    if (wireLog_) {
      wireLog_->quiet(kQuietSeconds);
      wireLog_->flush();
    }
  }
  if (fd_ >= 0) {
    transport_->release(fd_);
    fd_ = -1;
  }
  if (wireLog_) {
    wireLog_->note("closed " + name_);
    wireLog_->flush();
  }
}

bool BufferedMountPort::readAvailable(std::string& reason) {
  char chunk[1024];
  for (;;) {
    // Reads until the descriptor would block, which relies on the transport opening it
    // non-blocking.
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      std::int64_t lost = 0;
      {
        std::lock_guard lock(mutex_);
        const auto room = static_cast<std::size_t>(kReceiveBufferSize) - receive_.size();
        // When room runs out the oldest bytes win: with room for 10 and 30 read, the first 10 are
        // kept and 20 are counted as dropped.
        const auto kept = std::min(room, static_cast<std::size_t>(n));
        receive_.insert(receive_.end(), chunk, chunk + kept);
        lost = n - static_cast<ssize_t>(kept);
        dropped_ += lost;
      }
      if (wireLog_) {
        wireLog_->received(std::string_view(chunk, static_cast<std::size_t>(n)));
        if (lost > 0) wireLog_->note("receive buffer full: " + std::to_string(lost) + " bytes dropped");
      }
      continue;
    }
    if (n == 0) {
      reason = "the line hung up";
      return false;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
    reason = std::strerror(errno);
    return false;
  }
}

bool BufferedMountPort::writeAllowed(LinePacer& pacer, std::string& reason) {
  const auto now = SteadyClock::now();
  std::vector<char> chunk;
  {
    std::lock_guard lock(mutex_);
    const std::size_t count = std::min(pacer.allowance(now), send_.size());
    chunk.assign(send_.begin(), send_.begin() + static_cast<std::ptrdiff_t>(count));
    // Marks the copied bytes as untouchable while the lock is released for the write. Other
    // threads may then only append or change text behind them, so dropSent removes exactly what
    // was written.
    inFlight_ = count;
  }
  if (chunk.empty()) return true;
  const ssize_t n = transport_->writeSome(fd_, chunk.data(), chunk.size());
  // Saved at once, as taking the lock may overwrite errno.
  const int saved = errno;
  std::lock_guard lock(mutex_);
  if (n < 0) {
    inFlight_ = 0;
    // Nothing was taken, so the bytes stay at the front of send_ for a later pass.
    if (saved == EAGAIN || saved == EWOULDBLOCK || saved == EINTR) return true;
    reason = std::strerror(saved);
    return false;
  }
  pacer.sent(static_cast<std::size_t>(n), now);
  // The device may accept fewer bytes than offered; only those leave the queue, and the rest go
  // out next time.
  dropSent(static_cast<std::size_t>(n));
  return true;
}

void BufferedMountPort::loseLink(const std::string& reason) {
  transport_->release(fd_);
  fd_ = -1;
  std::string message;
  {
    std::lock_guard lock(mutex_);
    up_ = false;
    // Commands queued for the lost link would be out of date on a new one, so they are discarded.
    clearSend();
    receive_.clear();
    kernelQueued_ = 0;
    error_ = "link to " + name_ + " lost: " + reason + "; reconnect the mount (retrying every second)";
    message = error_;
  }
  lastReopenError_.clear();
  changed_.notify_all();
  if (wireLog_) wireLog_->note(message);
}

void BufferedMountPort::tryReopen() {
  TransportOpen opened = transport_->open(settings_, kRetryInterval);
  if (opened.fd < 0) {
    // Said once per cause, not once a second.
    if (opened.error != lastReopenError_) {
      lastReopenError_ = opened.error;
      if (wireLog_) wireLog_->note("reopen failed: " + opened.error);
    }
    return;
  }
  fd_ = opened.fd;
  int generation = 0;
  {
    std::lock_guard lock(mutex_);
    up_ = true;
    // Lets a caller notice a new link even if the loss and the reopening both fell between two of
    // its checks.
    ++generation_;
    generation = generation_;
    error_.clear();
    clearSend();
    receive_.clear();
  }
  lastReopenError_.clear();
  if (wireLog_) wireLog_->note("reopened " + name_ + " (link " + std::to_string(generation) + ")");
}

}  // namespace orv
