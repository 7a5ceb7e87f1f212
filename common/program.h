#pragma once

#include <QString>

namespace vz {

// What differs between the two programs that share the common module.
struct ProgramTraits {
    QString title;       // message boxes and the frame caption
    QString frameName;   // object name of the frame window
    int slot;            // this program's ProgramSlot in the user settings
    float startupGuard;  // the clock waits of start-up and shut-down end below this
    float findFileGuard; // the wait between tries of FindFile ends below this
    bool rhymesRetry;    // FindFile also tries "WDS" for "RHYMES"
    QString logLabel;    // the program line of a log entry, before padding
    int minutesForm;     // 1: "minutes", otherwise "mins"

    static const ProgramTraits &bram();
    static const ProgramTraits &tula();
};

} // namespace vz
