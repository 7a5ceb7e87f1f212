#pragma once

#include <QString>

namespace vz {

struct MessageText {
    QString title;
    QString text;
};

// The message of a fatal error of the given kind. text is the full path of
// the file concerned (empty for "badstart").
MessageText fatalMessage(const QString &kind, const QString &text, const QString &programTitle, const QString &dataDir);

} // namespace vz
