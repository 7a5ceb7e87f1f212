/*
 * Checks the teacher desk's rules for the class log, reading reports, CSV export, log archiving,
 * finding the default class folder, progress figures and deleting a child's progress. Some tests
 * parse text in memory: a ClassLog or ProgressBook is built from fixture bytes, or from a
 * LogWriter, and its sessions, unread lines or figures are compared. Others write a ClassFolder to
 * disk and open it through an Installation with a ScriptedWaiter. They then run archiveLog or
 * deleteChildProgress and compare the files left behind. The helpers in the anonymous namespaces
 * turn parsed pieces and figures back into bytes or strings, so a whole result can be checked with
 * one QCOMPARE.
 */
#include "csvexport.h"
#include "deskfixture.h"
#include "deskfolder.h"
#include "logarchive.h"
#include "logbook.h"
#include "progressreport.h"
#include "readingtime.h"

#include <QTest>

#include <optional>

using namespace vz;
using namespace vz::test;
using namespace Qt::Literals::StringLiterals;

// Each slot ending in _data fills a table for the slot of the same name, and QTest runs that slot
// once for each row.
class TestDeskRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void piecesGiveTheTextBack_data();
    void piecesGiveTheTextBack();
    void sessionsAsTheGamesWriteThem();
    void entryInTwoFilesCountsOnce();
    void periodTable_data();
    void periodTable();
    void weeksOfAPeriod();
    void csvRows();
    void archiveRoundTrip_data();
    void archiveRoundTrip();
    void archiveOfEverythingKeepsTheSections();
    void archiveAgainAddsToItsSections();
    void archiveWaitsForAnotherWriter();
    void archiveThatCannotBeWrittenLeavesTheLog();
    void unreadableLogIsNeverWritten_data();
    void unreadableLogIsNeverWritten();
    void defaultFolder_data();
    void defaultFolder();
    void hardFiguresOfTheFixture_data();
    void hardFiguresOfTheFixture();
    void deletingAChildKeepsEveryOtherLine();
};

namespace {

// Concatenates the pieces' bytes in order. If parsing dropped or added a byte, the result would
// differ from the parsed text.
QByteArray joined(const std::vector<LogPiece> &pieces)
{
    QByteArray text;
    for (const LogPiece &p : pieces)
        text += p.bytes;
    return text;
}

// Formats each unread line as "child: text". A line with no section has an empty child, so it
// comes out as ": text", which is what the data rows expect.
QStringList unreadTexts(const ClassLog &log)
{
    QStringList lines;
    for (const UnreadLine &l : log.unread)
        lines << l.child + u": "_s + l.text;
    return lines;
}

// The log's entries with their child, in file order.
QByteArrayList entriesOf(const QByteArray &text)
{
    QByteArrayList entries;
    for (const LogPiece &p : parseLogText(text))
        if (p.kind == LogPiece::Kind::Entry)
            entries << p.section + '|' + p.bytes;
    return entries;
}

// Keeps the headers, blank lines and unread lines, dropping only the entries. The archive tests
// compare this before and after to show that only entries moved.
QByteArray withoutEntries(const QByteArray &text)
{
    QByteArray rest;
    for (const LogPiece &p : parseLogText(text))
        if (p.kind != LogPiece::Kind::Entry)
            rest += p.bytes;
    return rest;
}

} // namespace

