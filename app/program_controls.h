#pragma once
// The program's control table: every control of the window and the routine it runs.

#include "app/camera_slot.h"
#include "app/control_table.h"
#include "app/program.h"
#include "core/context.h"

class QWidget;

namespace orv {

// `window` is the parent of the camera's dialogs.
ControlTable ProgramControls(Program& program, Context& ctx, CameraSlot& camera, QWidget* window);

}  // namespace orv
