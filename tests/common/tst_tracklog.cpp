/*
 * Tests the tracking log and the user list that Common reads from the program folder. LogFixture
 * gives each test a scratch program folder, a ScriptedSeams that records messages, program ends,
 * idle calls and a fake clock, and a Common set up for bram. Log files are written with encodeLog,
 * which puts two leading bytes before the text, and logText strips them off again. The tests cover
 * where an entry lands in a user's section, the 26000 and 32767 size limits, locks held by other
 * programs, and failed writes that must leave the old log whole. They also cover logHasEntry and
 * the session time wording.
 */
#include "commonmodule.h"
#include "testseams.h"
#include "tracklog.h"

#include <QFile>
#include <QDir>
#include <QTest>

using namespace vz;
using namespace vz::test;
using namespace Qt::Literals::StringLiterals;

class TestTrackLog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void usersList_data();
    void usersList();
    void unreadableUsersListIsFatal_data();
    void unreadableUsersListIsFatal();
    void entryGoesIntoTheUsersSection_data();
    void entryGoesIntoTheUsersSection();
    void nearlyFullLogIsWrittenAndTold();
    void logThatCannotTakeTheEntry_data();
    void logThatCannotTakeTheEntry();
    void fullLogIsToldOnce();
    void logHeldByAnotherProgram_data();
    void logHeldByAnotherProgram();
    void lockedDownFolderStillTakesTheEntry();
    void fullDiskLeavesTheLogWhole();
    void entryIsFoundInItsSection_data();
    void entryIsFoundInItsSection();
    void sessionTimeText_data();
    void sessionTimeText();
};

namespace {

// Pads text with spaces to a 16-byte fixed record, the layout of USERS.VZ.
QByteArray rec(const QByteArray &text)
{
    return text + QByteArray(16 - text.size(), ' ');
}

const QByteArray kCrLf("\r\n");

// A section is a "=====" line, a "Log for <name>" line and a blank line, followed by its entries.
QByteArray section(const QByteArray &name, const QByteArray &entries = {})
{
    return "=====" + kCrLf + "Log for " + name + kCrLf + kCrLf + entries;
}

// An entry is a time line, the tag indented by three spaces, and a blank line.
QByteArray entry(const QByteArray &tag)
{
    return "10:00 am, 1 May 2026.  Session time: 5 minutes." + kCrLf + "   " + tag + kCrLf + kCrLf;
}

struct LogFixture {
    Scratch scratch;
    ScriptedSeams seams;
    Common common{ProgramTraits::bram(), seams};
    LogFixture() { common.setProgramDir(scratch.programDir()); }
    QString logPath() const { return scratch.prog(QStringLiteral("LOG.VZ")); }
    void writeLog(const QByteArray &text) { Scratch::write(logPath(), encodeLog(text)); }
    // Drops the two leading bytes so the result compares equal to the text given to writeLog.
    QByteArray logText() const { return Scratch::read(logPath()).mid(2); }
};

} // namespace

void TestTrackLog::usersList_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("list");
    // Record 1 is kept as the count text, and each name is trimmed of its padding.
    QTest::newRow("names trimmed") << (rec("2") + rec("  Ann") + rec("Bob Smith"))
                                   << QStringList{u"2"_s, u"Ann"_s, u"Bob Smith"_s};
    // The list is filled out to count + 1 entries, so count 3 with one name adds two blanks.
    QTest::newRow("count 3 with one name: the rest are blank")
        << (rec("3") + rec("Ann")) << QStringList{u"3"_s, u"Ann"_s, u""_s, u""_s};
    QTest::newRow("no number in record 1") << rec("none") << QStringList{u"none"_s};
    // 2.5 rounds to the even 2, so only two names are read and "C" is left out.
    QTest::newRow("a count of 2.5 rounds to even")
        << (rec("2.5") + rec("A") + rec("B") + rec("C")) << QStringList{u"2.5"_s, u"A"_s, u"B"_s};
    QTest::newRow("a last record cut short") << (rec("1") + QByteArray("Zoe")) << QStringList{u"1"_s, u"Zoe"_s};
    QTest::newRow("a record cut short, then blanks")
        << (rec("3") + QByteArray("Zoe")) << QStringList{u"3"_s, u"Zoe"_s, u""_s, u""_s};
    QTest::newRow("the largest count, one name")
        << (rec("32767") + rec("Ann")) << (QStringList{u"32767"_s, u"Ann"_s} + QStringList(32766, u""_s));
}

