#include "ansi.h"
#include "settings.h"
#include "storyfile.h"
#include "testseams.h"
#include "tracklog.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace vz;
using namespace vz::test;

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
    void logShow();
    void storyPackAndDump();
    void dumpOfACorruptFile_data();
    void dumpOfACorruptFile();
    void checkDataListsWhatADemoCopyLacks();
    void checkDataNeedsAFolder_data();
    void checkDataNeedsAFolder();
};

namespace {

struct Run {
    int code = -1;
    QString out;
    QString err;
};

Run vzadmin(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(VZADMIN_PATH), args);
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

GlobalSettings global(const Scratch &s)
{
    return *decodeGlobalSettings(Scratch::read(s.prog("GLOBSET.VZ")));
}

} // namespace

void TestVzadmin::initMakesAnInstallation()
{
    Scratch s;
    const Run r = vzadmin({"init", s.programDir(), "--users", "Ann,Bob,Teacher", "--user-mode", "3", "--password",
                           "owl42", "--data-dir", "/media/cd", "--tracking", "on"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const GlobalSettings g = global(s);
    QCOMPARE(Scratch::read(s.prog("GLOBSET.VZ")).size(), 313);
    QCOMPARE(g.UserMode, int16_t(3));
    QCOMPARE(g.TrackingOn, int16_t(1));
    QCOMPARE(trimSpaces(g.DataDirSetting), QString("/media/cd"));
    QCOMPARE(UnscrambleText(g.TeacherPassword, 8), QString("OWL42"));
    const QByteArray teacher = Scratch::read(s.prog("TEACHER.VZ"));
    QCOMPARE(teacher.size(), 214);
    QCOMPARE(trimSpaces(decodeUserSettings(teacher)->ProgramSlot[5].Story), QString());
    QCOMPARE(Scratch::read(s.prog("USERS.VZ")),
             QByteArray("3               Ann             Bob             Teacher         "));
    QCOMPARE(Scratch::read(s.prog("LOG.VZ")), QByteArray(2, '\0'));
    // Individual mode: each child starts with the teacher's settings.
    QCOMPARE(Scratch::read(s.prog("ANN.VZ")), teacher);
    QCOMPARE(Scratch::read(s.prog("BOB.VZ")), teacher);

    Scratch plain;
    QCOMPARE(vzadmin({"init", plain.programDir()}).code, 0);
    QCOMPARE(global(plain).UserMode, int16_t(0));
    QCOMPARE(UnscrambleText(global(plain).TeacherPassword, 8), QString());
    QCOMPARE(trimSpaces(global(plain).DataDirSetting), QString());
    QCOMPARE(Scratch::read(plain.prog("USERS.VZ")), QByteArray("0               "));
}

void TestVzadmin::initKeepsWhatIsThere()
{
    Scratch s;
    Scratch::write(s.prog("LOG.VZ"), encodeLog("kept"));
    const Run r = vzadmin({"init", s.programDir()});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("LOG.VZ") && r.err.contains("--force"), qPrintable(r.err));
    QCOMPARE(QDir(s.programDir()).entryList(QDir::Files), QStringList{"LOG.VZ"}); // nothing half-done
    QCOMPARE(vzadmin({"init", s.programDir(), "--force"}).code, 0);
    QCOMPARE(Scratch::read(s.prog("LOG.VZ")), QByteArray(2, '\0'));
}

void TestVzadmin::initRefusesBadInput_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("mode 4") << QStringList{"--user-mode", "4"} << "user mode";
    QTest::newRow("password too long") << QStringList{"--password", "ABCDEFGHI"} << "at most 8";
    QTest::newRow("password with a sign") << QStringList{"--password", "AB-C"} << "letters A to Z and digits";
    QTest::newRow("tracking maybe") << QStringList{"--tracking", "maybe"} << "on or off";
    QTest::newRow("two users with one file") << QStringList{"--users", "Ann,A-nn"} << "share the settings file ANN.VZ";
    QTest::newRow("unknown option") << QStringList{"--colour"} << "Unknown option";
}

