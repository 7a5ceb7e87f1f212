/*
 * Tests the vzadmin command-line tool end to end by running it as a child process against
 * throwaway installations, then checking its exit code, its standard output and error, and the
 * files it leaves behind. Most tests first run `init` on a fresh Scratch folder, then write
 * crafted files such as a log, a progress CSV, a settings record or a story text, and run one
 * subcommand. Refused commands are expected to exit with 1 and leave every file as it was. PDF
 * reports are checked through the text pdftotext extracts, and progress through CSV rows or JSON
 * fields. Each `_data` slot adds rows that its matching slot reads with QFETCH.
 */
#include "ansi.h"
#include "desk/deskfixture.h"
#include "settings.h"
#include "storydatafile.h"
#include "testseams.h"
#include "tracklog.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace vz;
using namespace vz::test;
using namespace Qt::Literals::StringLiterals;

// QTest runs these private slots in declaration order. Each slot ending in `_data` supplies the
// table for the slot of the same name without that suffix, and QTest runs that slot once per row.
class TestVzadmin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initMakesAnInstallation();
    void initKeepsWhatIsThere();
    void initRefusesBadInput_data();
    void initRefusesBadInput();
    void usersAddAndRemove();
    void usersThatCannotBe_data();
    void usersThatCannotBe();
    void settingsChangesTouchOnlyTheirField_data();
    void settingsChangesTouchOnlyTheirField();
    void showNamesTheDataFolderTheGamesUse_data();
    void showNamesTheDataFolderTheGamesUse();
    void logShow();
    void logExportArchiveAndReport();
    void logCommandsRefuseBadInput_data();
    void logCommandsRefuseBadInput();
    void progressFigures_data();
    void progressFigures();
    void progressFiguresAsJson();
    void storyPackAndDump();
    void dumpOfACorruptFile_data();
    void dumpOfACorruptFile();
    void checkDataListsWhatADemoCopyLacks();
    void checkDataNeedsAFolder_data();
    void checkDataNeedsAFolder();
};

namespace {

// The result of one run of the tool: its exit code, and its standard output and error decoded as
// UTF-8, so that tests can compare them with QString literals.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Starts the binary whose path the build fixes in VZADMIN_PATH and waits at most 30 seconds.
// Output is read only after the wait, so all of it arrives at once. The child is given no input,
// and the arguments are passed as a list without a shell, so paths with spaces need no quoting.
Run vzadmin(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(VZADMIN_PATH), args);
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Counts sessions by counting the "Session time:" marker in decoded log text. After an archive
// run, this shows how many sessions stayed in LOG.VZ.
int entriesOf(const QByteArray &logText)
{
    return int(logText.count("Session time:"));
}

// The text of a PDF, as poppler reads it.
QString pdfText(const QString &file)
{
    // Needs poppler's pdftotext on the PATH. `-layout` keeps table columns side by side, and `-`
    // sends the text to standard output instead of a file.
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
    p.waitForFinished(30000);
    // Splitting on runs of two or more whitespace characters, or on newlines, keeps single spaces
    // inside phrases. So "2 March 2026 to 20 March 2026" stays one item, while figures in separate
    // columns become separate lines. Tests then look for sequences such as "45\n4\n15 min\n".
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    // One word a line, without the layout's spacing.
    return text.split(QRegularExpression(u"\\s{2,}|\\n"_s), Qt::SkipEmptyParts).join(u'\n');
}

// Decodes GLOBSET.VZ as the tool last wrote it, so a test can check single fields rather than raw
// bytes.
GlobalSettings global(const Scratch &s)
{
    return *decodeGlobalSettings(Scratch::read(s.prog(u"GLOBSET.VZ"_s)));
}

} // namespace