void TestTrackLog::usersList()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, list);
    LogFixture f;
    Scratch::write(f.scratch.prog(QStringLiteral("USERS.VZ")), file);
    f.common.LoadUserList();
    QCOMPARE(f.common.UserList, list);
    // busyDepth is back to 0, so each busy indicator started during the load was also ended.
    QCOMPARE(f.seams.busyDepth, 0);
}

void TestTrackLog::unreadableUsersListIsFatal_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("missing") << false << QByteArray();
    QTest::newRow("empty") << true << QByteArray();
    // Files under 16 bytes, and counts past 16 bits, are reported as missing, with the same fatal
    // text as a missing file.
    QTest::newRow("shorter than a record") << true << QByteArray("3");
    QTest::newRow("a count no program can hold") << true << rec("99999");
}

void TestTrackLog::unreadableUsersListIsFatal()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, file);
    LogFixture f;
    if (exists)
        Scratch::write(f.scratch.prog(QStringLiteral("USERS.VZ")), file);
    QVERIFY(!f.common.LoadUserList());
    QCOMPARE(f.seams.ended, 1);
    QCOMPARE(f.seams.messages.size(), 1);
    QCOMPARE(f.seams.messages[0].text,
             QStringLiteral("Fatal error.\r\n\r\nThis file is missing or unavailable:\r\n\r\n")
                 + QDir::toNativeSeparators(f.scratch.prog(QStringLiteral("USERS.VZ")))
                 + QStringLiteral("\r\n\r\nIf necessary, re-install the software."));
    QCOMPARE(f.seams.busyDepth, 0);
}

void TestTrackLog::entryGoesIntoTheUsersSection_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("after");
    const QByteArray e = entry("new");
    // AppendSessionToLog adds one CR LF after the entry text. The given entry ends in one CR LF,
    // so it lands as entry("new"), with its blank line.
    QTest::newRow("empty log gets its first section") << QByteArray() << QByteArray("Ann") << (section("Ann") + e);
    QTest::newRow("a new user's section goes at the end")
        << section("Bob", entry("b1")) << QByteArray("Ann") << (section("Bob", entry("b1")) + section("Ann") + e);
    // A new entry goes at the end of the user's section, just before the next "=====" line.
    QTest::newRow("inserted before the next section")
        << (section("Ann", entry("a1")) + section("Bob", entry("b1"))) << QByteArray("Ann")
        << (section("Ann", entry("a1") + e) + section("Bob", entry("b1")));
    QTest::newRow("the last section is appended to")
        << (section("Bob", entry("b1")) + section("Ann", entry("a1"))) << QByteArray("Ann")
        << (section("Bob", entry("b1")) + section("Ann", entry("a1") + e));
    // Names are matched whole. A name that is a prefix of another matches only its own section, in
    // either order.
    QTest::newRow("Ann's section is found behind Anna's")
        << (section("Anna", entry("a1")) + section("Ann", entry("a2"))) << QByteArray("Ann")
        << (section("Anna", entry("a1")) + section("Ann", entry("a2") + e));
    QTest::newRow("Ann with only Anna's section gets her own")
        << section("Anna", entry("a1")) << QByteArray("Ann") << (section("Anna", entry("a1")) + section("Ann") + e);
    QTest::newRow("Anna's section is found behind Ann's")
        << (section("Ann", entry("a1")) + section("Anna", entry("a2"))) << QByteArray("Anna")
        << (section("Ann", entry("a1")) + section("Anna", entry("a2") + e));
    QTest::newRow("Logan's entry goes under his header, not into it")
        << (section("Logan", entry("l1")) + section("Bob", entry("b1"))) << QByteArray("Logan")
        << (section("Logan", entry("l1") + e) + section("Bob", entry("b1")));
    QTest::newRow("a new section of a name with \"===\" in it")
        << QByteArray() << QByteArray("A===B") << (section("A===B") + e);
    // Matching is case-sensitive, so a lower-case section is not the user's, and a new section is
    // added.
    QTest::newRow("names match with case")
        << section("ann", entry("a1")) << QByteArray("Ann") << (section("ann", entry("a1")) + section("Ann") + e);
}

