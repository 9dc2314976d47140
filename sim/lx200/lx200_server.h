#pragma once
// The simulated mount on a line: a pseudo-terminal whose far end a program opens like a
// serial device (optionally reached through a fixed symlink), and optionally a TCP port on
// 127.0.0.1. Answers leave at the line's rate, as from a real controller's UART; faults
// can be switched on to see how a client copes.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/status_result.h"
#include "sim/lx200/lx200_simulator.h"

namespace orv::sim {

struct ServerFaults {
  bool silent = false;   // answer nothing at all
  bool garbage = false;  // stray bytes before each answer
  int replyDelayMs = 0;  // each answer this much late
  // Hang up the line this often (0: never) and come back on a new pty after downSeconds.
  double dropEverySeconds = 0;
  double downSeconds = 2;
};

struct ServerOptions {
  std::string linkPath;  // symlink kept pointing at the current pty; empty: none
  int tcpPort = -1;      // -1: no TCP; 0: any free port
  std::string logPath;   // transcript of every byte received and sent; empty: none
  double bytesPerSecond = 960;
  unsigned seed = 1;  // for the garbage bytes
  ServerFaults faults;
};

class Lx200Server {
 public:
  Lx200Server(Lx200Simulator& mount, ServerOptions options);
  ~Lx200Server();
  Lx200Server(const Lx200Server&) = delete;
  Lx200Server& operator=(const Lx200Server&) = delete;

  // Opens the pty (and the TCP port) and starts answering. `onNewLine` is told the path of
  // every pty the mount appears on (the first and each after a dropped link).
  Status start(std::function<void(const std::string&)> onNewLine = {});
  void stop();

  std::string slavePath() const;  // empty while the link is down
  int tcpPort() const { return tcpPort_; }
  // Hangs up the pty now and opens a new one after `downFor`.
  void dropLink(std::chrono::milliseconds downFor);
  void setFaults(const ServerFaults& faults);

 private:
  struct Line;
  void run();
  Status openPty();
  void closePty();

  Lx200Simulator& mount_;
  ServerOptions options_;
  std::function<void(const std::string&)> onNewLine_;
  std::thread thread_;
  int wakeFd_ = -1;
  int listenFd_ = -1;
  int tcpPort_ = -1;

  mutable std::mutex mutex_;
  std::string slavePath_;
  ServerFaults faults_;
  bool stop_ = false;
  std::chrono::steady_clock::time_point dropRequestAt_{};
  std::chrono::milliseconds dropDownFor_{0};
  bool dropRequested_ = false;

  // The I/O thread's own.
  std::unique_ptr<Line> pty_;
  std::unique_ptr<Line> tcp_;
  int ptySlaveFd_ = -1;
};

}  // namespace orv::sim