void TestVzadmin::initRefusesBadInput()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    Scratch s;
    const Run r = vzadmin(QStringList{"init", s.programDir()} + options);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(QDir(s.programDir()).entryList(QDir::Files).isEmpty());
}

void TestVzadmin::usersAddAndRemove()
{
    Scratch s;
    QCOMPARE(vzadmin({"init", s.programDir(), "--users", "Ann", "--user-mode", "3"}).code, 0);
    Run r = vzadmin({"users", "add", s.programDir(), "Zoe", "Sam"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(r.out.contains("Made ZOE.VZ, SAM.VZ"));
    QCOMPARE(vzadmin({"users", "list", s.programDir()}).out, QString("Ann\nZoe\nSam\n"));
    r = vzadmin({"users", "remove", s.programDir(), "zoe"});
    QCOMPARE(r.code, 0);
    QCOMPARE(vzadmin({"users", "list", s.programDir()}).out, QString("Ann\nSam\n"));
    QVERIFY(QFile::exists(s.prog("ZOE.VZ"))); // a child's settings are never thrown away
    r = vzadmin({"users", "remove", s.programDir(), "Nobody"});
    QCOMPARE(r.code, 1);
    QCOMPARE(vzadmin({"users", "list", s.programDir()}).out, QString("Ann\nSam\n"));
}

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

void TestVzadmin::usersThatCannotBe()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    Scratch s;
    QCOMPARE(vzadmin({"init", s.programDir(), "--users", "Ann"}).code, 0);
    const QByteArray before = Scratch::read(s.prog("USERS.VZ"));
    const Run r = vzadmin({"users", "add", s.programDir(), "Zoe", name});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(Scratch::read(s.prog("USERS.VZ")), before); // Zoe was not added either
}

void TestVzadmin::settingsChangesTouchOnlyTheirField_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("size");
    QTest::newRow("tracking on") << QStringList{"tracking", "on", "DIR"} << 56 << 2;
    QTest::newRow("mode 1") << QStringList{"mode", "DIR", "1"} << 54 << 2;
    QTest::newRow("password set") << QStringList{"password", "set", "DIR", "abc"} << 6 << 8;
    QTest::newRow("password clear") << QStringList{"password", "clear", "DIR"} << 6 << 8;
}

void TestVzadmin::settingsChangesTouchOnlyTheirField()
{
    QFETCH(QStringList, command);
    QFETCH(int, offset);
    QFETCH(int, size);
    Scratch s;
    QCOMPARE(vzadmin({"init", s.programDir()}).code, 0);
    // Another program's bytes fill the record.
    const QByteArray before = distinctiveBytes(313);
    Scratch::write(s.prog("GLOBSET.VZ"), before);
    command.replaceInStrings("DIR", s.programDir());
    const Run r = vzadmin(command);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QByteArray after = Scratch::read(s.prog("GLOBSET.VZ"));
    QCOMPARE(after.left(offset), before.left(offset));
    QCOMPARE(after.mid(offset + size), before.mid(offset + size));
    const GlobalSettings g = *decodeGlobalSettings(after);
    if (command[0] == "tracking")
        QCOMPARE(g.TrackingOn, int16_t(1));
    else if (command[0] == "mode")
        QCOMPARE(g.UserMode, int16_t(1));
    else
        QCOMPARE(UnscrambleText(g.TeacherPassword, 8), QString(command[1] == "set" ? "ABC" : ""));
}

void TestVzadmin::logShow()
{
    Scratch s;
    QCOMPARE(vzadmin({"init", s.programDir()}).code, 0);
    Scratch::write(s.prog("LOG.VZ"), encodeLog("=====\r\nLog for Ann\r\n\r\nCaf\xe9\r\n"));
    const Run r = vzadmin({"log", "show", s.programDir()});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QString("=====\nLog for Ann\n\nCaf\u00e9\n"));
}