void TestTrackLog::entryGoesIntoTheUsersSection()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, after);
    LogFixture f;
    f.writeLog(before);
    const QByteArray newEntry = "10:00 am, 1 May 2026.  Session time: 5 minutes." + kCrLf + "   new" + kCrLf;
    // A return of -1 means the entry was written.
    QCOMPARE(f.common.AppendSessionToLog(QString::fromLatin1(newEntry), QString::fromLatin1(name)), int16_t(-1));
    QCOMPARE(f.logText(), after);
    // The file on disk is the text plus its two leading bytes.
    QCOMPARE(Scratch::read(f.logPath()).size(), after.size() + 2);
    QVERIFY(f.seams.messages.isEmpty());
}

void TestTrackLog::nearlyFullLogIsWrittenAndTold()
{
    LogFixture f;
    const QByteArray header = section("Ann");
    // A log of 26001 characters before the append still takes the entry but warns. 26000 does not
    // warn, even though the append takes it past 26000.
    const QByteArray full = header + QByteArray(26001 - header.size(), 'x');
    f.writeLog(full);
    QCOMPARE(f.common.AppendSessionToLog(QStringLiteral("entry"), QStringLiteral("Ann")), int16_t(-1));
    QCOMPARE(f.logText(), full + "entry" + kCrLf);
    QCOMPARE(f.seams.messages.size(), 1);
    QCOMPARE(f.seams.messages[0].icon, MessageIcon::Information);
    QCOMPARE(f.seams.messages[0].title, QStringLiteral("Log too long"));
    QCOMPARE(f.seams.messages[0].text,
             QStringLiteral("Message for teacher.\r\n\r\nThe tracking log file is nearly full."
                            "\r\n\r\nPlease delete some of it."));

    // Exactly 26000 characters is not yet nearly full.
    LogFixture g;
    g.writeLog(full.left(26000));
    QCOMPARE(g.common.AppendSessionToLog(QStringLiteral("entry"), QStringLiteral("Ann")), int16_t(-1));
    QVERIFY(g.seams.messages.isEmpty());
}

void TestTrackLog::logThatCannotTakeTheEntry_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("file");
    // On each of these inputs the call returns 0 and the file is left as it was. A missing log is
    // not created.
    QTest::newRow("missing: never created") << false << QByteArray();
    QTest::newRow("zero bytes") << true << QByteArray();
    // Two leading bytes giving a length larger than the three text bytes after them.
    QTest::newRow("length beyond the file") << true
                                            << QByteArray("\x10\x00"
                                                          "abc",
                                                          5);
    QTest::newRow("longer than 32767 bytes") << true << encodeLog(QByteArray(32766, 'x'));
    // 32760 bytes of text with a new section and "entry" would pass 32767.
    QTest::newRow("the entry would pass 32767 bytes") << true << encodeLog(QByteArray(32760, 'x'));
}

void TestTrackLog::logThatCannotTakeTheEntry()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, file);
    LogFixture f;
    if (exists)
        Scratch::write(f.logPath(), file);
    QCOMPARE(f.common.AppendSessionToLog(QStringLiteral("entry"), QStringLiteral("Ann")), int16_t(0));
    QCOMPARE(QFile::exists(f.logPath()), exists);
    if (exists)
        QCOMPARE(Scratch::read(f.logPath()), file);
}

