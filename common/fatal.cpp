/*
 * Builds the title and text of a fatal-error message from one table that ties each Fatal kind to
 * its name, its sentence and the advice that follows. Lookup by kind indexes the table directly.
 * Lookup by name scans the table, and a name it does not find gets a plain message that shows the
 * name as given.
 */
#include "fatal.h"

#include "files.h"

#include <array>

namespace vz {
namespace {

enum class Then { Reinstall, DeleteIt, Quit };

// Every fatal error, its name and its words, in one place.
struct FatalEntry {
    Fatal kind;
    const char *name;
    const char *says;
    Then then;
};
// The entries are in the order of the Fatal enumerators, because fatalMessage indexes the array by
// size_t(kind).
constexpr std::array<FatalEntry, 5> kFatals{{
    {Fatal::SettingLoad, "settingload", "The settings file is missing, corrupt or unavailable:", Then::Reinstall},
    {Fatal::File, "file", "This file is missing or unavailable:", Then::Reinstall},
    {Fatal::BadFile, "badfile", "This data file is corrupt (bad header information):", Then::DeleteIt},
    {Fatal::BadFrame, "badframe", "This data file is corrupt (bad frame header):", Then::DeleteIt},
    {Fatal::BadStart, "badstart", "Unable to open a suitable story.", Then::Quit},
}};

} // namespace

MessageText fatalMessage(Fatal kind, const QString &text, const QString &programTitle, const QString &dataDir)
{
    // CRLF line ends; two of them make the blank line between paragraphs.
    const QString crlf = QStringLiteral("\r\n");
    const QString para = crlf + crlf;
    const FatalEntry &entry = kFatals[size_t(kind)];
    const QString says = QString::fromLatin1(entry.says);
    switch (entry.then) {
    case Then::Reinstall:
        return {programTitle, QStringLiteral("Fatal error.") + para + says + para + nativePath(text) + para
                                  + QStringLiteral("If necessary, re-install the software.")};
    case Then::DeleteIt:
        return {programTitle, QStringLiteral("Fatal error.") + para + says + para + nativePath(text) + para
                                  + QStringLiteral("Delete it, and then if necessary re-install the software.")};
    // A failed start names no file: text is not used, and the data directory's DATA folder is
    // shown instead, under a title of its own.
    case Then::Quit:
        return {QStringLiteral("Unable to start"),
                QStringLiteral("Fatal error.  ") + says + para + QStringLiteral("Please ensure that the directory")
                    + crlf + nativePath(dataDir + QStringLiteral("\\DATA")) + crlf
                    + QStringLiteral("contains a data file for one of the blue level stories (33 to 48).") + para
                    + QStringLiteral("This software will now quit.")};
    }
    return {};
}

MessageText fatalMessage(const QString &kindName, const QString &text, const QString &programTitle,
                         const QString &dataDir)
{
    for (const FatalEntry &entry : kFatals)
        if (kindName == QLatin1StringView(entry.name))
            return fatalMessage(entry.kind, text, programTitle, dataDir);
    // An unknown name such as "disk" gives "Fatal error.", then "Error type: disk", then text,
    // each a paragraph apart, under the program title.
    const QString para = QStringLiteral("\r\n\r\n");
    return {programTitle,
            QStringLiteral("Fatal error.") + para + QStringLiteral("Error type: ") + kindName + para + text};
}

} // namespace vz
