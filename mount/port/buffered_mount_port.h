#pragma once
// The mount port as the program sees it, over any byte transport: a 2048-byte send buffer
// that an I/O thread drains onto the line at the line's own rate, and a 4096-byte receive
// buffer that the same thread keeps filling from the kernel. The window thread only ever
// touches the buffers, under the port's lock, so no call of the command channel blocks.
//
// When the link is lost (adapter pulled, hang-up, peer gone, I/O error) the port acts as a
// closed one, says why in linkError(), and the I/O thread reopens the same port once a
// second; each successful reopen raises linkGeneration() by one.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/ports/mount_port.h"
#include "mount/port/byte_transport.h"
#include "mount/port/line_pacer.h"
#include "mount/port/wire_log.h"

namespace orv {

class BufferedMountPort : public MountPort {
 public:
  static constexpr int kSendBufferSize = 2048;
  static constexpr int kReceiveBufferSize = 4096;
  static constexpr std::chrono::milliseconds kRetryInterval{1000};
  static constexpr std::chrono::milliseconds kDrainLimit{3000};
  static constexpr std::chrono::milliseconds kConnectTimeout{3000};

  // `wireLogPath` empty: no transcript. `wireLogTime` stamps its lines; it is read from the
  // port's I/O thread too.
  explicit BufferedMountPort(std::unique_ptr<ByteTransport> transport, std::string wireLogPath = {},
                             WireLog::TimeSource wireLogTime = WireLog::LocalTimeOfDay);
  // Drains what is queued (up to kDrainLimit) before closing, so that the last commands
  // reach the mount.
  ~BufferedMountPort() override;
  BufferedMountPort(const BufferedMountPort&) = delete;
  BufferedMountPort& operator=(const BufferedMountPort&) = delete;

  Status OpenPort(const PortSettings& settings) override;
  int WaitingCount() override;
  int SendRoom() override;
  void DiscardInput() override;
  char ReadOneChar() override;
  void WriteOneChar(char c) override;
  void WriteText(std::string_view text) override;
  void WriteLatest(std::string_view kind, std::string_view text) override;
  std::int64_t replacedCount() const override;
  bool linkUp() const override;
  int linkGeneration() const override;
  std::string linkError() const override;
  void dropLink(const std::string& reason) override;

  // Waits until everything queued has left the line, or `limit` has passed, or the link is
  // down; then closes the port. Safe to call when not open.
  void drainAndClose(std::chrono::milliseconds limit = kDrainLimit);
  // Received bytes thrown away because the receive buffer was full, since the port opened.
  std::int64_t droppedBytes() const;

 private:
  using SteadyClock = std::chrono::steady_clock;

  void run();
  bool readAvailable(std::string& reason);
  bool writeAllowed(LinePacer& pacer, std::string& reason);
  void loseLink(const std::string& reason);
  void tryReopen();
  void wake();
  void stopThread();
  bool usable() const { return open_ && up_; }  // with mutex_ held
  // Empties the send buffer, with mutex_ held.
  void clearSend();
  // Takes `count` sent bytes off the front of the send buffer, with mutex_ held.
  void dropSent(std::size_t count);

  std::unique_ptr<ByteTransport> transport_;
  std::string wireLogPath_;
  WireLog::TimeSource wireLogTime_;
  std::unique_ptr<WireLog> wireLog_;
  PortSettings settings_;
  std::thread thread_;
  int wakeFd_ = -1;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  bool up_ = false;
  bool stop_ = false;
  int generation_ = 0;
  std::string error_;
  std::string dropReason_;  // the window thread's request to drop the link, for the I/O thread
  std::string name_;
  std::deque<char> send_;
  // The texts queued by WriteLatest that have not begun on the line: where each lies in
  // send_, from its front. The I/O thread's write has the first inFlight_ bytes of send_
  // in hand; a text among them is no longer replaced.
  struct LatestText {
    std::string kind;
    std::size_t start = 0;
    std::size_t size = 0;
  };
  std::vector<LatestText> latest_;
  std::size_t inFlight_ = 0;
  std::int64_t replaced_ = 0;
  std::deque<char> receive_;
  int kernelQueued_ = 0;
  SteadyClock::time_point lineFreeAt_{};
  std::int64_t dropped_ = 0;

  // The I/O thread's own.
  int fd_ = -1;
  std::string lastReopenError_;
};

}  // namespace orv