void TestVzadmin::storyPackAndDump()
{
    Scratch s;
    QCOMPARE(vzadmin({"init", s.programDir()}).code, 0);
    Scratch::write(s.data("49ship.txt"), "title Meg and the Big Ship\nframe\npicture COL01 2100 1500 5400 4050\n"
                                         "frame\npicture COL02 0 0 9600 6630\nnext Go on\n");
    Run r = vzadmin({"story", "pack", s.data("49ship.txt"), s.data("49SHIP.DAT")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The games' reader reads it back.
    const StoryData data = parseStoryData(Scratch::read(s.data("49SHIP.DAT")));
    QCOMPARE(data.error, StoryError::None);
    QCOMPARE(int(data.pages.size()), 2);
    r = vzadmin({"story", "dump", s.data("49SHIP.DAT")});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QString("Header: Meg and the Big Ship\nFrames: 2\nPage count: 10\n"
                            "Page 1: picture COL01, left 2100, top 1500, width 5400, height 4050\n"
                            "Page 2: picture COL02, left 0, top 0, width 9600, height 6630, next \"Go on\"\n"));
    r = vzadmin({"story", "dump", s.data("49SHIP.DAT"), "--json"});
    QCOMPARE(r.code, 0);
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(doc["frames"].toInt(), 2);
    QCOMPARE(doc["pageCount"].toInt(), 10);
    const QJsonObject page2 = doc["pages"].toArray()[1].toObject();
    QCOMPARE(page2["picture"].toString(), QString("COL02"));
    QCOMPARE(page2["width"].toInt(), 9600);
    QCOMPARE(page2["next"].toString(), QString("Go on"));

    Scratch::write(s.data("bad.txt"), "frame\npicture COL01 1 2\n");
    r = vzadmin({"story", "pack", s.data("bad.txt"), s.data("BAD.DAT")});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("line 2: picture takes a name"), qPrintable(r.err));
    QVERIFY(!QFile::exists(s.data("BAD.DAT")));
}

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

void TestVzadmin::dumpOfACorruptFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, line);
    Scratch s;
    Scratch::write(s.data("X.DAT"), file);
    const Run r = vzadmin({"story", "dump", s.data("X.DAT")});
    QVERIFY(r.code != 0);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err, "Fatal error.\n\n" + line + "\n\n" + QDir::toNativeSeparators(s.data("X.DAT"))
                        + "\n\nDelete it, and then if necessary re-install the software.\n");
}

void TestVzadmin::checkDataListsWhatADemoCopyLacks()
{
    // A copy of the demo data folder (links to its files) without one
    // question picture and one word sound.
    const QString demo = QStringLiteral(VZ_DEMO_DATA_DIR);
    QVERIFY2(QFileInfo(demo + "/DATA").isDir(), "the demo data folder is made by the build (target demo-data)");
    Scratch s;
    const QStringList left{"BMPS/49SHIP/COL03.BMP", "WAVS/RHYMES/DOCK.WAV"};
    for (QDirIterator it(demo, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString relative = QDir(demo).relativeFilePath(it.next());
        if (left.contains(relative))
            continue;
        QDir().mkpath(QFileInfo(s.data(relative)).path());
        QVERIFY(QFile::link(it.filePath(), s.data(relative)));
    }
    const Run r = vzadmin({"check-data", s.dataDir()});
    QCOMPARE(r.code, 2);
    QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], "MISSING     BMPS/49SHIP/COL03.BMP  (question picture of 49ship)");
    QCOMPARE(lines[1], "MISSING     WAVS/RHYMES/DOCK.WAV  (spoken word \"dock\")");
    QVERIFY2(lines[2].contains(": 2 missing, 0 unreadable."), qPrintable(lines[2]));
}

void TestVzadmin::checkDataNeedsAFolder_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no folder") << QStringList{"check-data"} << "vzadmin: check-data takes the data folder.\n";
    QTest::newRow("two folders") << QStringList{"check-data", "a", "b"}
                                 << "vzadmin: check-data takes the data folder.\n";
    QTest::newRow("not there") << QStringList{"check-data", "/nonexistent/data"}
                               << "vzadmin: /nonexistent/data is not a folder.\n";
}

void TestVzadmin::checkDataNeedsAFolder()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = vzadmin(args);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, message);
}

QTEST_GUILESS_MAIN(TestVzadmin)
#include "tst_vzadmin.moc"
