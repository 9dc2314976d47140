/*
 * Builds the table that ties each control and gesture to a routine. Three small helpers make the
 * common rows, for clicks, toggles and held buttons; rows that need the gesture's item or key, or
 * a gesture of another kind, are written out. The closures keep references to the program, the
 * context and the camera slot, so all three must outlive the table.
 */
#include "app/program_controls.h"

#include "app/camera_dialogs/camera_dialogs.h"
#include "config/focal_slider.h"
#include "config/param_editor.h"
#include "mount/manual_controls.h"
#include "video/boresight.h"
#include "video/star_search.h"
#include "video/still_object.h"

namespace orv {
namespace {

using Input = const ControlInput&;
using Handler = void (*)(Context&);

ControlRow Clicked(Control control, std::function<void()> routine) {
  // The routine is moved into the closure, which therefore stays valid after the helper returns;
  // the input is dropped.
  return {control, Gesture::Click, [routine = std::move(routine)](Input) { routine(); }};
}

ControlRow Toggled(Control control, std::function<void()> routine) {
  return {control, Gesture::Toggle, [routine = std::move(routine)](Input) { routine(); }};
}

// One row serves both ends of the gesture: with GoNorth and StopNorth, pressed = true runs the
// first and pressed = false the second.
ControlRow Held(Control control, Context& ctx, Handler press, Handler release) {
  return {control, Gesture::PressAndRelease,
          [&ctx, press, release](Input in) { (in.pressed ? press : release)(ctx); }};
}

}  // namespace

ControlTable ProgramControls(Program& program, Context& ctx, CameraSlot& camera, QWidget* window) {
  // Adapts a routine that takes the context to the argument-free form Clicked expects. The
  // function pointer is copied, as the parameter is gone by the time of the click.
  auto run = [&ctx](Handler handler) { return [&ctx, handler] { handler(ctx); }; };
  ControlTable table;
  table.rows = {
      // The operator toggles of the control core
      Toggled(Control::Stopper, [&program] { program.StopperClick(); }),
      Toggled(Control::Auto, [&program] { program.AutoClick(); }),
      Toggled(Control::Homer, [&program] { program.HomerClick(); }),
      Toggled(Control::tracker, [&program] { program.trackerClick(); }),
      Clicked(Control::Pulsed, [&program] { program.PulsedClick(); }),
      Clicked(Control::ObjName, [&program] { program.loadfile(); }),
      Clicked(Control::Step, [&program] { program.StepClick(); }),

      // The mount's hand controls
      {Control::RadioGroup1, Gesture::Choose, [&ctx](Input in) { RadioGroup1Click(ctx, in.item); }},
      Held(Control::Button1, ctx, GoNorth, StopNorth),
      Held(Control::Button2, ctx, GoWest, StopWest),
      Held(Control::Button3, ctx, GoSouth, StopSouth),
      Held(Control::Button4, ctx, GoEast, StopEast),
      Held(Control::FocusIn, ctx, StartFocIn, StopFocIn),
      Held(Control::FocusOut, ctx, StartFocOut, StopFocOut),
      {Control::PickStar, Gesture::Key,
       [&ctx, &program](Input in) {
         // SeekStar gets every key, but only the answer Slewing moves the mode machine to
         // StarGoto; any other answer leaves the mode as it was.
         if (SeekStar(ctx, in.key) == StarGoto::Slewing) program.StarGotoStarted();
       }},
      Clicked(Control::Sync, run(SyncClick)),

      // The boresight
      Clicked(Control::BoreUp, run(BoreUpClick)),
      Clicked(Control::Boresight, run(BoresightClick)),
      Clicked(Control::BoreDown, run(BoreDownClick)),
      Clicked(Control::BoreLeft, run(BoreLeftClick)),
      Clicked(Control::BoreRight, run(BoreRightClick)),
      Clicked(Control::zero, run(zeroClick)),

      // The camera's windows
      Clicked(Control::Format,
              [&camera, window] {
                // The camera is looked up at each click, not when the table is built, so the
                // dialog gets the one in the slot at that moment; with none there the click does
                // nothing. Display works the same way.
                if (FrameSource* source = camera.camera()) ShowFormatDialog(window, *source);
              }),
      Clicked(Control::Display,
              [&camera, window] {
                if (FrameSource* source = camera.camera()) ShowControlsDialog(window, *source);
              }),

      // The parameters
      Clicked(Control::Paramedit, run(BeginParamEdit)),
      // A failed save is already in the log, worded by the editor; the list stays open.
      Clicked(Control::ParamSave, [&ctx] { static_cast<void>(EndParamEdit(ctx)); }),
      {Control::TrackGain, Gesture::Slide, [&ctx](Input) { TrackGainChange(ctx); }},
  };
  // These three have no Control of their own, so they sit beside the rows. A click on the picture
  // passes its position on to PickObject.
  table.pictureClicked = [&ctx](int x, int y) { PickObject(ctx, x, y); };
  table.acquire = [&ctx] { Acquire(ctx); };
  table.windowClosed = [&program] { program.Cleanup(); };
  return table;
}

}  // namespace orv