void TestTrackLog::fullLogIsToldOnce()
{
    LogFixture f;
    // 32760 bytes of text plus the seven of "entry" and its line end reach 32767, which is refused
    // with a "full" message.
    const QByteArray full = section("Ann") + QByteArray(32760 - section("Ann").size(), 'x');
    f.writeLog(full);
    QCOMPARE(f.common.AppendSessionToLog(QStringLiteral("entry"), QStringLiteral("Ann")), int16_t(0));
    QCOMPARE(f.logText(), full);
    QCOMPARE(f.seams.messages.size(), 1);
    QCOMPARE(f.seams.messages[0].icon, MessageIcon::Information);
    QCOMPARE(f.seams.messages[0].title, QStringLiteral("Log too long"));
    QCOMPARE(f.seams.messages[0].text, QStringLiteral("Message for teacher.\r\n\r\nThe tracking log file is full."
                                                      "\r\n\r\nPlease delete some of it."));
    // The shut-down tries again: the teacher was told already.
    QCOMPARE(f.common.AppendSessionToLog(QStringLiteral("entry"), QStringLiteral("Ann")), int16_t(0));
    QCOMPARE(f.seams.messages.size(), 1);
}

void TestTrackLog::logHeldByAnotherProgram_data()
{
    QTest::addColumn<bool>("onThisPc");
    QTest::addColumn<int16_t>("result");
    QTest::addColumn<float>("waitedAtLeast");
    // A lock held by a running program on this machine makes the call wait at least 12 seconds on
    // the fake clock, then give up with 0. A lock from another machine that stays unchanged for 10
    // seconds is taken over.
    QTest::newRow("a running program of this PC: busy") << true << int16_t(0) << 12.0f;
    QTest::newRow("another PC's, left unchanged: taken after ten seconds") << false << int16_t(-1) << 10.0f;
}

void TestTrackLog::logHeldByAnotherProgram()
{
    QFETCH(bool, onThisPc);
    QFETCH(int16_t, result);
    QFETCH(float, waitedAtLeast);
    LogFixture f;
    f.writeLog(QByteArray());
    std::optional<LockHeldByAnotherProgram> held;
    if (onThisPc)
        held.emplace(f.scratch.programDir());
    else
        QDir().mkpath(f.logPath() + QStringLiteral(".lock/classroom-7+4b1d+4242+1a2b"));
    const float start = f.seams.clockAt;
    QCOMPARE(f.common.AppendSessionToLog(QStringLiteral("entry"), QStringLiteral("Ann")), result);
    const float waited = f.seams.clockAt - start;
    QVERIFY2(waited >= waitedAtLeast && waited < waitedAtLeast + 1.0f, QByteArray::number(waited));
    // idles counts idle calls made while waiting.
    QVERIFY(f.seams.idles > 0); // the wait kept the windows painted
    QCOMPARE(f.logText(), result == -1 ? section("Ann") + "entry" + kCrLf : QByteArray());
    held.reset();
    // Once the busy lock is released, the same call succeeds.
    if (result == 0) {
        QCOMPARE(f.common.AppendSessionToLog(QStringLiteral("entry"), QStringLiteral("Ann")), int16_t(-1));
        QCOMPARE(f.logText(), section("Ann") + "entry" + kCrLf);
    }
    // No ".lock" is left beside the log after either case.
    QVERIFY(!QFileInfo::exists(f.logPath() + QStringLiteral(".lock")));
}

void TestTrackLog::lockedDownFolderStillTakesTheEntry()
{
    LogFixture f;
    f.writeLog(section("Bob", entry("b1")));
    int16_t result;
    {
        // Inside this scope the program folder is a LockedDownFolder. The entry must still go in.
        LockedDownFolder pupil(f.scratch.programDir(), f.scratch.dir.path());
        result = f.common.AppendSessionToLog(QStringLiteral("entry"), QStringLiteral("Ann"));
    }
    QCOMPARE(result, int16_t(-1));
    QCOMPARE(f.logText(), section("Bob", entry("b1")) + section("Ann") + "entry" + kCrLf);
    // Only LOG.VZ is left in the folder, with no temporary or lock files.
    QCOMPARE(QDir(f.scratch.programDir()).entryList(QDir::Files), QStringList{QStringLiteral("LOG.VZ")});
}