void TestDeskRules::piecesGiveTheTextBack_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QStringList>("unread");
    // A well-formed entry: a heading line, a program line padded with 37 spaces before its
    // minutes, and a blank line, all with CRLF line ends.
    const QByteArray entry = "10:00 am, 2 March 2026.  Session time: 5 minutes.\r\n   Blendwise" + QByteArray(37, ' ')
                             + "5 minutes  \r\n\r\n";
    // The fixture log holds 7 sessions and one line written by another program.
    QTest::newRow("the games' log") << fixtureLog() << 7 << QStringList{u"Ann: Certificate printed for Ann"_s};
    QTest::newRow("empty") << QByteArray() << 0 << QStringList();
    // A line before the first header is unread with no child. The entry after the header still
    // counts.
    QTest::newRow("a line before any section")
        << "Written by hand\r\n" + logSectionHeader("Ann") + entry << 1 << QStringList{u": Written by hand"_s};
    // An entry before any header is not a session, so its two text lines come back as unread. Its
    // trailing blank line does not.
    QTest::newRow("an entry outside every section is not a session")
        << entry + logSectionHeader("Ann") << 0
        << QStringList{u": 10:00 am, 2 March 2026.  Session time: 5 minutes."_s,
                       u": "_s + u"   Blendwise"_s + QString(37, u' ') + u"5 minutes  "_s};
    // 30 February is not a valid date, so both lines of the entry become unread lines under Ann.
    QTest::newRow("a date that is no date")
        << logSectionHeader("Ann") + QByteArray(entry).replace("2 March", "30 February") << 0
        << QStringList{u"Ann: 10:00 am, 30 February 2026.  Session time: 5 minutes."_s,
                       u"Ann: "_s + u"   Blendwise"_s + QString(37, u' ') + u"5 minutes  "_s};
    // The final heading has no line end and no program line, so it is unread. The complete entry
    // before it is still one session.
    QTest::newRow("last line without its line end")
        << logSectionHeader("Ann") + entry + "10:00 am, 3 March 2026.  Session time: 5 minutes." << 1
        << QStringList{u"Ann: 10:00 am, 3 March 2026.  Session time: 5 minutes."_s};
    // Bare LF line ends and a "mins" program line still give one session. Each byte above 127
    // comes back as its Latin-1 character (0xEB gives ë, 0xE9 gives é).
    QTest::newRow("line feeds alone, accents")
        << QByteArray("=====\nLog for Zo\xeb\n\n9:00 am, 4 May 2026.  Session time: 3 minutes.\n   Sentences"
                      "      3 mins\n\nNot a session \xe9\n")
        << 1 << QStringList{u"Zo\u00eb: Not a session \u00e9"_s};
    // A "Log for" line without the rule of equals signs above it still opens Ann's section: one
    // session, nothing unread.
    QTest::newRow("a header without its rule") << "Log for Ann\r\n\r\n" + entry << 1 << QStringList();
}

void TestDeskRules::piecesGiveTheTextBack()
{
    QFETCH(QByteArray, text);
    QFETCH(int, entries);
    QFETCH(QStringList, unread);
    // The parse must give back every byte first; only then are the sessions and unread lines
    // counted.
    QCOMPARE(joined(parseLogText(text)), text);
    ClassLog log;
    // The second argument names the source file and is stored on each session.
    log.add(text, u"LOG.VZ"_s);
    QCOMPARE(int(log.sessions.size()), entries);
    QCOMPARE(unreadTexts(log), unread);
}

void TestDeskRules::sessionsAsTheGamesWriteThem()
{
    ClassLog log;
    log.add(fixtureLog(), u"LOG.VZ"_s);
    QCOMPARE(log.children(), (QStringList{u"Ann"_s, u"Bob"_s, u"Cat"_s}));
    QCOMPARE(int(log.sessions.size()), 7);
    const LoggedSession &first = log.sessions.front();
    QCOMPARE(first.child, u"Ann"_s);
    // "10:05 am" is read as 10:05 on the day written in the heading.
    QCOMPARE(first.start, QDateTime(QDate(2026, 3, 2), QTime(10, 5)));
    QCOMPARE(first.minutes, 12);
    QCOMPARE(int(first.programs.size()), 1);
    QCOMPARE(first.programs[0].program, u"Blendwise"_s);
    QCOMPARE(first.programs[0].minutes, 12);
    // Sentences writes "mins"; an afternoon start is on the 24-hour clock.
    const LoggedSession &third = log.sessions[2];
    QCOMPARE(third.start, QDateTime(QDate(2026, 3, 4), QTime(13, 30)));
    QCOMPARE(third.programs[0].program, u"Sentences"_s);
    QCOMPARE(third.programs[0].minutes, 8);
    // The sessions come back in the order of the log's sections, so the last session is in Bob's
    // section, after Ann's.
    QCOMPARE(log.sessions.back().child, u"Bob"_s);
    QCOMPARE(log.sessions.back().source, u"LOG.VZ"_s);
}

void TestDeskRules::entryInTwoFilesCountsOnce()
{
    // An archive whose log was not rewritten after it: its entries are in both.
    const QByteArray log = fixtureLog();
    // Splits off everything dated before 9 March into an archive, with no earlier archive to merge
    // into. That is 3 entries, the same count archiveRoundTrip expects for this date.
    const ArchiveSplit split = *splitForArchive(log, std::nullopt, QDate(2026, 3, 9));
    ClassLog both;
    both.add(split.archive, u"LOG-BEFORE-2026-03-09.TXT"_s);
    both.add(log, u"LOG.VZ"_s);
    // 3 archived entries plus 7 in the log make 10 read, but each one matches an entry in the
    // other file, so 7 sessions remain.
    QCOMPARE(int(both.sessions.size()), 7);
    // Two equal entries in one file are two sessions (two PCs signed in as nobody).
    const QByteArray twice = LogWriter()
                                 .session("Unknown", QDate(2026, 3, 2), 9, 0, 'b', 5)
                                 .session("Unknown", QDate(2026, 3, 2), 9, 0, 'b', 5)
                                 .text;
    ClassLog two;
    two.add(twice, u"LOG.VZ"_s);
    QCOMPARE(int(two.sessions.size()), 2);
}