// Runs `init` once with every option, then once with none. It checks the fixed record sizes, each
// field, and the layout of the user list. The password is stored in upper case, so owl42 reads
// back as OWL42.
void TestVzadmin::initMakesAnInstallation()
{
    Scratch s;
    const Run r = vzadmin({u"init"_s, s.programDir(), u"--users"_s, u"Ann,Bob,Teacher"_s, u"--user-mode"_s, u"3"_s,
                           u"--password"_s, u"owl42"_s, u"--data-dir"_s, u"/media/cd"_s, u"--tracking"_s, u"on"_s});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const GlobalSettings g = global(s);
    QCOMPARE(Scratch::read(s.prog(u"GLOBSET.VZ"_s)).size(), 313);
    QCOMPARE(g.UserMode, int16_t(3));
    QCOMPARE(g.TrackingOn, int16_t(1));
    QCOMPARE(trimSpaces(g.DataDirSetting), QString(u"/media/cd"_s));
    QCOMPARE(UnscrambleText(g.TeacherPassword, 8), QString(u"OWL42"_s));
    const QByteArray teacher = Scratch::read(s.prog(u"TEACHER.VZ"_s));
    QCOMPARE(teacher.size(), 214);
    QCOMPARE(trimSpaces(decodeUserSettings(teacher)->ProgramSlot[5].Story), QString());
    // The user list is fixed-width 16-byte fields: the count first, then each name, space-padded.
    // Three users therefore give 4 × 16 = 64 bytes.
    QCOMPARE(Scratch::read(s.prog(u"USERS.VZ"_s)),
             QByteArray("3               Ann             Bob             Teacher         "));
    // A freshly made log is just two zero bytes, the same two leading bytes that
    // ScratchInstallation::logText skips.
    QCOMPARE(Scratch::read(s.prog(u"LOG.VZ"_s)), QByteArray(2, '\0'));
    // Individual mode: each child starts with the teacher's settings.
    QCOMPARE(Scratch::read(s.prog(u"ANN.VZ"_s)), teacher);
    QCOMPARE(Scratch::read(s.prog(u"BOB.VZ"_s)), teacher);

    // The defaults are shared mode 0, no password, no data folder, and a user list holding only
    // the count 0 padded to 16 bytes.
    Scratch plain;
    QCOMPARE(vzadmin({u"init"_s, plain.programDir()}).code, 0);
    QCOMPARE(global(plain).UserMode, int16_t(0));
    QCOMPARE(UnscrambleText(global(plain).TeacherPassword, 8), QString());
    QCOMPARE(trimSpaces(global(plain).DataDirSetting), QString());
    QCOMPARE(Scratch::read(plain.prog(u"USERS.VZ"_s)), QByteArray("0               "));
}

// An existing LOG.VZ makes `init` refuse: exit code 1, and a message naming the file and the
// `--force` way out. No other file may be written first. With `--force`, the log is reset to the
// empty two-byte form.
void TestVzadmin::initKeepsWhatIsThere()
{
    Scratch s;
    Scratch::write(s.prog(u"LOG.VZ"_s), encodeLog("kept"));
    const Run r = vzadmin({u"init"_s, s.programDir()});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(u"LOG.VZ"_s) && r.err.contains(u"--force"_s), qPrintable(r.err));
    QCOMPARE(QDir(s.programDir()).entryList(QDir::Files), QStringList{u"LOG.VZ"_s}); // nothing half-done
    QCOMPARE(vzadmin({u"init"_s, s.programDir(), u"--force"_s}).code, 0);
    QCOMPARE(Scratch::read(s.prog(u"LOG.VZ"_s)), QByteArray(2, '\0'));
}

// Each row gives one bad option and a piece of the expected error. "Ann" and "A-nn" clash because
// both map to the settings file ANN.VZ: the sign is dropped and the letters upper-cased.
void TestVzadmin::initRefusesBadInput_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("mode 4") << QStringList{u"--user-mode"_s, u"4"_s} << u"user mode"_s;
    QTest::newRow("password too long") << QStringList{u"--password"_s, u"ABCDEFGHI"_s} << u"at most 8"_s;
    QTest::newRow("password with a sign") << QStringList{u"--password"_s, u"AB-C"_s} << u"letters A to Z and digits"_s;
    QTest::newRow("tracking maybe") << QStringList{u"--tracking"_s, u"maybe"_s} << u"on or off"_s;
    QTest::newRow("two users with one file")
        << QStringList{u"--users"_s, u"Ann,A-nn"_s} << u"share the settings file ANN.VZ"_s;
    QTest::newRow("unknown option") << QStringList{u"--colour"_s} << u"Unknown option"_s;
}

// The bad option is appended after a valid `init` command line. A refused `init` must leave the
// program folder without a single file.
void TestVzadmin::initRefusesBadInput()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    Scratch s;
    const Run r = vzadmin(QStringList{u"init"_s, s.programDir()} + options);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(QDir(s.programDir()).entryList(QDir::Files).isEmpty());
}

// In individual mode, `users add` makes a settings file for each new child and reports them in the
// order given. `list` keeps the order of addition. `remove` matches names regardless of case
// ("zoe" removes Zoe) but keeps the child's file. Removing an unknown name exits 1 and leaves the
// list unchanged.
void TestVzadmin::usersAddAndRemove()
{
    Scratch s;
    QCOMPARE(vzadmin({u"init"_s, s.programDir(), u"--users"_s, u"Ann"_s, u"--user-mode"_s, u"3"_s}).code, 0);
    Run r = vzadmin({u"users"_s, u"add"_s, s.programDir(), u"Zoe"_s, u"Sam"_s});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(u"Made ZOE.VZ, SAM.VZ"_s));
    QCOMPARE(vzadmin({u"users"_s, u"list"_s, s.programDir()}).out, QString(u"Ann\nZoe\nSam\n"_s));
    r = vzadmin({u"users"_s, u"remove"_s, s.programDir(), u"zoe"_s});
    QCOMPARE(r.code, 0);
    QCOMPARE(vzadmin({u"users"_s, u"list"_s, s.programDir()}).out, QString(u"Ann\nSam\n"_s));
    QVERIFY(QFile::exists(s.prog(u"ZOE.VZ"_s))); // a child's settings are never thrown away
    r = vzadmin({u"users"_s, u"remove"_s, s.programDir(), u"Nobody"_s});
    QCOMPARE(r.code, 1);
    QCOMPARE(vzadmin({u"users"_s, u"list"_s, s.programDir()}).out, QString(u"Ann\nSam\n"_s));
}

