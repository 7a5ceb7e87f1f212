/*
 * Turns requests and answers of the missing-data and password windows into the text or number that
 * the family's programs pass to each other, with one overload for each kind of value.
 */
#include "requests.h"

namespace vz {

QString messageChannelText(const NoDataRequest &request)
{
    switch (request.kind) {
    case NoDataRequest::Kind::StartUpGreen: return QStringLiteral("STARTUPGREEN");
    case NoDataRequest::Kind::ConfirmFolder: return QStringLiteral("AGAIN");
    // A missing file's request is the file's own name, with nothing added.
    case NoDataRequest::Kind::MissingFile: return request.file;
    }
    return {};
}

QString messageChannelText(NoDataAnswer answer)
{
    switch (answer) {
    case NoDataAnswer::TryAgain: return QStringLiteral("AGAIN");
    case NoDataAnswer::Keep: return QStringLiteral("YES");
    case NoDataAnswer::ThisTimeOnly: return QStringLiteral("no");
    // Quit writes an empty text, as does any value that matches none of the cases.
    case NoDataAnswer::Quit: return {};
    }
    return {};
}

QString messageChannelText(const StoryRange &range)
{
    // Both ends are padded to two digits: the green stories 49 to 64 give RESTRICT49:64, and a
    // range of 5 to 9 gives RESTRICT05:09.
    return QStringLiteral("RESTRICT%1:%2").arg(range.lowest, 2, 10, QChar(u'0')).arg(range.highest, 2, 10, QChar(u'0'));
}

int16_t passwordResult(PasswordAnswer answer)
{
    switch (answer) {
    case PasswordAnswer::Right: return -1;
    case PasswordAnswer::Wrong: return 0;
    case PasswordAnswer::Cancelled: return 2;
    }
    return 0;
}

} // namespace vz