void TestDeskRules::periodTable_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // child: sessions, Blendwise, Sentences, minutes
    QTest::addColumn<QStringList>("rows");
    // Dan is on the class list with no sessions, so he still gets a row of zeros. Cat is not on
    // the list, so she is starred and comes after the listed children. Ann: 32 + 13 = 45 minutes.
    QTest::newRow("three weeks") << QDate(2026, 3, 2) << QDate(2026, 3, 20)
                                 << QStringList{u"Ann 4 32 13 45"_s, u"Bob 2 30 15 45"_s, u"Dan 0 0 0 0"_s,
                                                u"Cat* 1 9 0 9"_s};
    // Only Ann's 20-minute Blendwise session and Cat's 9 minutes fall in 9–15 March.
    QTest::newRow("the middle week") << QDate(2026, 3, 9) << QDate(2026, 3, 15)
                                     << QStringList{u"Ann 1 20 0 20"_s, u"Bob 0 0 0 0"_s, u"Dan 0 0 0 0"_s,
                                                    u"Cat* 1 9 0 9"_s};
    // A one-day period includes sessions on that day. Ann's 8-minute Sentences session at 13:30 on
    // 4 March is counted. Cat has nothing that day, so an unlisted child with no sessions gets no
    // row.
    QTest::newRow("both ends are in it") << QDate(2026, 3, 4) << QDate(2026, 3, 4)
                                         << QStringList{u"Ann 1 0 8 8"_s, u"Bob 0 0 0 0"_s, u"Dan 0 0 0 0"_s};
    // Before any entry: only the class list's children appear, all with zeros.
    QTest::newRow("before the log") << QDate(2026, 1, 5) << QDate(2026, 1, 9)
                                    << QStringList{u"Ann 0 0 0 0"_s, u"Bob 0 0 0 0"_s, u"Dan 0 0 0 0"_s};
}

void TestDeskRules::periodTable()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, rows);
    ClassLog log;
    log.add(fixtureLog(), u"LOG.VZ"_s);
    const ReadingReport report = readingReport(log, fixtureClass(), {from, to});
    QCOMPARE(report.programs, (QStringList{u"Blendwise"_s, u"Sentences"_s}));
    QStringList shown;
    for (const ChildReading &c : report.children) {
        // A program the child never used is missing from programMinutes and shows as 0.
        const auto minutes = [&](const QString &p) {
            return QString::number(c.programMinutes.count(p) ? c.programMinutes.at(p) : 0);
        };
        shown << u"%1%2 %3 %4 %5 %6"_s.arg(c.child, c.onClassList ? QString() : u"*"_s, QString::number(c.sessions),
                                           minutes(u"Blendwise"_s), minutes(u"Sentences"_s),
                                           QString::number(c.minutes));
        // Each counted session is also in the child's session list.
        QCOMPARE(int(c.sessionList.size()), c.sessions);
    }
    QCOMPARE(shown, rows);
    // The unread line stays with Ann whatever the period.
    QCOMPARE(report.child(u"Ann"_s)->unread, QStringList{u"Certificate printed for Ann"_s});
}

void TestDeskRules::weeksOfAPeriod()
{
    ClassLog log;
    log.add(fixtureLog(), u"LOG.VZ"_s);
    // From a Wednesday: the week is the one that started on its Monday.
    const ReadingReport report = readingReport(log, fixtureClass(), {QDate(2026, 3, 4), QDate(2026, 3, 20)});
    // Weeks start on Mondays. 4 March is a Wednesday, so the first week is 2–8 March.
    QCOMPARE(report.weeks, (std::vector<QDate>{QDate(2026, 3, 2), QDate(2026, 3, 9), QDate(2026, 3, 16)}));
    // The period starts on 4 March, so Ann's 12-minute session on 2 March is left out: 45 - 12 =
    // 33 = 8 + 20 + 5.
    QCOMPARE(report.child(u"Ann"_s)->weekMinutes, (std::vector<int>{8, 20, 5}));
    QCOMPARE(report.child(u"Bob"_s)->weekMinutes, (std::vector<int>{0, 0, 30}));
    QCOMPARE(report.child(u"Cat"_s)->weekMinutes, (std::vector<int>{0, 9, 0}));
    QCOMPARE(report.child(u"Dan"_s)->weekMinutes, (std::vector<int>{0, 0, 0}));
    // The third week, 16 March: Ann 5 + Bob 30 + Cat 0 + Dan 0 = 35.
    QCOMPARE(report.weekTotal(2), 35);
    QCOMPARE(weekStart(QDate(2026, 3, 8)), QDate(2026, 3, 2)); // a Sunday ends its week
}

