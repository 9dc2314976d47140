#pragma once
// The verbs of the other subsystems that start-up and the frame cycle call, with their
// outcomes. The program links the real ones (LinkedParts); the tests put a recorder here so
// the mode machine and the start-up order can be checked on their own. What the operator's
// controls run is not here: the control table binds each control to its routine.

#include "core/status_result.h"
#include "pass/pass_tracker.h"

namespace orv {

class Subsystems {
 public:
  virtual ~Subsystems() = default;

  // Start-up and the way out
  virtual void AllocatePassTables() = 0;
  virtual void ReleasePassTables() = 0;
  virtual Status LoadPathFile() = 0;
  virtual Status LoadParams() = 0;
  virtual void CaptureSetup() = 0;
  virtual Status OpenMountPort() = 0;
  virtual void SetMountClock() = 0;
  virtual void IdentifyMount() = 0;
  virtual void ReadLatitude() = 0;
  virtual bool WaitForTelescope() = 0;  // false: the mount gave no position; start-up gives up
  virtual void SetFocuserSlow() = 0;
  virtual void SendQuitCommands() = 0;
  virtual void DisconnectCamera() = 0;

  // The frame cycle
  virtual void GrabFrame() = 0;
  virtual void AnalyseFrame() = 0;
  virtual Status SetHomeTarget() = 0;
  virtual int DistanceToTarget() = 0;  // arc-minutes; 0 or less on arrival
  virtual void SendGoto() = 0;
  virtual void RequestTelescopePosition() = 0;
  virtual void ReadPositionReplies() = 0;
  virtual Status CheckPassToArm() = 0;  // the reason when the loaded pass cannot be armed now
  virtual PassStart FindPassStart() = 0;
  virtual bool PassStarted() = 0;
  virtual PassStep TrackPassStep() = 0;
  virtual void MaintainLink() = 0;
  virtual void StopMotion() = 0;   // a Stop that ends a slew: the focuser and all motion
  virtual Status SaveLead() = 0;   // keeps the lead for the next run
  virtual void RecordFrame() = 0;  // the telemetry line of a tracked frame, when asked for
};

}  // namespace orv
