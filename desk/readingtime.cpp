/*
 * Builds the reading report from a parsed class log. Each session inside the period is added to
 * its child's entry in a map sorted by name, and split both by program and by week, with weeks
 * starting on Monday. The entries are then moved out of the map into rows, in a set order:
 * class-list names first, then other names in the order of the log's sections, then anything left
 * over.
 */
#include "readingtime.h"

#include "program.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vz {

QDate weekStart(const QDate &day)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday steps back 2 days and a
    // Sunday steps back 6, both landing on the Monday before.
    return day.addDays(1 - day.dayOfWeek());
}

QString longDate(const QDate &day)
{
    // The log's own words, whatever the PC's language.
    return QLocale(QLocale::English, QLocale::UnitedKingdom).toString(day, u"d MMMM yyyy"_s);
}

const ChildReading *ReadingReport::child(const QString &name) const
{
    for (const ChildReading &c : children)
        if (c.child == name)
            return &c;
    return nullptr;
}

int ReadingReport::weekTotal(size_t week) const
{
    int total = 0;
    // A week beyond a child's vector counts as zero instead of being read out of range.
    for (const ChildReading &c : children)
        total += week < c.weekMinutes.size() ? c.weekMinutes[week] : 0;
    return total;
}

ReadingReport readingReport(const ClassLog &log, const QStringList &classList, const Period &period)
{
    ReadingReport report;
    report.period = period;
    // There is one Monday for each week the period touches. For example, Wednesday 4th to Tuesday
    // 17th gives the Mondays 2nd, 9th and 16th. An invalid start date gives no weeks at all.
    for (QDate w = weekStart(period.from); period.from.isValid() && w <= period.to; w = w.addDays(7))
        report.weeks.push_back(w);
    report.programs = QStringList{ProgramTraits::bram().logLabel.trimmed(), ProgramTraits::tula().logLabel.trimmed()};

    std::map<QString, ChildReading> byName;
    for (const LoggedSession &s : log.sessions) {
        if (!period.contains(s.start.date()))
            continue;
        ChildReading &c = byName[s.child];
        ++c.sessions;
        c.minutes += s.minutes;
        // A session with no program breakdown files its minutes under the empty label.
        if (s.programs.empty())
            c.programMinutes[QString()] += s.minutes;
        for (const ProgramMinutes &p : s.programs) {
            c.programMinutes[p.program] += p.minutes;
            if (!report.programs.contains(p.program))
                report.programs << p.program;
        }
        if (c.weekMinutes.empty())
            c.weekMinutes.assign(report.weeks.size(), 0);
        // The week index counts whole weeks from the first Monday. With weeks starting on the 2nd,
        // a session on the 10th is 8 days in, so 8 / 7 gives week 1.
        const qint64 week = report.weeks.empty() ? -1 : report.weeks.front().daysTo(s.start.date()) / 7;
        if (week >= 0 && week < qint64(c.weekMinutes.size()))
            c.weekMinutes[size_t(week)] += s.minutes;
        c.sessionList.push_back(s);
    }
    for (const UnreadLine &line : log.unread) {
        // An unread line that names a child also gives that child a row, even when the child has
        // no sessions.
        if (line.child.isEmpty())
            report.unread << line.text;
        else
            byName[line.child].unread << line.text;
    }
    // The empty label becomes the last column only when some child has minutes that belong to no
    // program.
    if (std::any_of(byName.begin(), byName.end(), [](const auto &c) { return c.second.programMinutes.count({}); }))
        report.programs << QString();

    const auto take = [&](const QString &name, bool onList) {
        // A name that is absent from the map, or was already taken, gets a row with zero counts.
        ChildReading c = byName.count(name) ? byName[name] : ChildReading();
        byName.erase(name);
        c.child = name;
        c.onClassList = onList;
        c.weekMinutes.resize(report.weeks.size(), 0);
        report.minutes += c.minutes;
        report.sessions += c.sessions;
        report.children.push_back(std::move(c));
    };
    for (const QString &name : classList) {
        const bool reads = byName.count(name) && (byName[name].sessions > 0 || !byName[name].unread.isEmpty());
        // Every class-list name gets a row, except a name matching Teacher in any case, which
        // needs sessions or unread lines to be included.
        if (name.compare(u"Teacher"_s, Qt::CaseInsensitive) != 0 || reads)
            take(name, true);
    }
    // Children no longer on the list, in the order their sections appear.
    for (const QString &name : log.children())
        if (byName.count(name) && (byName[name].sessions > 0 || !byName[name].unread.isEmpty()))
            take(name, false);
    // Whatever remains is a name that log.children() does not return; these come last, in
    // alphabetical order because the map is sorted.
    while (!byName.empty())
        take(byName.begin()->first, false);
    return report;
}

Period wholeLog(const ClassLog &log, const QDate &today)
{
    // Both ends start at today, so an empty log gives a one-day period, and a session dated after
    // today pushes the end past it.
    QDate first = today;
    for (const LoggedSession &s : log.sessions)
        first = std::min(first, s.start.date());
    QDate last = today;
    for (const LoggedSession &s : log.sessions)
        last = std::max(last, s.start.date());
    return {first, last};
}

} // namespace vz
