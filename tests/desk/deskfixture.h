#pragma once

#include "installation.h"
#include "program.h"
#include "progressfile.h"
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

// A progress record as the games write it: clicks in Blendwise are "w:hot"
// (a word made), "n:zot" (no word), "x:pot" (a wrong choice) and the answer
// last; in Sentences "x:..." (a wrong ending) and the answer last.
inline QByteArray progressRecord(const QString &child, const QDateTime &when, const QString &program, int page,
                                 const QString &question, const QString &answer, const QStringList &offered,
                                 const QStringList &clicks, int seconds = 20)
{
    ProgressRecord r{when, child, program, u"49ship"_s, page, question, answer, offered, {}, seconds};
    for (const QString &c : clicks) {
        const QString kind = c.left(2);
        r.clicks.push_back({kind == u"w:"   ? ProgressClick::Kind::Word
                            : kind == u"n:" ? ProgressClick::Kind::NotAWord
                            : kind == u"x:" ? ProgressClick::Kind::WrongChoice
                                            : ProgressClick::Kind::Chosen,
                            c.mid(2)});
    }
    r.clicks.push_back({ProgressClick::Kind::Chosen, answer});
    return progressRow(r);
}

// The progress of the reading-time class, school year 2025-2026: seven
// questions, three right at the first try; the word ending "ot" made "zot"
// three times; "hot" was once confused with "pot"; "hat, said Meg." fooled
// Ann and Cat; a line another program wrote; two of Bob's records that a
// game could not write.
inline QByteArray fixtureProgress()
{
    const QString b = BlendwiseProgram, s = SentencesProgram;
    const QStringList hotStarts{u"h"_s, u"p"_s, u"d"_s, u"z"_s};
    const QStringList dockStarts{u"d"_s, u"r"_s, u"s"_s, u"v"_s};
    const QStringList endings{u"red bus."_s, u"hat, said Meg."_s, u"\"Look!\" said Sam."_s};
    const auto at = [](int day, int hour, int minute) { return QDateTime(QDate(2026, 3, day), QTime(hour, minute)); };
    return progressHeader()
           + progressRecord(u"Ann"_s, at(2, 10, 6), b, 2, u"ot"_s, u"hot"_s, hotStarts,
                            {u"w:hot"_s, u"n:zot"_s, u"w:hot"_s, u"w:pot"_s, u"w:dot"_s, u"x:pot"_s})
           + progressRecord(u"Ann"_s, at(2, 10, 7), b, 3, u"ock"_s, u"dock"_s, dockStarts,
                            {u"w:dock"_s, u"w:rock"_s, u"w:sock"_s})
           + progressRecord(u"Bob"_s, at(3, 11, 1), b, 2, u"ot"_s, u"hot"_s, hotStarts,
                            {u"n:zot"_s, u"n:zot"_s, u"w:hot"_s, u"w:pot"_s, u"w:dot"_s})
           + progressRecord(u"Ann"_s, at(4, 13, 31), s, 2, u"Sam had a big"_s, u"red bus."_s, endings,
                            {u"x:hat, said Meg."_s})
           + progressRecord(u"Bob"_s, at(3, 11, 10), s, 2, u"Sam had a big"_s, u"red bus."_s, endings, {})
           + "Certificate printed for Ann\r\n"
           + progressRecord(u"Ann"_s, at(10, 9, 1), b, 2, u"ot"_s, u"hot"_s, hotStarts,
                            {u"w:hot"_s, u"w:pot"_s, u"w:dot"_s})
           + progressRecord(u"Cat"_s, at(11, 9, 31), s, 3, u"Meg ran to the"_s, u"red bus."_s, endings,
                            {u"x:hat, said Meg."_s})
           + progressLossRow(at(20, 10, 5), u"Bob"_s, b, 2);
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
    QByteArray progress; // PROGRESS-2025-2026.CSV, when not empty

    void write()
    {
        if (!progress.isEmpty())
            Scratch::write(prog(u"PROGRESS-2025-2026.CSV"_s), progress);
        Scratch::write(prog(u"GLOBSET.VZ"_s), encodeGlobalSettings(global));
        Scratch::write(prog(u"TEACHER.VZ"_s), encodeUserSettings(teacher));
        Scratch::write(prog(u"USERS.VZ"_s), encodeUserList(users));
        Scratch::write(prog(u"LOG.VZ"_s), encodeLog(logText));
    }
    QByteArray file(const QString &name) const { return read(prog(name)); }
    QByteArray logOnDisk() const { return *decodeLog(file(u"LOG.VZ"_s)); }
};

} // namespace vz::test