// Names that `users add` must refuse, each with a piece of the expected error. The cases are a
// case-only duplicate, a clash of settings file names, a name whose file would be the log's, a
// path that leaves the folder, a name over 16 characters, and a character the file's code page
// cannot hold.
void TestVzadmin::usersThatCannotBe_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("already there, other case") << "ANN"
                                               << "on the list already";
    QTest::newRow("same settings file") << "An-n"
                                        << "share the settings file ANN.VZ";
    QTest::newRow("the log's file") << "Log"
                                    << "LOG.VZ, which belongs to the installation";
    QTest::newRow("climbs out of the folder") << "../.."
                                              << "safe settings file name";
    QTest::newRow("longer than a record") << "Seventeen Letters"
                                          << "longer than 16";
    QTest::newRow("outside the code page") << "\u0141ukasz"
                                           << "cannot hold";
}

// The good name Zoe is given before the bad one, so a matching USERS.VZ shows that the whole
// command is all-or-nothing.
void TestVzadmin::usersThatCannotBe()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    Scratch s;
    QCOMPARE(vzadmin({u"init"_s, s.programDir(), u"--users"_s, u"Ann"_s}).code, 0);
    const QByteArray before = Scratch::read(s.prog(u"USERS.VZ"_s));
    const Run r = vzadmin({u"users"_s, u"add"_s, s.programDir(), u"Zoe"_s, name});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(Scratch::read(s.prog(u"USERS.VZ"_s)), before); // Zoe was not added either
}

// "chosen" goes to `init --data-dir`. "configured" becomes a configuration file naming this class
// folder. "shown" is the expected text, in which /usr/share/data and CONF stand for the real
// temporary paths and are replaced at run time.
void TestVzadmin::showNamesTheDataFolderTheGamesUse_data()
{
    QTest::addColumn<QString>("chosen");     // the class's own setting
    QTest::addColumn<QString>("configured"); // what the configuration names with this class
    QTest::addColumn<QString>("shown");
    QTest::newRow("chosen in the class") << u"/media/cd"_s << u"/usr/share/data"_s << u"/media/cd"_s;
    QTest::newRow("none chosen, none configured") << QString() << QString() << u"(set at the first start)"_s;
    QTest::newRow("none chosen, the installed one")
        << QString() << u"/usr/share/data"_s << u"/usr/share/data (from CONF)"_s;
}

// Points the tool at a per-test configuration through VZ_STORY_BOOKS_CONF. An empty "configured"
// writes an empty file, so nothing is configured. The scope guard unsets the variable even when a
// check fails, so later tests never inherit it.
void TestVzadmin::showNamesTheDataFolderTheGamesUse()
{
    QFETCH(QString, chosen);
    QFETCH(QString, configured);
    QFETCH(QString, shown);
    Scratch s;
    QStringList init{u"init"_s, s.programDir()};
    if (!chosen.isEmpty())
        init << u"--data-dir"_s << chosen;
    QCOMPARE(vzadmin(init).code, 0);
    QTemporaryDir data;
    const QString conf = s.prog(u"test.conf"_s);
    Scratch::write(conf, configured.isEmpty()
                             ? QByteArray()
                             : u"class-folder = %1\ndata-folder = %2\n"_s.arg(s.programDir(), data.path()).toUtf8());
    qputenv("VZ_STORY_BOOKS_CONF", conf.toLocal8Bit());
    const auto unset = qScopeGuard([] { qunsetenv("VZ_STORY_BOOKS_CONF"); });
    const Run r = vzadmin({u"show"_s, s.programDir()});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // Turns the placeholders into the temporary data folder and the configuration path before
    // comparing. For example, "/usr/share/data (from CONF)" becomes the temporary folder's path
    // followed by the conf file's path in brackets.
    shown.replace(u"/usr/share/data"_s, data.path()).replace(u"CONF"_s, conf);
    QVERIFY2(r.out.contains(u"Data folder: "_s + shown + u'\n'), qPrintable(r.out));
}

// Each row gives a settings command, with DIR standing for the program folder, and the byte range
// of GLOBSET.VZ it may change. For example, "mode 1" may change only bytes 54 and 55. Argument
// order differs between commands: `tracking on DIR` but `mode DIR 1`.
void TestVzadmin::settingsChangesTouchOnlyTheirField_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("size");
    QTest::newRow("tracking on") << QStringList{u"tracking"_s, u"on"_s, u"DIR"_s} << 56 << 2;
    QTest::newRow("mode 1") << QStringList{u"mode"_s, u"DIR"_s, u"1"_s} << 54 << 2;
    QTest::newRow("password set") << QStringList{u"password"_s, u"set"_s, u"DIR"_s, u"abc"_s} << 6 << 8;
    QTest::newRow("password clear") << QStringList{u"password"_s, u"clear"_s, u"DIR"_s} << 6 << 8;
}

