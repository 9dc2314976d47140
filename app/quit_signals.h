#pragma once
// The ways the system tells the program to end, Ctrl-C (SIGINT), a terminate request
// (SIGTERM) and a closed terminal or dropped session (SIGHUP), arrive as an event of the
// window's event loop. Every wait hands its time to that loop, start-up's waits for the
// mount included, so a signal is acted on at once wherever the program is, as the q key is.

#include <QObject>
#include <functional>
#include <string>

class QSocketNotifier;

namespace orv {

class QuitSignals : public QObject {
 public:
  // Catches the three signals from here on; one that arrives before a handler is set waits
  // for it. SIGPIPE is ignored, so that a closed terminal or pipe on standard error turns
  // into a failed write instead of ending the program before the mount is stopped.
  QuitSignals();
  ~QuitSignals() override;
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // Runs `handler` in the event loop, once for every signal caught.
  void onSignal(std::function<void(int signal)> handler);
  // Empty once the signals are caught; otherwise why they are not.
  const std::string& error() const { return error_; }

 private:
  void deliver();

  int pipe_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
  std::function<void(int)> handler_;
  std::string error_;
};

// What a signal means to the operator, e.g. "the terminal closed (SIGHUP)".
std::string QuitSignalText(int signal);

}  // namespace orv
