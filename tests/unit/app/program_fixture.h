/*
 * Lets a test run a real Program and read back what it asked of its surroundings. Calls to the
 * subsystems land in RecordingParts, which logs verb names in order and returns answers held in
 * plain fields; box changes land in FakeControls, which calls back into the Program's click
 * handlers, so one change can set off further verbs in the same log. ProgramFixture owns all three
 * and links them in its constructor; without those links the fakes would follow null pointers. A
 * test usually calls startUp() first, then changes answers or state and drives the Program.
 */
#pragma once
// A program wired to fakes: the window's boxes run the real toggle handlers, the
// subsystems' verbs are a recorder that answers as a test tells it.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/program.h"
#include "core/testing/fake_clock.h"
#include "core/testing/fake_display.h"
#include "core/testing/fake_event_pump.h"
#include "core/testing/fake_mount_port.h"
#include "core/testing/fake_world.h"

namespace orv {

class RecordingParts : public Subsystems {
 public:
  std::vector<std::string> calls;
  // The defaults describe a run in which nothing fails. A verb gives the same answer at each call
  // until the test changes its field.
  Status loadPathResult = Status::Ok();
  Status loadParamsResult = Status::Ok();
  Status openPortResult = Status::Ok();
  Status homeResult = Status::Ok();
  bool telescopeAnswers = true;
  int distance = 100;
  bool passStarted = false;
  PassStep passStep = PassStep::GoesOn;
  PassStart passStart = PassStart::Found;
  Status passArmable = Status::Ok();
  // Must be set before LoadParams or IdentifyMount is called, since both write through it
  // unchecked; ProgramFixture points it at its own state.
  TrackerState* state = nullptr;
  char identifiedAs = 'P';
  // Runs inside GrabFrame, after the log entry, so a test can move the clock or set a flag in the
  // middle of a cycle.
  std::function<void()> onGrab;
  std::function<void()> onIdentify;

  void AllocatePassTables() override { calls.push_back("AllocatePassTables"); }
  void ReleasePassTables() override { calls.push_back("ReleasePassTables"); }
  Status LoadPathFile() override {
    calls.push_back("LoadPathFile");
    return loadPathResult;
  }
  Status LoadParams() override {
    calls.push_back("LoadParams");
    // Takes the place of reading a file, and is written even when loadParamsResult is an error.
    // The pacing tests rely on the 15: their 15 * 20 cycles make 20 groups.
    state->TargetFps = 15;
    state->PixelsX = 320;
    state->PixelsY = 240;
    return loadParamsResult;
  }
  void CaptureSetup() override { calls.push_back("CaptureSetup"); }
  Status OpenMountPort() override {
    calls.push_back("OpenMountPort");
    return openPortResult;
  }
  void SetMountClock() override { calls.push_back("SetMountClock"); }
  void IdentifyMount() override {
    calls.push_back("IdentifyMount");
    state->MountType = identifiedAs;
    // Comes after MountType is written, so the hook sees the new type and may replace it.
    if (onIdentify) onIdentify();
  }
  void ReadLatitude() override { calls.push_back("ReadLatitude"); }
  bool WaitForTelescope() override {
    calls.push_back("WaitForTelescope");
    return telescopeAnswers;
  }
  void SetFocuserSlow() override { calls.push_back("SetFocuserSlow"); }
  void SendQuitCommands() override { calls.push_back("SendQuitCommands"); }
  void DisconnectCamera() override { calls.push_back("DisconnectCamera"); }
  void GrabFrame() override {
    calls.push_back("GrabFrame");
    if (onGrab) onGrab();
  }
  void AnalyseFrame() override { calls.push_back("AnalyseFrame"); }
  Status SetHomeTarget() override {
    calls.push_back("SetHomeTarget");
    return homeResult;
  }
  int DistanceToTarget() override {
    calls.push_back("DistanceToTarget");
    return distance;
  }
  void SendGoto() override { calls.push_back("SendGoto"); }
  void RequestTelescopePosition() override { calls.push_back("RequestTelescopePosition"); }
  void ReadPositionReplies() override { calls.push_back("ReadPositionReplies"); }
  Status CheckPassToArm() override {
    calls.push_back("CheckPassToArm");
    return passArmable;
  }
  PassStart FindPassStart() override {
    calls.push_back("FindPassStart");
    return passStart;
  }
  bool PassStarted() override {
    calls.push_back("PassStarted");
    return passStarted;
  }
  PassStep TrackPassStep() override {
    calls.push_back("TrackPassStep");
    return passStep;
  }
  // Leaves no entry, so a test that compares the log will not notice this call.
  void MaintainLink() override {}
  void StopMotion() override { calls.push_back("StopMotion"); }
  // Counted apart from `calls`, whose order the start-up and cycle tests check.
  Status SaveLead() override {
    ++leadSaves;
    return Status::Ok();
  }
  int leadSaves = 0;
  void RecordFrame() override { ++framesRecorded; }
  int framesRecorded = 0;

  // Matches whole entries logged since the last clear; a radio choice has to be asked for with its
  // number, as in "RadioGroup1Click 2".
  bool called(const std::string& name) const {
    for (const auto& c : calls)
      if (c == name) return true;
    return false;
  }
};

// Boxes that behave as the window's do: a real change runs the handler. The radio group's
// choice is noted in the recorder's log, in its order among the verbs.
class FakeControls : public WindowControls {
 public:
  Program* program = nullptr;
  RecordingParts* parts = nullptr;
  std::map<Control, bool> boxes;
  int radio = -1;

  void setChecked(Control box, bool checked) override {
    if (boxes[box] == checked) return;
    // Stored before the handler runs, so a handler that reads this box sees the new value, and one
    // that sets it to that value again stops at the check above instead of recursing.
    boxes[box] = checked;
    switch (box) {
      case Control::Stopper:
        program->StopperClick();
        break;
      case Control::Auto:
        program->AutoClick();
        break;
      case Control::Homer:
        program->HomerClick();
        break;
      case Control::tracker:
        program->trackerClick();
        break;
      default:
        break;
    }
  }
  bool isChecked(Control box) const override {
    auto it = boxes.find(box);
    return it != boxes.end() && it->second;
  }
  void selectRadioItem(int item) override {
    // With radio starting at -1, the first choice of item 0 counts as a change and is logged;
    // choosing it again is not.
    if (item == radio) return;
    radio = item;
    parts->calls.push_back("RadioGroup1Click " + std::to_string(item));
  }
  int radioItem() const override { return radio; }
};

struct ProgramFixture : FakeWorld {
  RecordingParts parts;
  FakeControls controls;
  // Declared after parts and controls because it is built from references to them; ctx comes from
  // the FakeWorld base, which is built earlier still.
  Program program{ctx, controls, parts};

  ProgramFixture() {
    // These links are made after the Program has been constructed, so its constructor runs while
    // they are still null.
    parts.state = &state;
    controls.program = &program;
    controls.parts = &parts;
  }

  // Start-up against a mount that answers, then a clean call log.
  void startUp() {
    program.FormCreate();
    // Drops the verbs of start-up, so a test sees only what it causes itself. The counters
    // leadSaves and framesRecorded are not reset here.
    parts.calls.clear();
  }
  // An operator's click on a check box: it flips the box.
  void click(Control box) { controls.setChecked(box, !controls.isChecked(box)); }
};

}  // namespace orv
