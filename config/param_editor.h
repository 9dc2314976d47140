#pragma once
// The parameter editor in the memo Memo1: Edit Params lists the parameters there, one a
// line, and Save Params applies the list, writes the file and closes the editor.

#include "core/context.h"
#include "core/status_result.h"

namespace orv {

// Opens the editor, in ModeIdle only. Opened again, it lists the values in force once
// more, over whatever was typed.
void BeginParamEdit(Context& ctx);

// Applies an open editor's list by line position, takes the new frame rate into the
// pacing at once and saves. A line that holds no number, or a value outside the range the
// program can work with, keeps the previous value; the status line and the log say which
// lines and why. When the file cannot be written, the values stay in force, the list
// stays in the memo and the editor stays open; the error is logged and returned. A closed
// editor only has its memo emptied.
Status EndParamEdit(Context& ctx);

}  // namespace orv
