#pragma once
// The satellite path file: six header lines (the second names the pass), then one record
// a line. A record line's first nine characters are skipped; from the tenth on it holds
// the fields time|azimuth|altitude|RA|Dec.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/context.h"
#include "core/status_result.h"

namespace orv {

// Reads ctx.options.pathFile into the pass tables, with the record times shifted by
// TimeZone hours. Shows the pass name on ObjName and "Satlog file found" on the status
// line. A file that cannot be opened shows "NO DATA FILE, CAN'T TRACK SATELLITE" on
// ObjName, sets NoPathFile and leaves the tables and counts alone; the returned error
// names the file. A record whose time field is not a time of day ends the load there: the
// records before it stay loaded, and the returned error, also shown on the status line,
// names the line and quotes the text. Only a regular file is read, and only so far: past
// the tables' capacity, or past a size far beyond any pass, reading stops and the status
// line says so. Lines end with CR LF, LF or a lone CR.
Status LoadPathFile(Context& ctx);

// The same once the file's text is in memory; `cutShort` says that the file went on past
// the end of `text`.
Status LoadPathText(Context& ctx, std::string_view text, bool cutShort);

// Parses PathLine into record PassIndex of the tables and counts it. Nothing is stored
// when the time field is not a time of day; the error quotes the field.
Status ParsePathRecord(TrackerState& state);

// Copies the field of `line` that starts at the 1-based `position` into `field`, up to the
// next `separator` or the end of the line, and moves `position` past the separator. A
// field that starts beyond the end of the line is empty; the position still moves on.
void NextField(const std::string& line, char separator, std::string& field, std::size_t& position);

}  // namespace orv
