#pragma once

#include <QString>

namespace vz {

// Joins a directory and a file name with one backslash. Leading backslashes
// are removed from the caller's name.
QString JoinPath(const QString &dir, QString &name);
QString JoinPath(const QString &dir, const QString &name);

// The file stem (at most 8 characters) of a user name or spoken word: its
// letters upper-cased; long stems end in two digits of the letter-code sum.
QString NameToStem(const QString &name, int16_t sayAasAY);

// True when a relative name stays inside the folder it is joined to: no
// absolute start, no drive, no ".." component, no control characters.
bool staysInside(const QString &relativeName);

// True when a name is one plain file name (no separators at all) that stays
// inside its folder.
bool isPlainFileName(const QString &name);

} // namespace vz