void TestDeskRules::csvRows()
{
    ClassLog log;
    // The third child's name starts with '=' and holds '|', a Latin-1 0xEB byte, a comma and
    // quotes.
    log.add(LogWriter()
                .session("Ann", QDate(2026, 3, 2), 10, 5, 'b', 12)
                .session("Ann", QDate(2026, 3, 9), 13, 30, 's', 8)
                .session("=cmd|Zo\xeb, \"Z\"", QDate(2026, 3, 3), 9, 0, 's', 1)
                .line("Ann", "Certificate, printed")
                .text,
            u"LOG.VZ"_s);
    // Sessions are in start order, so the 3 March row sits between Ann's two. The name starting
    // with '=' gets a leading apostrophe. The field is quoted with its quotes doubled, and 0xEB is
    // written as the UTF-8 bytes C3 AB. Unread lines come last, with the date, start, program and
    // minutes columns empty.
    QCOMPARE(sessionsCsv(log, std::nullopt),
             QByteArray("Child,Date,Start,Program,Minutes,Log line\r\n"
                        "Ann,2026-03-02,10:05,Blendwise,12,\r\n"
                        "\"'=cmd|Zo\xc3\xab, \"\"Z\"\"\",2026-03-03,09:00,Sentences,1,\r\n"
                        "Ann,2026-03-09,13:30,Sentences,8,\r\n"
                        "Ann,,,,,\"Certificate, printed\"\r\n"));
    // The period keeps only the 9 March session, but the unread line is still written.
    QCOMPARE(sessionsCsv(log, Period{QDate(2026, 3, 9), QDate(2026, 3, 9)}),
             QByteArray("Child,Date,Start,Program,Minutes,Log line\r\n"
                        "Ann,2026-03-09,13:30,Sentences,8,\r\n"
                        "Ann,,,,,\"Certificate, printed\"\r\n"));
}

void TestDeskRules::archiveRoundTrip_data()
{
    QTest::addColumn<QDate>("before");
    QTest::addColumn<int>("moved");
    // 2 March to 8 March holds 3 entries.
    QTest::newRow("the first week") << QDate(2026, 3, 9) << 3;
    // Only the 2 March entry is before 3 March.
    QTest::newRow("one day") << QDate(2026, 3, 3) << 1;
    // Every entry of the fixture is before 1 April.
    QTest::newRow("everything") << QDate(2026, 4, 1) << 7;
}

