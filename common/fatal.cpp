#include "fatal.h"

#include "files.h"

namespace vz {

MessageText fatalMessage(const QString &kind, const QString &text, const QString &programTitle, const QString &dataDir)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString para = crlf + crlf;
    const QString path = nativePath(text);
    const QString reinstall = para + QStringLiteral("If necessary, re-install the software.");
    const QString deleteIt = para + QStringLiteral("Delete it, and then if necessary re-install the software.");
    const QString head = QStringLiteral("Fatal error.") + para;
    if (kind == u"settingload")
        return {programTitle, head + QStringLiteral("The settings file is missing, corrupt or unavailable:") + para
                                  + path + reinstall};
    if (kind == u"file")
        return {programTitle, head + QStringLiteral("This file is missing or unavailable:") + para + path + reinstall};
    if (kind == u"badfile")
        return {programTitle,
                head + QStringLiteral("This data file is corrupt (bad header information):") + para + path + deleteIt};
    if (kind == u"badframe")
        return {programTitle,
                head + QStringLiteral("This data file is corrupt (bad frame header):") + para + path + deleteIt};
    if (kind == u"badstart")
        return {QStringLiteral("Unable to start"),
                QStringLiteral("Fatal error.  Unable to open a suitable story.") + para
                    + QStringLiteral("Please ensure that the directory") + crlf
                    + nativePath(dataDir + QStringLiteral("\\DATA")) + crlf
                    + QStringLiteral("contains a data file for one of the blue level stories (33 to 48).") + para
                    + QStringLiteral("This software will now quit.")};
    return {programTitle, head + QStringLiteral("Error type: ") + kind + para + text};
}

} // namespace vz
