#include "csvexport.h"

using namespace Qt::StringLiterals;

namespace vz {
namespace {

QString field(QString text)
{
    // A spreadsheet runs a cell that starts with these as a formula.
    if (!text.isEmpty() && QStringView(u"=+-@").contains(text.front()))
        text.prepend(u'\'');
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')
        || text.startsWith(u' ') || text.endsWith(u' ')) {
        text.replace(u"\""_s, u"\"\""_s);
        text = u'"' + text + u'"';
    }
    return text;
}

QByteArray row(const QStringList &fields)
{
    QStringList out;
    for (const QString &f : fields)
        out << field(f);
    return out.join(u',').toUtf8() + "\r\n";
}

} // namespace

QByteArray sessionsCsv(const ClassLog &log, const std::optional<Period> &period)
{
    QByteArray csv = row({u"Child"_s, u"Date"_s, u"Start"_s, u"Program"_s, u"Minutes"_s, u"Log line"_s});
    for (const LoggedSession &s : log.sessions) {
        if (period && !period->contains(s.start.date()))
            continue;
        const QString date = s.start.date().toString(u"yyyy-MM-dd"_s);
        const QString time = s.start.time().toString(u"HH:mm"_s);
        if (s.programs.empty())
            csv += row({s.child, date, time, QString(), QString::number(s.minutes), QString()});
        for (const ProgramMinutes &p : s.programs)
            csv += row({s.child, date, time, p.program, QString::number(p.minutes), QString()});
    }
    for (const UnreadLine &line : log.unread)
        csv += row({line.child, QString(), QString(), QString(), QString(), line.text});
    return csv;
}

} // namespace vz
