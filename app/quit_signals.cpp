/*
 * Turns signals into event-loop work through a pipe: the signal handler writes the signal's number
 * as one byte, and a notifier on the read end calls deliver, which hands each byte to the
 * registered handler. The notifier stays disabled until onSignal, so bytes that arrive earlier
 * wait in the pipe.
 */
#include "app/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace orv {
namespace {

constexpr std::array kQuitSignals{SIGINT, SIGTERM, SIGHUP};

// The write end of the pipe, for the handler: the only thing it may touch.
volatile std::sig_atomic_t signalPipe = -1;

extern "C" void PassSignalOn(int signal) {
  // The interrupted code may be about to read errno, which write can change.
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signal);
  // A full pipe already holds signals enough to quit; the byte may be dropped.
  [[maybe_unused]] const ssize_t written = ::write(signalPipe, &byte, 1);
  errno = saved;
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

QuitSignals::QuitSignals() {
  // Non-blocking at both ends: the signal handler must not stall on a full pipe, and deliver
  // leaves its loop when a read finds the pipe empty.
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    error_ = std::string("Ctrl-C, SIGTERM and SIGHUP end the program without stopping the mount: ") +
             std::strerror(errno);
    return;
  }
  // Set before the handlers go in, so that the first signal already finds the pipe.
  signalPipe = pipe_[1];
  for (const int signal : kQuitSignals) Handle(signal, PassSignalOn);
  Handle(SIGPIPE, SIG_IGN);
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
  notifier_->setEnabled(false);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { deliver(); });
}

QuitSignals::~QuitSignals() {
  // The default actions come back before the pipe closes, so that a later signal does not write to
  // a closed descriptor.
  for (const int signal : kQuitSignals) Handle(signal, SIG_DFL);
  signalPipe = -1;
  for (const int end : pipe_)
    if (end >= 0) ::close(end);
}

void QuitSignals::onSignal(std::function<void(int)> handler) {
  handler_ = std::move(handler);
  if (notifier_) notifier_->setEnabled(true);
}

void QuitSignals::deliver() {
  unsigned char byte = 0;
  while (::read(pipe_[0], &byte, 1) == 1) {
    if (handler_) handler_(byte);
  }
}

std::string QuitSignalText(int signal) {
  switch (signal) {
    case SIGINT:
      return "Ctrl-C (SIGINT)";
    case SIGTERM:
      return "a request to terminate (SIGTERM)";
    case SIGHUP:
      return "the terminal closed (SIGHUP)";
  }
  return "signal " + std::to_string(signal);
}

}  // namespace orv
