#pragma once

#include "logbook.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace vz {

// The days a report covers, both ends included.
struct Period {
    QDate from;
    QDate to;
    bool contains(const QDate &day) const { return day >= from && day <= to; }
};

// The Monday that starts a day's school week.
QDate weekStart(const QDate &day);
// Long dates as the sheets and the desk write them: "2 March 2026".
QString longDate(const QDate &day);

// One child's reading in a period.
struct ChildReading {
    QString child;
    bool onClassList = false;
    int sessions = 0;
    int minutes = 0;
    std::map<QString, int> programMinutes; // by program label
    std::vector<int> weekMinutes;          // one for each week of the report
    std::vector<LoggedSession> sessionList;
    QStringList unread; // lines of the child's section the desk could not read
};

struct ReadingReport {
    Period period;
    QStringList programs;     // the columns: the two games, then any other program found
    std::vector<QDate> weeks; // the Mondays of the period's weeks
    std::vector<ChildReading> children;
    QStringList unread; // lines outside every child's section
    int minutes = 0;
    int sessions = 0;

    const ChildReading *child(const QString &name) const;
    int weekTotal(size_t week) const;
};

// The reading of every child in a period: the children of the class list
// (the teacher only when they read), then every other name with sessions.
ReadingReport readingReport(const ClassLog &log, const QStringList &classList, const Period &period);

// The whole span of a log's sessions up to today.
Period wholeLog(const ClassLog &log, const QDate &today);

} // namespace vz
