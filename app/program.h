#pragma once
// The control core: the start-up sequence, the frame cycle with its mode machine, the
// operator toggles and the ways out. It owns no state of its own beyond the bookkeeping of
// the top-level loop; everything the system knows lives in the tracker state.

#include <optional>
#include <string>
#include <string_view>

#include "app/subsystems.h"
#include "app/window_controls.h"
#include "core/context.h"

namespace orv {

class Program {
 public:
  Program(Context& ctx, WindowControls& controls, Subsystems& parts);

  // Start-up and the ways out
  void FormCreate();
  void QuitProgram();
  void Cleanup();
  void KeyCommand(char key);
  bool IsQuitKey(char key) const { return key == 'Q' || key == 'q'; }
  // The keys that act wherever the focus is: the quit key and the lead's steps.
  bool IsCommandKey(char key) const { return IsQuitKey(key) || LeadKeyStep(key) != 0; }
  // Seconds a key moves the lead by: '[' and ']' a tenth, '{' and '}' a whole second; 0
  // for any other key.
  static double LeadKeyStep(char key);
  void ShowMountType();

  // The frame cycle
  void AppIdle();
  void FrameTick();
  // Every return to idle goes through here: the boxes unchecked, the captions of idle.
  void ResetToIdle(std::string_view reason);
  // The slew to a catalogue star that SeekStar started.
  void StarGotoStarted();

  // The operator toggles
  void StopperClick();
  void AutoClick();
  void HomerClick();
  void trackerClick();
  void PulsedClick();
  void loadfile();
  void StepClick();

  // The top-level loop: idle cycles run only once start-up has installed them.
  bool idleInstalled() const { return idleInstalled_; }
  bool running() const { return running_; }
  int exitCode() const { return exitCode_; }
  // Ends the top-level loop once the handler or cycle now running has returned; the first
  // exit code given is the one kept, and after a start-up that gave up it is at least 1.
  void stop(int exitCode);

 private:
  // The only writer of Mode; logs every change with its reason.
  void ChangeMode(ModeValue to, std::string_view reason);
  std::optional<std::string> ModeStep();
  void ActOnGotoRefusal();
  void ShowFrameRate();
  void PacingWaitForSecond();
  void PacingWaitForSlot(std::int64_t start);
  void StartupFailed(std::string_view step, const std::string& message);
  void StartupGaveUp(const std::string& reason);
  void PrimeFrameFilter();
  bool StartupInterrupted() const { return ctx_.state.Quitting || !running_; }

  Context& ctx_;
  TrackerState& s_;
  WindowControls& controls_;
  Subsystems& parts_;
  bool idleInstalled_ = false;
  bool running_ = true;
  int exitCode_ = 0;
  int failedExitCode_ = 0;  // the least exit code once start-up has given up
};

// The rate display: one decimal and at most five significant digits, exponent notation
// from 100000 on.
std::string FrameRateText(long double rate);

}  // namespace orv