void TestTrackLog::fullDiskLeavesTheLogWhole()
{
    LogFixture f;
    const QByteArray before = section("Bob", entry("b1"));
    f.writeLog(before);
    {
        // With the size limit in place the rewrite fails, and the call returns 0.
        FileSizeLimit full(64); // the new log cannot be written out
        QCOMPARE(f.common.AppendSessionToLog(QStringLiteral("entry"), QStringLiteral("Ann")), int16_t(0));
    }
    QCOMPARE(f.logText(), before);
    // Neither a partly written file nor a lock may remain after the failed write.
    QCOMPARE(QDir(f.scratch.programDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("LOG.VZ")}); // no half-written file, no lock left
    // Once there is room again, the next session is written.
    QCOMPARE(f.common.AppendSessionToLog(QStringLiteral("entry"), QStringLiteral("Ann")), int16_t(-1));
    QCOMPARE(f.logText(), before + section("Ann") + "entry" + kCrLf);
}

void TestTrackLog::entryIsFoundInItsSection_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("found");
    // The entry searched for has no trailing line end.
    const QByteArray e = "10:00 am, 1 May 2026.  Session time: 5 minutes." + kCrLf + "   new";
    const QByteArray written = e + kCrLf;
    QTest::newRow("in the user's section") << (section("Ann", written) + section("Bob")) << QByteArray("Ann") << true;
    QTest::newRow("in the last section") << (section("Bob") + section("Ann", entry("a1") + written))
                                         << QByteArray("Ann") << true;
    QTest::newRow("only in another's section")
        << (section("Ann") + section("Bob", written)) << QByteArray("Ann") << false;
    // The match is only inside the exact user's section, so the same text in another section does
    // not count.
    QTest::newRow("only in Anna's section")
        << (section("Anna", written) + section("Ann")) << QByteArray("Ann") << false;
    QTest::newRow("no section") << section("Bob", written) << QByteArray("Ann") << false;
    QTest::newRow("not there") << section("Ann", entry("a1")) << QByteArray("Ann") << false;
    // The entry follows text left without a line end, and the row still expects it to be found.
    QTest::newRow("after a last line left without its line end")
        << (section("Ann", entry("a1")) + "   Blendwi" + written) << QByteArray("Ann") << true;
}

void TestTrackLog::entryIsFoundInItsSection()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, name);
    QFETCH(bool, found);
    const QByteArray e = "10:00 am, 1 May 2026.  Session time: 5 minutes." + kCrLf + "   new";
    QCOMPARE(logHasEntry(text, e, name), found);
}

void TestTrackLog::sessionTimeText_data()
{
    QTest::addColumn<float>("start");
    QTest::addColumn<float>("end");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("text");
    // Start and end are seconds. 9 seconds gives 0 minutes and 10 seconds gives 1. Only 1 takes
    // the singular. Form 0 writes "min", form 2 writes "mins" and form 1 spells out "minute(s)".
    QTest::newRow("9 seconds: 0 minutes, plural") << 100.0f << 109.0f << 1 << "0 minutes";
    QTest::newRow("10 seconds: 1 minute") << 100.0f << 110.0f << 1 << "1 minute";
    QTest::newRow("10 seconds, short form") << 100.0f << 110.0f << 0 << "1 min";
    QTest::newRow("70 seconds: 2 minutes") << 100.0f << 170.0f << 1 << "2 minutes";
    QTest::newRow("short plural") << 0.0f << 300.0f << 2 << "5 mins";
    // An end earlier than the start is taken as a session that ran past midnight.
    QTest::newRow("across midnight") << 86000.0f << 100.0f << 1 << "10 minutes";
    QTest::newRow("a whole day less a little") << 0.0f << 86390.0f << 1 << "1440 minutes";
    QTest::newRow("120 minutes") << 1000.0f << 8200.0f << 1 << "120 minutes";
}

void TestTrackLog::sessionTimeText()
{
    QFETCH(float, start);
    QFETCH(float, end);
    QFETCH(int, form);
    QFETCH(QString, text);
    QCOMPARE(SessionTimeText(start, end, int16_t(form)), text);
}

QTEST_GUILESS_MAIN(TestTrackLog)
#include "tst_tracklog.moc"
