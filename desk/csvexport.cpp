/*
 * Builds the log's CSV in one pass: a header row, then rows from csvRow for each session kept by
 * the period, then one row for each line the desk could not read.
 */
#include "csvexport.h"

#include "csv.h"

using namespace Qt::StringLiterals;

namespace vz {

QByteArray sessionsCsv(const ClassLog &log, const std::optional<Period> &period)
{
    QByteArray csv = csvRow({u"Child"_s, u"Date"_s, u"Start"_s, u"Program"_s, u"Minutes"_s, u"Log line"_s});
    for (const LoggedSession &s : log.sessions) {
        if (period && !period->contains(s.start.date()))
            continue;
        const QString date = s.start.date().toString(u"yyyy-MM-dd"_s);
        const QString time = s.start.time().toString(u"HH:mm"_s);
        // A session without programs still yields one row, carrying its own minutes and an empty
        // program, so it is not dropped.
        if (s.programs.empty())
            csv += csvRow({s.child, date, time, QString(), QString::number(s.minutes), QString()});
        for (const ProgramMinutes &p : s.programs)
            csv += csvRow({s.child, date, time, p.program, QString::number(p.minutes), QString()});
    }
    for (const UnreadLine &line : log.unread)
        csv += csvRow({line.child, QString(), QString(), QString(), QString(), line.text});
    return csv;
}

} // namespace vz