// GLOBSET.VZ is overwritten with 313 distinct bytes, the same size `init` writes. Every byte
// outside [offset, offset + size) must then come back unchanged. For "mode 1", that means bytes
// 0–53 and 56–312. The changed field is finally decoded, and a set password "abc" must read back
// as ABC.
void TestVzadmin::settingsChangesTouchOnlyTheirField()
{
    QFETCH(QStringList, command);
    QFETCH(int, offset);
    QFETCH(int, size);
    Scratch s;
    QCOMPARE(vzadmin({u"init"_s, s.programDir()}).code, 0);
    // Another program's bytes fill the record.
    const QByteArray before = distinctiveBytes(313);
    Scratch::write(s.prog(u"GLOBSET.VZ"_s), before);
    command.replaceInStrings(u"DIR"_s, s.programDir());
    const Run r = vzadmin(command);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QByteArray after = Scratch::read(s.prog(u"GLOBSET.VZ"_s));
    QCOMPARE(after.left(offset), before.left(offset));
    QCOMPARE(after.mid(offset + size), before.mid(offset + size));
    const GlobalSettings g = *decodeGlobalSettings(after);
    if (command[0] == u"tracking"_s)
        QCOMPARE(g.TrackingOn, int16_t(1));
    else if (command[0] == u"mode"_s)
        QCOMPARE(g.UserMode, int16_t(1));
    else
        QCOMPARE(UnscrambleText(g.TeacherPassword, 8), QString(command[1] == u"set"_s ? u"ABC"_s : u""_s));
}

// The log is stored with CRLF line ends and the single byte 0xE9. `log show` must print LF line
// ends and give that byte as é in UTF-8.
void TestVzadmin::logShow()
{
    Scratch s;
    QCOMPARE(vzadmin({u"init"_s, s.programDir()}).code, 0);
    Scratch::write(s.prog(u"LOG.VZ"_s), encodeLog("=====\r\nLog for Ann\r\n\r\nCaf\xe9\r\n"));
    const Run r = vzadmin({u"log"_s, u"show"_s, s.programDir()});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QString(u"=====\nLog for Ann\n\nCaf\u00e9\n"_s));
}

// Uses the shared fixture class and log. The full CSV export has one header, seven sessions and
// one non-session log line, each ending in CRLF. The date filter includes both ends, so the 10 and
// 11 March sessions both appear. The certificate line follows its child's sessions with its date
// columns left empty.
void TestVzadmin::logExportArchiveAndReport()
{
    Scratch s;
    QCOMPARE(vzadmin({u"init"_s, s.programDir(), u"--users"_s, fixtureClass().join(u',')}).code, 0);
    Scratch::write(s.prog(u"LOG.VZ"_s), encodeLog(fixtureLog()));
    Run r = vzadmin({u"log"_s, u"export"_s, s.programDir(), u"--csv"_s});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QString all = r.out;
    // 1 header + 7 sessions + 1 certificate line = 9 CRLFs.
    QCOMPARE(all.count(u"\r\n"_s), 1 + 7 + 1); // the header, the sessions, the line that is not one
    r = vzadmin(
        {u"log"_s, u"export"_s, s.programDir(), u"--csv"_s, u"--from"_s, u"2026-03-10"_s, u"--to"_s, u"2026-03-11"_s});
    QCOMPARE(r.out, u"Child,Date,Start,Program,Minutes,Log line\r\n"
                    "Ann,2026-03-10,09:00,Blendwise,20,\r\n"
                    "Cat,2026-03-11,09:30,Blendwise,9,\r\n"
                    "Ann,,,,,Certificate printed for Ann\r\n"_s);

    // Archiving before 9 March moves three sessions into LOG-BEFORE-2026-03-09.TXT in the program
    // folder. The path is printed with native separators.
    r = vzadmin({u"log"_s, u"archive"_s, s.programDir(), u"--before"_s, u"2026-03-09"_s});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out, u"Moved 3 sessions that started before 9 March 2026 to "_s
                        + QDir::toNativeSeparators(s.prog(u"LOG-BEFORE-2026-03-09.TXT"_s)) + u".\n"_s);
    // Seven sessions minus the three moved leaves four in LOG.VZ.
    QCOMPARE(entriesOf(*decodeLog(Scratch::read(s.prog(u"LOG.VZ"_s)))), 4);
    // Nothing disappears from the export; a second run finds nothing to move.
    QCOMPARE(vzadmin({u"log"_s, u"export"_s, s.programDir(), u"--csv"_s}).out, all);
    r = vzadmin({u"log"_s, u"archive"_s, s.programDir(), u"--before"_s, u"2026-03-09"_s});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.startsWith(u"No session in the log started before 9 March 2026."_s), qPrintable(r.out));

    // The progress sheets read the archive too.
    r = vzadmin({u"report"_s, s.programDir(), u"--pdf"_s, s.data(u"ann.pdf"_s), u"--child"_s, u"Ann"_s, u"--from"_s,
                 u"2026-03-02"_s, u"--to"_s, u"2026-03-20"_s});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QString text = pdfText(s.data(u"ann.pdf"_s));
    QVERIFY2(text.contains(u"Ann"_s) && text.contains(u"2 March 2026 to 20 March 2026"_s), qPrintable(text));
    // The figures under "minutes of reading", "sessions", "a week, on average", "weeks with reading".
    QVERIFY2(text.contains(u"45\n4\n15 min\n3 of 3\n"_s), qPrintable(text));
    QVERIFY2(text.contains(u"Blendwise\n32\nSentences\n13\n"_s), qPrintable(text));
    // Without `--child`, the report covers the class. The fixture's Cat appears marked as not on
    // the class list rather than being dropped.
    r = vzadmin({u"report"_s, s.programDir(), u"--pdf"_s, s.data(u"class.pdf"_s), u"--from"_s, u"2026-03-02"_s,
                 u"--to"_s, u"2026-03-20"_s});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    text = pdfText(s.data(u"class.pdf"_s));
    QVERIFY2(text.contains(u"The class"_s) && text.contains(u"3 of 4\n99\n7\n"_s), qPrintable(text));
    QVERIFY2(text.contains(u"Cat (not on the class list)"_s), qPrintable(text));
}

