#pragma once

#include <QString>

namespace vz {

// The conditions a program cannot go on after.
enum class Fatal {
    SettingLoad, // a settings file missing, empty or unreadable
    File,        // a file missing or unavailable
    BadFile,     // a story data file with a bad header
    BadFrame,    // a story data file with a bad page
    BadStart,    // no story the program can open
};

struct MessageText {
    QString title;
    QString text;
};

// The message of a fatal error. text is the full path of the file concerned
// (empty for BadStart).
MessageText fatalMessage(Fatal kind, const QString &text, const QString &programTitle, const QString &dataDir);
// The same by the kind's name ("settingload", "file", "badfile", "badframe",
// "badstart"); a name it does not know is told as it is.
MessageText fatalMessage(const QString &kindName, const QString &text, const QString &programTitle,
                         const QString &dataDir);

} // namespace vz
