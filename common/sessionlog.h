#pragma once

#include "program.h"

#include <QString>

namespace vz {

class Common;

// "h:nn am/pm, d mmmm yyyy.  " for the start of a session.
QString sessionStartText(int hour, int minute, int day, int month, int year);

// The two lines of a session's log entry. The program line pads the
// program's label to 46 characters so that the minutes of every program of
// the family start in column 47, then pads small numbers of minutes.
struct SessionEntry {
    QString startLine;    // SessionStartText + "Session time: " + minutes + "."
    QString activityLine; // label, padding, minutes, padding, CrLf
};
SessionEntry composeSessionEntry(const ProgramTraits &traits, const QString &startText, float start, float end);

// Appends the entry for UserName, trying six times with a random back-off
// and then asking whether to try again. Returns true once it was written.
bool writeSessionEntry(Common &common, const QString &entry);

} // namespace vz