// Each row gives arguments (DIR stands for the program folder), the LOG.VZ bytes to start from,
// and a piece of the expected error. "2026-02-30" parses in form but is no real date. The damaged
// rows use bytes that do not decode as a log.
void TestVzadmin::logCommandsRefuseBadInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("message");
    const QByteArray good = encodeLog(fixtureLog());
    QTest::newRow("export without --csv") << QStringList{u"log"_s, u"export"_s, u"DIR"_s} << good << u"--csv"_s;
    QTest::newRow("a date that is no date")
        << QStringList{u"log"_s, u"export"_s, u"DIR"_s, u"--csv"_s, u"--from"_s, u"2026-02-30"_s} << good
        << u"--from takes a date as YYYY-MM-DD"_s;
    QTest::newRow("the end before the start") << QStringList{u"log"_s,    u"export"_s,     u"DIR"_s,  u"--csv"_s,
                                                             u"--from"_s, u"2026-03-09"_s, u"--to"_s, u"2026-03-01"_s}
                                              << good << u"--to is before --from"_s;
    QTest::newRow("archive without a date") << QStringList{u"log"_s, u"archive"_s, u"DIR"_s} << good << u"--before"_s;
    QTest::newRow("archive of a damaged log")
        << QStringList{u"log"_s, u"archive"_s, u"DIR"_s, u"--before"_s, u"2026-03-09"_s} << QByteArray("\xff\x7f=")
        << u"LOG.VZ is damaged"_s;
    QTest::newRow("export of a damaged log")
        << QStringList{u"log"_s, u"export"_s, u"DIR"_s, u"--csv"_s} << QByteArray("\x01") << u"LOG.VZ is damaged"_s;
    QTest::newRow("report of a child nobody knows")
        << QStringList{u"report"_s, u"DIR"_s, u"--pdf"_s, u"DIR/x.pdf"_s, u"--child"_s, u"Zed"_s} << good
        << u"'Zed' is not on the class list"_s;
    QTest::newRow("report without a file") << QStringList{u"report"_s, u"DIR"_s} << good << u"--pdf FILE"_s;
    QTest::newRow("progress as neither CSV nor JSON")
        << QStringList{u"progress"_s, u"DIR"_s} << good << u"add --csv or --json"_s;
    QTest::newRow("progress as both") << QStringList{u"progress"_s, u"DIR"_s, u"--csv"_s, u"--json"_s} << good
                                      << u"add --csv or --json"_s;
    QTest::newRow("progress of a child nobody knows")
        << QStringList{u"progress"_s, u"DIR"_s, u"--csv"_s, u"--child"_s, u"Zed"_s} << good
        << u"'Zed' is not on the class list and has no progress records"_s;
}

// Every refusal must exit 1, leave LOG.VZ byte for byte as written, and make no new file. An
// `init` with one user in the default mode leaves exactly four files, so a refused report writes
// no PDF.
void TestVzadmin::logCommandsRefuseBadInput()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, log);
    QFETCH(QString, message);
    Scratch s;
    QCOMPARE(vzadmin({u"init"_s, s.programDir(), u"--users"_s, u"Ann"_s}).code, 0);
    Scratch::write(s.prog(u"LOG.VZ"_s), log);
    args.replaceInStrings(u"DIR"_s, s.programDir());
    const Run r = vzadmin(args);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(Scratch::read(s.prog(u"LOG.VZ"_s)), log);
    QCOMPARE(QDir(s.programDir()).entryList(QDir::Files).size(), 4);
}