void TestDeskRules::archiveRoundTrip()
{
    QFETCH(QDate, before);
    QFETCH(int, moved);
    ClassFolder folder;
    folder.write();
    const QByteArray old = folder.logText;
    ScriptedWaiter waiter;
    Installation inst(folder.programDir(), waiter);
    const ArchiveOutcome outcome = archiveLog(inst, before);
    QCOMPARE(outcome.result, UpdateResult::Written);
    QCOMPARE(outcome.moved, moved);
    // Exactly one archive, named by the cut date.
    QCOMPARE(inst.logArchives(), QStringList{Installation::logArchiveName(before)});
    const QByteArray archive = folder.file(Installation::logArchiveName(before));
    const QByteArray log = folder.logOnDisk();

    // Log and archive hold the old log's entries, each once.
    QByteArrayList together = entriesOf(archive) + entriesOf(log);
    QByteArrayList was = entriesOf(old);
    // Sorting compares the two lists as multisets, whatever order the split leaves the entries in.
    std::sort(together.begin(), together.end());
    std::sort(was.begin(), was.end());
    QCOMPARE(together, was);
    QCOMPARE(int(entriesOf(archive).size()), moved);
    // Archive entries are all before the cut, and those left in the log are on or after it.
    for (const LogPiece &p : parseLogText(archive))
        QVERIFY(p.kind != LogPiece::Kind::Entry || p.session.start.date() < before);
    for (const LogPiece &p : parseLogText(log))
        QVERIFY(p.kind != LogPiece::Kind::Entry || p.session.start.date() >= before);
    // Everything else of the log stays where it was: headers, the line
    // another program wrote.
    QCOMPARE(withoutEntries(log), withoutEntries(old));
    QVERIFY(log.contains("Certificate printed for Ann\r\n"));
    // Nothing else is left in the folder.
    QCOMPARE(QDir(folder.programDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 5);

    // The reports read the archive: the same sessions as before.
    ClassLog before_, after;
    before_.add(old, u"LOG.VZ"_s);
    // The archives are read before the log, and the texts are compared index by index. Both files
    // together must therefore give the old log's sessions in the same order.
    for (const QString &name : inst.logArchives())
        after.add(*inst.readLogArchive(name), name);
    after.add(log, u"LOG.VZ"_s);
    QCOMPARE(after.sessions.size(), before_.sessions.size());
    for (size_t i = 0; i < after.sessions.size(); ++i)
        QCOMPARE(after.sessions[i].text, before_.sessions[i].text);
}

void TestDeskRules::archiveOfEverythingKeepsTheSections()
{
    ClassFolder folder;
    folder.write();
    ScriptedWaiter waiter;
    Installation inst(folder.programDir(), waiter);
    // The cut is after every entry, so all seven leave the log.
    QCOMPARE(archiveLog(inst, QDate(2027, 1, 1)).result, UpdateResult::Written);
    // Every header stays, even those whose sections are now empty, along with Ann's unread line.
    QCOMPARE(folder.logOnDisk(), logSectionHeader("Ann") + "Certificate printed for Ann\r\n" + logSectionHeader("Bob")
                                     + logSectionHeader("Cat"));
    // The games find Bob's section and extend it, not a new one at the end.
    const QByteArray entry = "9:00 am, 1 April 2026.  Session time: 4 minutes.\r\n   Blendwise";
    // The entry has no line end of its own; the file shows that "\r\n" is added after it inside
    // Bob's section.
    QCOMPARE(inst.appendToLog(entry, "Bob", false).written, UpdateResult::Written);
    QCOMPARE(folder.logOnDisk(), logSectionHeader("Ann") + "Certificate printed for Ann\r\n" + logSectionHeader("Bob")
                                     + entry + "\r\n" + logSectionHeader("Cat"));
    // Nothing left to archive: nothing is written.
    const QByteArray archive = folder.file(Installation::logArchiveName(QDate(2027, 1, 1)));
    // No remaining entry is before 1 March, so nothing is written: no new archive, and the 2027
    // one keeps its bytes.
    QCOMPARE(archiveLog(inst, QDate(2026, 3, 1)).result, UpdateResult::Unchanged);
    QCOMPARE(inst.logArchives().size(), 1);
    QCOMPARE(folder.file(Installation::logArchiveName(QDate(2027, 1, 1))), archive);
}

void TestDeskRules::archiveAgainAddsToItsSections()
{
    // An archive of that day exists: new entries join their child's section
    // there; those it holds already (its log write was lost) go in once.
    const QByteArray log = fixtureLog();
    // Cut at 5 March with no earlier archive.
    const ArchiveSplit first = *splitForArchive(log, std::nullopt, QDate(2026, 3, 5));
    // In file order: Ann's section, then Bob's.
    QCOMPARE(first.archive, logSectionHeader("Ann") + entriesOf(log)[0].mid(4) + entriesOf(log)[1].mid(4)
                                + logSectionHeader("Bob") + entriesOf(log)[4].mid(4));
    // Adds a Bob entry dated 4 March to the log that the first split left.
    const QByteArray more = LogWriter{first.logText}.session("Bob", QDate(2026, 3, 4), 8, 0, 'b', 2).text;
    // Splitting again with the first archive as the existing one: the new entry joins Bob's
    // section there, making 4 entries with it as the last.
    const ArchiveSplit second = *splitForArchive(more, first.archive, QDate(2026, 3, 5));
    QCOMPARE(second.moved, 1);
    QCOMPARE(second.alreadyThere, 0);
    QCOMPARE(entriesOf(second.archive).size(), 4);
    QVERIFY(entriesOf(second.archive)[3].startsWith("Bob|8:00 am, 4 March 2026."));
    // The full log split again against the first archive: its 3 early entries are all there
    // already, so the results equal the first split's.
    const ArchiveSplit lost = *splitForArchive(log, first.archive, QDate(2026, 3, 5));
    QCOMPARE(lost.alreadyThere, 3);
    QCOMPARE(lost.archive, first.archive);
    QCOMPARE(lost.logText, first.logText);
}

void TestDeskRules::archiveWaitsForAnotherWriter()
{
    ClassFolder folder;
    folder.write();
    ScriptedWaiter waiter;
    Installation inst(folder.programDir(), waiter);
    // Held in an optional so that the pause callback can release it.
    std::optional<LockHeldByAnotherProgram> game(std::in_place, folder.programDir());
    bool wroteMeanwhile = false;
    // Runs at each pause of the waiter. Once waiter.now passes 3000, the callback releases the
    // lock and notes that this happened.
    waiter.onPause = [&] {
        // The game finishes its entry while the desk waits.
        if (game && waiter.now > 3000) {
            game.reset();
            wroteMeanwhile = true;
        }
    };
    const ArchiveOutcome outcome = archiveLog(inst, QDate(2026, 3, 9));
    QVERIFY(wroteMeanwhile);
    QCOMPARE(outcome.result, UpdateResult::Written);
    // The lock was released during the wait, so the archive still goes ahead and moves its 3
    // entries.
    QCOMPARE(outcome.moved, 3);

    // A lock that stays held: the desk gives up and changes nothing.
    folder.write();
    // This lock is never released during the archive attempt.
    const LockHeldByAnotherProgram stays(folder.programDir());
    waiter.onPause = nullptr;
    const QByteArray archive = folder.file(Installation::logArchiveName(QDate(2026, 3, 9)));
    // Busy, and the log and archives are left exactly as they were.
    QCOMPARE(archiveLog(inst, QDate(2026, 3, 16)).result, UpdateResult::Busy);
    QCOMPARE(folder.logOnDisk(), folder.logText);
    QVERIFY(inst.logArchives() == QStringList{Installation::logArchiveName(QDate(2026, 3, 9))});
}

void TestDeskRules::archiveThatCannotBeWrittenLeavesTheLog()
{
    ClassFolder folder;
    folder.write();
    ScriptedWaiter waiter;
    Installation inst(folder.programDir(), waiter);
    {
        // The limit lasts only until the closing brace, so later writes are not affected.
        const FileSizeLimit limit(100); // the archive is larger
        QCOMPARE(archiveLog(inst, QDate(2026, 3, 9)).result, UpdateResult::Failed);
    }
    QCOMPARE(folder.logOnDisk(), folder.logText);
    // One fewer entry than after a successful archive: no archive file and nothing else left over.
    QCOMPARE(QDir(folder.programDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 4);
}

void TestDeskRules::unreadableLogIsNeverWritten_data()
{
    QTest::addColumn<QByteArray>("file");
    // Each row's bytes replace LOG.VZ; every row, the empty one included, must be refused as
    // unreadable.
    QTest::newRow("length past the end") << QByteArray("\xff\x7f=====\r\n");
    QTest::newRow("one byte") << QByteArray("\x05");
    QTest::newRow("empty") << QByteArray();
}

void TestDeskRules::unreadableLogIsNeverWritten()
{
    QFETCH(QByteArray, file);
    ClassFolder folder;
    folder.write();
    Scratch::write(folder.prog(u"LOG.VZ"_s), file);
    ScriptedWaiter waiter;
    Installation inst(folder.programDir(), waiter);
    const ArchiveOutcome outcome = archiveLog(inst, QDate(2026, 3, 9));
    // Failed with logUnreadable set; the file keeps its bytes and no archive is made.
    QCOMPARE(outcome.result, UpdateResult::Failed);
    QVERIFY(outcome.logUnreadable);
    QCOMPARE(folder.file(u"LOG.VZ"_s), file);
    QVERIFY(inst.logArchives().isEmpty());
}

void TestDeskRules::defaultFolder_data()
{
    QTest::addColumn<QString>("config"); // %1: the scratch folder; null: no configuration file
    QTest::addColumn<QString>("opens");  // under the scratch folder; empty: nothing
    QTest::addColumn<QString>("saying"); // in what the teacher is told instead, %1 as above
    // ClassFolder writes a prog folder, so the configuration names an existing class.
    QTest::newRow("the class the configuration names")
        << u"# the class\nclass-folder = %1/prog\n"_s << u"prog"_s << QString();
    // A null config means no file is written, so the environment variable points at a missing
    // file. No folder is found and nothing is reported.
    QTest::newRow("no configuration, no class beside the program") << QString() << QString() << QString();
    QTest::newRow("a share that is not mounted") << u"# the school share\nclass-folder = %1/share\n"_s << QString()
                                                 << u"vz.conf, line 2: the class folder %1/share does not exist."_s;
    QTest::newRow("a class folder never set up")
        << u"class-folder = %1/data\n"_s << QString() << u"is not set up: its settings file GLOBSET.VZ"_s;
}

void TestDeskRules::defaultFolder()
{
    QFETCH(QString, config);
    QFETCH(QString, opens);
    QFETCH(QString, saying);
    ClassFolder place;
    place.write();
    const QString file = place.dir.path() + u"/vz.conf"_s;
    // Only a non-null config creates the file.
    if (!config.isNull())
        Scratch::write(file, config.arg(place.dir.path()).toUtf8());
    // Unset again straight after the call, so the variable does not reach later tests.
    qputenv("VZ_STORY_BOOKS_CONF", file.toLocal8Bit());
    const DefaultFolder found = defaultClassFolder();
    qunsetenv("VZ_STORY_BOOKS_CONF");
    QCOMPARE(found.folder, opens.isEmpty() ? QString() : place.dir.path() + u'/' + opens);
    // QVERIFY2 prints the actual problem when the text is not found.
    QVERIFY2(found.problem.contains(QString(saying).replace(u"%1"_s, place.dir.path())), qPrintable(found.problem));
    // contains() on an empty string always passes, so this line separates "no problem expected"
    // from "some problem expected".
    QCOMPARE(found.problem.isEmpty(), saying.isEmpty());
}

namespace {

// Figures as lines: one for the totals, one for each thing, story and week.
QStringList describe(const HardFigures &f)
{
    // The totals line. The lines for endings, words, sentence endings, stories and weeks follow.
    QStringList lines{u"%1 questions, %2 first try, %3 bad starts, %4 wrong, %5 not written"_s.arg(f.questions)
                          .arg(f.firstTry)
                          .arg(f.badStarts)
                          .arg(f.wrongChoices)
                          .arg(f.notWritten)};
    // One line for each hard thing: the times, the questions, and its details joined with "; ".
    const auto things = [&](const QString &kind, const std::vector<HardThing> &list) {
        for (const HardThing &t : list)
            lines << u"%1 %2: %3 of %4 (%5)"_s.arg(kind, t.text)
                         .arg(t.times)
                         .arg(t.questions)
                         .arg(t.details.join(u"; "_s));
    };
    things(u"ending"_s, f.endings);
    things(u"word"_s, f.words);
    things(u"sentence ending"_s, f.sentenceEndings);
    for (const StoryFirstTry &s : f.stories)
        lines << u"story %1 %2: %3 of %4"_s.arg(s.title, s.program).arg(s.firstTry).arg(s.questions);
    for (const WeekFirstTry &w : f.weeks)
        lines << u"week %1: %2 of %3, %4 mistakes"_s.arg(w.week.toString(Qt::ISODate))
                     .arg(w.firstTry)
                     .arg(w.questions)
                     .arg(w.mistakes);
    return lines;
}

} // namespace

void TestDeskRules::hardFiguresOfTheFixture_data()
{
    QTest::addColumn<QString>("child");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QStringList>("lines");
    const QDate march2(2026, 3, 2);
    // The whole class, from 2 March up to the fixture's today.
    QTest::newRow("the class, three weeks")
        << QString() << march2
        << QStringList{u"7 questions, 3 first try, 3 bad starts, 3 wrong, 2 not written"_s,
                       u"ending ot: 3 of 3 (zot)"_s,
                       u"word hot: 1 of 3 (pot)"_s,
                       u"sentence ending hat, said Meg.: 2 of 3 (Sam had a big; Meg ran to the)"_s,
                       u"story 49 Meg and the Big Ship Blendwise: 2 of 4"_s,
                       u"story 49 Meg and the Big Ship Sentences: 1 of 3"_s,
                       u"week 2026-03-02: 2 of 5, 5 mistakes"_s,
                       u"week 2026-03-09: 1 of 2, 1 mistakes"_s,
                       u"week 2026-03-16: 0 of 0, 0 mistakes"_s};
    QTest::newRow("Ann") << u"Ann"_s << march2
                         << QStringList{u"4 questions, 2 first try, 1 bad starts, 2 wrong, 0 not written"_s,
                                        u"ending ot: 1 of 2 (zot)"_s,
                                        u"word hot: 1 of 2 (pot)"_s,
                                        u"sentence ending hat, said Meg.: 1 of 1 (Sam had a big)"_s,
                                        u"story 49 Meg and the Big Ship Blendwise: 2 of 3"_s,
                                        u"story 49 Meg and the Big Ship Sentences: 0 of 1"_s,
                                        u"week 2026-03-02: 1 of 3, 3 mistakes"_s,
                                        u"week 2026-03-09: 1 of 1, 0 mistakes"_s,
                                        u"week 2026-03-16: 0 of 0, 0 mistakes"_s};
    // From 16 March Bob has no answered questions; only the 2 records not written show, along with
    // an empty week.
    QTest::newRow("Bob, the last week: only the records not written")
        << u"Bob"_s << QDate(2026, 3, 16)
        << QStringList{u"0 questions, 0 first try, 0 bad starts, 0 wrong, 2 not written"_s,
                       u"week 2026-03-16: 0 of 0, 0 mistakes"_s};
}

void TestDeskRules::hardFiguresOfTheFixture()
{
    QFETCH(QString, child);
    QFETCH(QDate, from);
    QFETCH(QStringList, lines);
    ProgressBook book;
    // One progress file with 7 records across three children.
    book.add(fixtureProgress(), u"PROGRESS-2025-2026.CSV"_s);
    QCOMPARE(book.children(), (QStringList{u"Ann"_s, u"Bob"_s, u"Cat"_s}));
    QCOMPARE(int(book.records.size()), 7);
    QCOMPARE(book.files.size(), size_t(1));
    QCOMPARE(book.files[0].damaged, 1); // another program's line: kept, counted
    QCOMPARE(book.files[0].notWritten, 2);
    // An empty child means the whole class.
    QCOMPARE(describe(hardFigures(book, child, {from, fixtureToday()})), lines);
}

void TestDeskRules::deletingAChildKeepsEveryOtherLine()
{
    ClassFolder folder;
    // The current year's progress file comes from the fixture.
    folder.progress = fixtureProgress();
    folder.write();
    // An older school year's file, with one of Ann's records and a line cut short.
    const QByteArray older = progressHeader()
                             + progressRecord(u"Ann"_s, QDateTime(QDate(2025, 6, 2), QTime(9, 0)), BlendwiseProgram, 2,
                                              u"ot"_s, u"hot"_s, {u"h"_s, u"p"_s, u"d"_s, u"z"_s},
                                              {u"w:hot"_s, u"w:pot"_s, u"w:dot"_s})
                             + "2025-06-02 09:05:00,Ann,Blend";
    Scratch::write(folder.prog(u"PROGRESS-2024-2025.CSV"_s), older);
    ScriptedWaiter waiter;
    Installation inst(folder.programDir(), waiter);
    {
        // Another program writing: nothing is changed.
        const LockHeldByAnotherProgram busy(folder.programDir());
        // While another program holds the lock, nothing is deleted and the file keeps its bytes.
        QCOMPARE(deleteChildProgress(inst, u"Ann"_s).result, UpdateResult::Busy);
        QCOMPARE(folder.file(u"PROGRESS-2025-2026.CSV"_s), fixtureProgress());
    }
    const ProgressDeletion deletion = deleteChildProgress(inst, u"Ann"_s);
    QCOMPARE(deletion.result, UpdateResult::Written);
    // 4 records in the current file (7 before, 3 after) plus 1 in the older file: 5.
    QCOMPARE(deletion.removed, 5);
    QVERIFY(deletion.notChanged.isEmpty());
    // The cut-short line starts with Ann's name but is not a record, so it stays.
    QCOMPARE(folder.file(u"PROGRESS-2024-2025.CSV"_s), progressHeader() + "2025-06-02 09:05:00,Ann,Blend");
    // The current file must equal the fixture with Ann's lines removed and every other line
    // unchanged.
    QCOMPARE(folder.file(u"PROGRESS-2025-2026.CSV"_s), progressWithoutChild(fixtureProgress(), u"Ann"_s));
    ProgressBook book;
    book.add(folder.file(u"PROGRESS-2025-2026.CSV"_s), {});
    QCOMPARE(book.recordsOf(u"Ann"_s), 0);
    QCOMPARE(int(book.records.size()), 3);
    QCOMPARE(book.files[0].damaged, 1); // "Certificate printed for Ann" stays
    QCOMPARE(book.notWritten(u"Bob"_s), 2);
    // Nothing more to delete.
    QCOMPARE(deleteChildProgress(inst, u"Ann"_s).result, UpdateResult::Unchanged);
}

QTEST_GUILESS_MAIN(TestDeskRules)
#include "tst_deskrules.moc"
