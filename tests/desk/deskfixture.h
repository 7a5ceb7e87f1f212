#pragma once

#include "installation.h"
#include "program.h"
#include "sessionlog.h"
#include "settings.h"
#include "testseams.h"
#include "tracklog.h"

#include <QDate>

#include <functional>

namespace vz::test {

// A log written as the games write it: each entry composed by the games'
// own functions and put in its child's section by the games' insert.
struct LogWriter {
    QByteArray text;

    // minutes of reading in Blendwise (b) or Sentences (s), from h:m on day.
    LogWriter &session(const QByteArray &child, const QDate &day, int hour, int minute, char program, int minutes)
    {
        const ProgramTraits &traits = program == 'b' ? ProgramTraits::bram() : ProgramTraits::tula();
        const QString start = sessionStartText(hour, minute, day.day(), day.month(), day.year());
        const SessionEntry e = composeSessionEntry(traits, start, 36000.0f, 36000.0f + float(minutes) * 60.0f);
        text = insertLogEntry(text, (e.startLine + u"\r\n"_s + e.activityLine).toLatin1(), child);
        return *this;
    }
    LogWriter &line(const QByteArray &child, const QByteArray &line)
    {
        // Another program of the family writes a line of its own.
        text = insertLogEntry(text, line, child);
        return *this;
    }
};

// The class of the reading-time tests: Friday 20 March 2026, three school
// weeks from Monday 2 March. Cat left the class; Dan has not read yet.
inline QDate fixtureToday()
{
    return QDate(2026, 3, 20);
}

inline QByteArray fixtureLog()
{
    return LogWriter()
        .session("Ann", QDate(2026, 3, 2), 10, 5, 'b', 12)
        .session("Bob", QDate(2026, 3, 3), 11, 0, 's', 15)
        .session("Ann", QDate(2026, 3, 4), 13, 30, 's', 8)
        .session("Ann", QDate(2026, 3, 10), 9, 0, 'b', 20)
        .session("Cat", QDate(2026, 3, 11), 9, 30, 'b', 9)
        .line("Ann", "Certificate printed for Ann")
        .session("Ann", QDate(2026, 3, 19), 14, 0, 's', 5)
        .session("Bob", QDate(2026, 3, 20), 10, 0, 'b', 30)
        .text;
}

inline QStringList fixtureClass()
{
    return {u"Ann"_s, u"Bob"_s, u"Dan"_s, u"Teacher"_s};
}

// A class folder made the way vzadmin makes one.
struct ClassFolder : Scratch {
    GlobalSettings global = [] {
        GlobalSettings g;
        g.TeacherPassword = *scrambleText(QString(), 8);
        g.TrackingOn = 1;
        return g;
    }();
    UserSettings teacher;
    QStringList users = fixtureClass();
    QByteArray logText = fixtureLog();

    void write()
    {
        Scratch::write(prog(u"GLOBSET.VZ"_s), encodeGlobalSettings(global));
        Scratch::write(prog(u"TEACHER.VZ"_s), encodeUserSettings(teacher));
        Scratch::write(prog(u"USERS.VZ"_s), encodeUserList(users));
        Scratch::write(prog(u"LOG.VZ"_s), encodeLog(logText));
    }
    QByteArray file(const QString &name) const { return read(prog(name)); }
    QByteArray logOnDisk() const { return *decodeLog(file(u"LOG.VZ"_s)); }
};

// The lock's waits on a clock that only the waits move: no test waits for
// real, and onPause sees each wait.
struct ScriptedWaiter : LockWaiter {
    qint64 now = 0;
    int pauses = 0;
    std::function<void()> onPause;
    qint64 elapsedMs() override { return now; }
    void pause(int ms) override
    {
        now += ms;
        ++pauses;
        if (onPause)
            onPause();
    }
    double random() override { return 0.5; }
};

} // namespace vz::test