// Rows use the CSV columns Child, Program, Figure, Item, Count, Out of, Detail. For example,
// "Ann,,first try,,2,4," means Ann answered 2 of 4 questions right at the first try. Items holding
// a comma are quoted, as in "hat, said Meg.". The range 2–20 March covers the three weeks that
// start on the Mondays 2, 9 and 16 March. Dan's 16–20 March range covers one week.
void TestVzadmin::progressFigures_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("rows"); // in this order, among others
    const QStringList dates{u"--from"_s, u"2026-03-02"_s, u"--to"_s, u"2026-03-20"_s};
    const QStringList head{u"Child,Program,Figure,Item,Count,Out of,Detail"_s,
                           u",,records,PROGRESS-2025-2026.CSV,7,,"_s, u",,damaged lines,PROGRESS-2025-2026.CSV,1,,"_s};
    QTest::newRow("the class, then each child")
        << QStringList{u"--csv"_s} + dates
        << head
               + QStringList{u",,first try,,3,7,"_s,
                             u",Blendwise,first try,49ship,2,4,49 Meg and the Big Ship"_s,
                             u",Sentences,first try,49ship,1,3,49 Meg and the Big Ship"_s,
                             u",,week,2026-03-02,2,5,"_s,
                             u",,week,2026-03-09,1,2,"_s,
                             u",,week,2026-03-16,0,0,"_s,
                             u",Blendwise,word ending,ot,3,3,zot"_s,
                             u",Blendwise,missing word,hot,1,3,pot"_s,
                             u",Sentences,sentence ending,\"hat, said Meg.\",2,3,Sam had a big | Meg ran to the"_s,
                             u",,not written,,2,,"_s,
                             u"Ann,,first try,,2,4,"_s,
                             u"Ann,Blendwise,word ending,ot,1,2,zot"_s,
                             u"Bob,,first try,,1,2,"_s,
                             u"Bob,Blendwise,word ending,ot,2,1,zot"_s,
                             u"Bob,,not written,,2,,"_s,
                             u"Cat,,first try,,0,1,"_s};
    QTest::newRow("one child, all of it")
        << QStringList{u"--csv"_s, u"--child"_s, u"Cat"_s} + dates
        << head + QStringList{u"Cat,,first try,,0,1,"_s,
                              u"Cat,Sentences,first try,49ship,0,1,49 Meg and the Big Ship"_s,
                              u"Cat,,week,2026-03-02,0,0,"_s,
                              u"Cat,,week,2026-03-09,0,1,"_s,
                              u"Cat,,week,2026-03-16,0,0,"_s,
                              u"Cat,Sentences,sentence ending,\"hat, said Meg.\",1,1,Meg ran to the"_s};
    QTest::newRow("a child on the list with no records")
        << QStringList{u"--csv"_s, u"--child"_s, u"Dan"_s, u"--from"_s, u"2026-03-16"_s, u"--to"_s, u"2026-03-20"_s}
        << head + QStringList{u"Dan,,first try,,0,0,"_s, u"Dan,,week,2026-03-16,0,0,"_s};
}

// Writes the fixture progress CSV under the name the tool reads, then runs `progress` with the
// row's options.
void TestVzadmin::progressFigures()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, rows);
    Scratch s;
    QCOMPARE(vzadmin({u"init"_s, s.programDir(), u"--users"_s, fixtureClass().join(u',')}).code, 0);
    Scratch::write(s.prog(u"PROGRESS-2025-2026.CSV"_s), fixtureProgress());
    const Run r = vzadmin(QStringList{u"progress"_s, s.programDir()} + options);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(r.out.endsWith(u"\r\n"_s));
    // The last CRLF is dropped before splitting, so the list has no empty last element to compare.
    const QStringList out = r.out.chopped(2).split(u"\r\n"_s);
    // With `--child`, the output must equal the expected rows exactly. For the whole class, the
    // expected rows need only appear in this order among others.
    if (options.contains(u"--child"_s)) {
        QCOMPARE(out, rows);
        return;
    }
    // `at` moves past each match, so the next row is searched only further down. A row found
    // earlier than its predecessor counts as missing.
    qsizetype at = 0;
    for (const QString &row : rows) {
        const qsizetype found = out.indexOf(row, at);
        QVERIFY2(found >= 0, qPrintable(row + u"\n---\n"_s + r.out));
        at = found + 1;
    }
    // The sheet of a child gains the page of what they found hard.
    const Run report = vzadmin({u"report"_s, s.programDir(), u"--pdf"_s, s.data(u"ann.pdf"_s), u"--child"_s, u"Ann"_s,
                                u"--from"_s, u"2026-03-02"_s, u"--to"_s, u"2026-03-20"_s});
    QVERIFY2(report.code == 0, qPrintable(report.err));
    const QString text = pdfText(s.data(u"ann.pdf"_s));
    QVERIFY2(text.contains(u"FOUND HARD\nAnn\n"_s), qPrintable(text));
    // The figures under "questions answered", "right at the first try",
    // "non-word made" and "wrong choices".
    QVERIFY2(text.contains(u"4\n50%\n1\n2\n"_s), qPrintable(text));
    const qsizetype endings = text.indexOf(u"Word endings that made non-words"_s);
    QVERIFY2(endings > 0 && text.indexOf(u"-ot"_s, endings) > 0 && text.indexOf(u"zot"_s, endings) > 0,
             qPrintable(text));
}

