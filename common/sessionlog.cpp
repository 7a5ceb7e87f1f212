/*
 * Builds a session's tracking-log entry and appends it to the shared log. sessionStartText gives
 * the time and date that open the entry. composeSessionEntry adds the session times formatted by
 * SessionTimeText. writeSessionEntry hands the finished text to Common's AppendSessionToLog,
 * retries with random pauses, and then asks the user whether to go on.
 */
#include "sessionlog.h"

#include "commonmodule.h"
#include "numbers.h"
#include "tracklog.h"

namespace vz {

QString sessionStartText(int hour, int minute, int day, int month, int year)
{
    static const char *const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    // Midnight and noon show as 12: hour 0 gives 12 am, and hour 13 gives 1 pm.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    // month is taken as 1 to 12. The two trailing spaces separate this text from the "Session
    // time" that follows it.
    return QStringLiteral("%1:%2 %3, %4 %5 %6.  ")
        .arg(hour12)
        .arg(minute, 2, 10, QChar(u'0'))
        .arg(hour < 12 ? QStringLiteral("am") : QStringLiteral("pm"))
        .arg(day)
        .arg(QString::fromLatin1(kMonths[(month - 1) % 12]))
        .arg(year);
}

SessionEntry composeSessionEntry(const ProgramTraits &traits, const QString &startText, float start, float end)
{
    SessionEntry e;
    // The start line always uses SessionTimeText form 1, while the program line uses the program's
    // own minutesForm.
    e.startLine = startText + QStringLiteral("Session time: ") + SessionTimeText(start, end, 1) + u'.';
    QString minutes = SessionTimeText(start, end, int16_t(traits.minutesForm));
    // The padding depends on the number at the start of the minutes text: 5 gets two spaces, 42
    // gets one, and 120 gets none.
    const double value = leadingNumber(minutes.toLatin1());
    if (value < 9)
        minutes += u' ';
    if (value < 99)
        minutes += u' ';
    // leftJustified pads a short label but does not cut one longer than 46 characters.
    e.activityLine = traits.logLabel.leftJustified(46, u' ') + minutes + QStringLiteral("\r\n");
    return e;
}

bool writeSessionEntry(Common &common, const QString &entry)
{
    Seams &seams = common.seams();
    for (;;) {
        for (int attempt = 0; attempt < 6; ++attempt) {
            // The guard lives for one attempt, so the hourglass shows through the write and the
            // pause after it.
            BusyPointer busy(seams);
            // A result of -1 counts as written; any other value leads to a pause and another try.
            if (common.AppendSessionToLog(entry, common.UserName()) == -1)
                return true;
            // Another program may be writing its own entry: wait a little,
            // a different little each time, before trying again.
            const float noted = seams.clock();
            for (;;) {
                const float t = seams.clock();
                // Each pause lasts 0.3 s plus a random part of up to 1 s. A clock reading below
                // the program's startupGuard also ends the pause.
                if (t > noted + 0.3f + seams.random() || t < common.traits().startupGuard)
                    break;
                seams.idle();
            }
        }
        const MessageAnswer again = seams.message(
            MessageIcon::Warning, QStringLiteral("Can't write to log"),
            QStringLiteral("It was not possible to update the tracking log file with details of this session.")
                + common.CrLf + common.CrLf + QStringLiteral("Do you want to try again?"),
            MessageButtons::YesNo);
        // Any answer but Yes gives up and returns false; Yes starts another six attempts.
        if (again != MessageAnswer::Yes)
            return false;
    }
}

} // namespace vz