// With `--child`, the JSON leaves out the class object but still reports the damaged line of the
// progress file. Ann's figures match the CSV test: 4 questions, 2 right first time, the ending
// "ot" with one bad start and the non-word "zot". There are three weeks for 2–20 March. The
// whole-class run gives no dates, yet its reported start must still be 2026-03-02.
void TestVzadmin::progressFiguresAsJson()
{
    Scratch s;
    QCOMPARE(vzadmin({u"init"_s, s.programDir(), u"--users"_s, fixtureClass().join(u',')}).code, 0);
    Scratch::write(s.prog(u"PROGRESS-2025-2026.CSV"_s), fixtureProgress());
    Run r = vzadmin({u"progress"_s, s.programDir(), u"--json"_s, u"--child"_s, u"Ann"_s, u"--from"_s, u"2026-03-02"_s,
                     u"--to"_s, u"2026-03-20"_s});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QVERIFY(!doc.contains(u"class"_s));
    QCOMPARE(doc[u"files"_s].toArray()[0].toObject()[u"damagedLines"_s].toInt(), 1);
    const QJsonArray children = doc[u"children"_s].toArray();
    QCOMPARE(children.size(), 1);
    const QJsonObject ann = children[0].toObject();
    QCOMPARE(ann[u"child"_s].toString(), u"Ann"_s);
    QCOMPARE(ann[u"questions"_s].toInt(), 4);
    QCOMPARE(ann[u"firstTry"_s].toInt(), 2);
    const QJsonObject ending = ann[u"wordEndings"_s].toArray()[0].toObject();
    QCOMPARE(ending[u"item"_s].toString(), u"ot"_s);
    QCOMPARE(ending[u"badStarts"_s].toInt(), 1);
    QCOMPARE(ending[u"nonWords"_s].toArray(), QJsonArray{u"zot"_s});
    QCOMPARE(ann[u"weeks"_s].toArray().size(), 3);
    // The whole class, every record.
    r = vzadmin({u"progress"_s, s.programDir(), u"--json"_s});
    doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(doc[u"class"_s].toObject()[u"questions"_s].toInt(), 7);
    QCOMPARE(doc[u"class"_s].toObject()[u"notWritten"_s].toInt(), 2);
    QCOMPARE(doc[u"children"_s].toArray().size(), 3);
    QCOMPARE(doc[u"from"_s].toString(), u"2026-03-02"_s);
}

// The story text uses one directive per line: `title`, `frame` to open a page, `picture NAME left
// top width height`, and `next LABEL`. `pack` must write a file that the games' own parser reads
// without error as two pages. `dump` must print it back as text and as JSON.
void TestVzadmin::storyPackAndDump()
{
    Scratch s;
    QCOMPARE(vzadmin({u"init"_s, s.programDir()}).code, 0);
    Scratch::write(s.data(u"49ship.txt"_s), "title Meg and the Big Ship\nframe\npicture COL01 2100 1500 5400 4050\n"
                                            "frame\npicture COL02 0 0 9600 6630\nnext Go on\n");
    Run r = vzadmin({u"story"_s, u"pack"_s, s.data(u"49ship.txt"_s), s.data(u"49SHIP.DAT"_s)});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The games' reader reads it back.
    const StoryData data = parseStoryData(Scratch::read(s.data(u"49SHIP.DAT"_s)));
    QCOMPARE(data.error, StoryError::None);
    QCOMPARE(int(data.pages.size()), 2);
    r = vzadmin({u"story"_s, u"dump"_s, s.data(u"49SHIP.DAT"_s)});
    QCOMPARE(r.code, 0);
    // The dump gives the frame count and the header's page count separately, and they differ here:
    // 2 frames, page count 10.
    QCOMPARE(r.out, QString("Header: Meg and the Big Ship\nFrames: 2\nPage count: 10\n"
                            "Page 1: picture COL01, left 2100, top 1500, width 5400, height 4050\n"
                            u"Page 2: picture COL02, left 0, top 0, width 9600, height 6630, next \"Go on\"\n"_s));
    r = vzadmin({u"story"_s, u"dump"_s, s.data(u"49SHIP.DAT"_s), u"--json"_s});
    QCOMPARE(r.code, 0);
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(doc[u"frames"_s].toInt(), 2);
    QCOMPARE(doc[u"pageCount"_s].toInt(), 10);
    const QJsonObject page2 = doc[u"pages"_s].toArray()[1].toObject();
    QCOMPARE(page2[u"picture"_s].toString(), QString(u"COL02"_s));
    QCOMPARE(page2[u"width"_s].toInt(), 9600);
    QCOMPARE(page2[u"next"_s].toString(), QString(u"Go on"_s));

    // A `picture` with only two numbers must be refused, with the line number in the error, and no
    // output file may be left behind.
    Scratch::write(s.data(u"bad.txt"_s), "frame\npicture COL01 1 2\n");
    r = vzadmin({u"story"_s, u"pack"_s, s.data(u"bad.txt"_s), s.data(u"BAD.DAT"_s)});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(u"line 2: picture takes a name"_s), qPrintable(r.err));
    QVERIFY(!QFile::exists(s.data(u"BAD.DAT"_s)));
}

// Each row is a damaged story file and the middle line of the expected error. "bad header" changes
// one letter of the marker text in a valid file. "bad frame" has a short header and a short frame
// marker. The last row cuts a valid file just after the CRLF before its last quoted field, so the
// frame ends early.
void TestVzadmin::dumpOfACorruptFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("line");
    const QByteArray good = *writeStoryData(StoryMagic, {"t", "1", "0", "0", "0", "0"},
                                            {{"==========FRAME", "0", "", "1", "1", "2", "3", "4", "P"}});
    QTest::newRow("bad header") << QByteArray(good).replace("VORNTAK", "VORNTAX")
                                << "This data file is corrupt (bad header information):";
    QTest::newRow("bad frame") << *writeStoryData(StoryMagic, {"t", "1"}, {{"FRAME"}})
                               << "This data file is corrupt (bad frame header):";
    QTest::newRow("ends before its frame")
        << good.left(good.lastIndexOf("\r\n\"") + 2) << "This data file is corrupt (bad frame header):";
}

// A corrupt file must give a non-zero exit, nothing on standard output, and this exact
// four-paragraph message. The paragraphs are the fatal line, the cause, the file's native path,
// and the advice to delete and reinstall.
void TestVzadmin::dumpOfACorruptFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, line);
    Scratch s;
    Scratch::write(s.data(u"X.DAT"_s), file);
    const Run r = vzadmin({u"story"_s, u"dump"_s, s.data(u"X.DAT"_s)});
    QVERIFY(r.code != 0);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err, u"Fatal error.\n\n"_s + line + u"\n\n"_s + QDir::toNativeSeparators(s.data(u"X.DAT"_s))
                        + u"\n\nDelete it, and then if necessary re-install the software.\n"_s);
}

// Builds a copy of the demo data in the scratch data folder out of symbolic links, so no file is
// duplicated, leaving out one picture and one sound. `check-data` must exit with 2, which is
// distinct from the 1 of a usage error. It must print one MISSING line per left-out file, each
// with a description, followed by a summary line.
void TestVzadmin::checkDataListsWhatADemoCopyLacks()
{
    // A copy of the demo data folder (links to its files) without one
    // question picture and one word sound.
    const QString demo = QStringLiteral(VZ_DEMO_DATA_DIR);
    // VZ_DEMO_DATA_DIR is fixed by the build. Without the demo-data target built first, the test
    // stops here with this message.
    QVERIFY2(QFileInfo(demo + u"/DATA"_s).isDir(), "the demo data folder is made by the build (target demo-data)");
    Scratch s;
    const QStringList left{u"BMPS/49SHIP/COL03.BMP"_s, u"WAVS/RHYMES/DOCK.WAV"_s};
    for (QDirIterator it(demo, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString relative = QDir(demo).relativeFilePath(it.next());
        if (left.contains(relative))
            continue;
        QDir().mkpath(QFileInfo(s.data(relative)).path());
        QVERIFY(QFile::link(it.filePath(), s.data(relative)));
    }
    const Run r = vzadmin({u"check-data"_s, s.dataDir()});
    QCOMPARE(r.code, 2);
    QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], u"MISSING     BMPS/49SHIP/COL03.BMP  (question picture of 49ship)"_s);
    QCOMPARE(lines[1], u"MISSING     WAVS/RHYMES/DOCK.WAV  (spoken word \"dock\")"_s);
    QVERIFY2(lines[2].contains(u": 2 missing, 0 unreadable."_s), qPrintable(lines[2]));
}

void TestVzadmin::checkDataNeedsAFolder_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // The argument must be exactly one path that is an existing folder. The rows cover no path,
    // two paths and a path that does not exist.
    QTest::newRow("no folder") << QStringList{u"check-data"_s} << u"vzadmin: check-data takes the data folder.\n"_s;
    QTest::newRow("two folders") << QStringList{u"check-data"_s, u"a"_s, u"b"_s}
                                 << "vzadmin: check-data takes the data folder.\n";
    QTest::newRow("not there") << QStringList{u"check-data"_s, u"/nonexistent/data"_s}
                               << "vzadmin: /nonexistent/data is not a folder.\n";
}

// The whole of standard error is compared, so the message must match character for character,
// including its "vzadmin: " prefix and final newline.
void TestVzadmin::checkDataNeedsAFolder()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = vzadmin(args);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, message);
}

// The tool runs as its own process, so the test needs only a core application and no GUI. Because
// Q_OBJECT is declared in this .cpp, its moc output is included here.
QTEST_GUILESS_MAIN(TestVzadmin)
#include "tst_vzadmin.moc"
