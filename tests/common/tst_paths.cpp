/*
 * Tests the path helpers and the file search of Common. Small data-driven tests cover NameToStem,
 * JoinPath and staysInside, while catalogueShape and lookupStory check the built-in story
 * catalogue. The findFile tests build program and data folders in a Scratch place and run FindFile
 * through scripted seams. They check what is found, how the name passed in is rewritten and how
 * many no-data windows are shown. The seams also count busy depth, which must be back at zero once
 * FindFile returns.
 */
#include "catalogue.h"
#include "commonmodule.h"
#include "files.h"
#include "paths.h"
#include "settings.h"
#include "testseams.h"

#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace vz;
using namespace vz::test;
using namespace Qt::Literals::StringLiterals;

class TestPaths : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nameToStem_data();
    void nameToStem();
    void joinPath_data();
    void joinPath();
    void staysInside_data();
    void staysInside();
    void catalogueShape();
    void lookupStory_data();
    void lookupStory();
    void findFile_data();
    void findFile();
    void findFileAsksUntilTheFileIsThere_data();
    void findFileAsksUntilTheFileIsThere();
    void aFileAddedWithinTheFolderTimeIsFound();
    void findFileWaitEndsAtMidnight_data();
    void findFileWaitEndsAtMidnight();
};

void TestPaths::nameToStem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("sayAasAY");
    QTest::addColumn<QString>("stem");
    QTest::newRow("empty") << "" << 0 << "";
    QTest::newRow("letters upper-cased") << "Ann" << 0 << "ANN";
    QTest::newRow("eight letters kept whole") << "Alexandr" << 0 << "ALEXANDR";
    // The expected digits fit the last two digits of the kept letters' character-code sum: C, H,
    // R, I, S, T, I, N, A add up to 677, giving CHRIST77.
    QTest::newRow("nine letters: six and the sum's last digits") << "Christina" << 0 << "CHRIST77";
    // The fourteen kept letters MARYJOODONNELL add up to 1069 by the same rule, so the stem ends
    // in 69.
    QTest::newRow("hyphen, apostrophe and space dropped, 14 letters") << "Mary-Jo O'Donnell" << 0 << "MARYJO69";
    // A to Z sum to 2015 and twenty copies to 40300, so the digits are 00 and the stem still has
    // eight characters.
    QTest::newRow("a name far longer than any child's")
        << QString(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s).repeated(20) << 0 << u"ABCDEF00"_s;
    // A lone a becomes AY or UH depending on the second argument: these rows show -1 giving AY and
    // 0 or 1 giving UH, and A. counts as a as well.
    QTest::newRow("a with SayAasAY") << "a" << -1 << "AY";
    QTest::newRow("a without") << "a" << 0 << "UH";
    QTest::newRow("A. is a too") << "A." << 1 << "UH";
    QTest::newRow("letters outside A to Z dropped") << "Zo\u00eb" << 0 << "ZO";
    // A name of digits alone has its surrounding spaces trimmed and keeps at most eight
    // characters.
    QTest::newRow("digits only: at most eight, trimmed") << " 1234567890 " << 0 << "12345678";
    // With nothing to build a stem from, the name is expected back unchanged, dots and slashes
    // included.
    QTest::newRow("no letters keeps the name itself") << "../.." << 0 << "../..";
}

void TestPaths::nameToStem()
{
    QFETCH(QString, name);
    QFETCH(int, sayAasAY);
    QFETCH(QString, stem);
    QCOMPARE(NameToStem(name, int16_t(sayAasAY)), stem);
}

void TestPaths::joinPath_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joined");
    QTest::addColumn<QString>("nameAfter");
    // JoinPath takes the name by reference and strips its leading backslashes in place, which
    // nameAfter checks; after a bare drive no separator is added.
    QTest::newRow("bare drive, name with two backslashes") << "D:"
                                                           << "\\\\DATA\\49SHIP.DAT"
                                                           << "D:DATA\\49SHIP.DAT"
                                                           << "DATA\\49SHIP.DAT";
    QTest::newRow("folder ending in a backslash") << "C:\\VZ\\"
                                                  << "GLOBSET.VZ"
                                                  << "C:\\VZ\\GLOBSET.VZ"
                                                  << "GLOBSET.VZ";
    // A folder without a trailing separator gets one backslash, whichever separator it already
    // uses, as the slash-folder row shows.
    QTest::newRow("other folder gets one backslash") << "C:\\VZ"
                                                     << "\\BMPS"
                                                     << "C:\\VZ\\BMPS"
                                                     << "BMPS";
    QTest::newRow("folder ending in a slash") << "/opt/vz/"
                                              << "LOG.VZ"
                                              << "/opt/vz/LOG.VZ"
                                              << "LOG.VZ";
    QTest::newRow("slash folder, backslash name") << "/opt/vz"
                                                  << "WAVS\\CLICK.WAV"
                                                  << "/opt/vz\\WAVS\\CLICK.WAV"
                                                  << "WAVS\\CLICK.WAV";
}

void TestPaths::joinPath()
{
    QFETCH(QString, dir);
    QFETCH(QString, name);
    QFETCH(QString, joined);
    QFETCH(QString, nameAfter);
    QCOMPARE(JoinPath(dir, name), joined);
    QCOMPARE(name, nameAfter);
}

void TestPaths::staysInside_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inside");
    QTest::newRow("picture") << "BMPS\\49SHIP\\COL02.BMP" << true;
    QTest::newRow("dots inside a name") << "a..b.VZ" << true;
    // Rejected are any .. part, a leading slash or backslash, a drive prefix, a control character
    // and the empty name; dots within a name are allowed.
    QTest::newRow("parent folder") << "BMPS\\..\\..\\secret" << false;
    QTest::newRow("parent folder with slashes") << "../x" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("absolute with a backslash") << "\\etc" << false;
    QTest::newRow("drive") << "C:WINDOWS" << false;
    QTest::newRow("control character") << "A\nB" << false;
    QTest::newRow("empty") << "" << false;
}

void TestPaths::staysInside()
{
    QFETCH(QString, name);
    QFETCH(bool, inside);
    QCOMPARE(vz::staysInside(name), inside);
}

void TestPaths::catalogueShape()
{
    const auto &rows = Catalogue::builtIn().rows();
    // There are 72 rows: 64 stories and then 8 word lists.
    QCOMPARE(int(rows.size()), 72);
    int overrides = 0, retold = 0;
    for (int i = 0; i < 64; ++i) {
        const CatalogueRow &r = rows[size_t(i)];
        const QString number = QString::number(i + 1).rightJustified(2, u'0');
        // Stories are in order: row i has a lower-case stem of five to eight characters starting
        // with the two-digit number i+1, and storyNumber reads that number back.
        QVERIFY2(r.stem.startsWith(number) && r.stem.size() >= 5 && r.stem.size() <= 8, qPrintable(r.stem));
        QCOMPARE(r.stem, r.stem.toLower());
        QVERIFY2(r.title.startsWith(number + u' ') && r.title.size() > 3, qPrintable(r.title));
        QCOMPARE(storyNumber(r.stem), i + 1);
        overrides += !r.authorLine.isEmpty();
        retold += r.authorLine.startsWith(QStringLiteral("retold by "));
    }
    // Exactly three stories carry their own author line, two of them retold; the rest use the
    // default line.
    QCOMPARE(overrides, 3);
    QCOMPARE(retold, 2);
    const QStringList lists{u"_01_08"_s, u"_01_16"_s, u"_01_24"_s, u"_01_32"_s,
                            u"_01_40"_s, u"_01_48"_s, u"_01_56"_s, u"_01_64"_s};
    for (int i = 0; i < 8; ++i) {
        const CatalogueRow &r = rows[size_t(64 + i)];
        QCOMPARE(r.stem, lists[i]);
        // Word list i covers books up to 8*(i+1); the last, _01_64, is titled All books 1 to 64,
        // and no list has an illustrator or author line.
        QCOMPARE(r.title,
                 i < 7 ? QStringLiteral("Up to book %1").arg(8 * (i + 1)) : QStringLiteral("All books 1 to 64"));
        QVERIFY(r.illustrator.isEmpty() && r.authorLine.isEmpty());
    }
    QVERIFY(Catalogue::builtIn().defaultAuthorLine().startsWith(QStringLiteral("by ")));
}

void TestPaths::lookupStory_data()
{
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("illustrator");
    const QString byDefault = Catalogue::builtIn().defaultAuthorLine();
    // The stem is matched after case is folded and the extension and trailing space are removed.
    QTest::newRow("upper case, extension and a trailing space")
        << "49SHIP.DAT "
        << "49 Meg and the Big Ship" << byDefault << "VZ Story Books team";
    QTest::newRow("last green story") << "64chest"
                                      << "64 The Chest in the Sand" << byDefault << "VZ Story Books team";
    QTest::newRow("word list") << "_01_24"
                               << "Up to book 24" << byDefault << "";
    QTest::newRow("retold") << "12hen"
                            << "12 The Little Red Hen"
                            << "retold by the VZ Story Books team"
                            << "";
    QTest::newRow("its own author line") << "41ROBOT"
                                         << "41 My Robot"
                                         << "written by the VZ Story Books team"
                                         << "VZ Story Books team";
    QTest::newRow("unknown stem") << "65zzz"
                                  << "" << byDefault << "";
    // A prefix of a stem does not match, so 49shi gives an empty title.
    QTest::newRow("a stem is matched whole") << "49shi"
                                             << "" << byDefault << "";
}

void TestPaths::lookupStory()
{
    QFETCH(QString, stem);
    QFETCH(QString, title);
    QFETCH(QString, author);
    QFETCH(QString, illustrator);
    ScriptedSeams seams;
    Common common(ProgramTraits::bram(), seams);
    // Looking up a story with both lines set first shows that each lookup resets both lines. An
    // unknown stem therefore gives back the default author line and an empty illustrator.
    common.LookupStory(QStringLiteral("41robot")); // leaves both lines set
    QCOMPARE(common.LookupStory(stem), title);
    QCOMPARE(common.AuthorLine()[0], author);
    QCOMPARE(common.AuthorLine()[1], illustrator);
}

void TestPaths::findFile_data()
{
    QTest::addColumn<bool>("bram");
    QTest::addColumn<QStringList>("files"); // "prog/..." or "data/..."
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found"); // relative to the scratch folder; empty: nothing
    QTest::addColumn<QString>("nameAfter");
    // Files are placed under prog or data in the scratch folder. The result is compared with every
    // slash turned into a backslash, and nameAfter shows how FindFile rewrote the name.
    QTest::newRow("program folder first") << true << QStringList{u"prog/WAVS/CLICK.WAV"_s, u"data/WAVS/CLICK.WAV"_s}
                                          << u"WAVS\\CLICK.WAV"_s << "prog\\WAVS\\CLICK.WAV"
                                          << "WAVS\\CLICK.WAV";
    QTest::newRow("then the data folder") << true << QStringList{u"data/BMPS/49ship/COL02.BMP"_s}
                                          << u"BMPS\\49ship\\COL02.BMP"_s << "data\\BMPS\\49ship\\COL02.BMP"
                                          << "BMPS\\49ship\\COL02.BMP";
    QTest::newRow("found without regard to case") << true << QStringList{u"data/bmps/49SHIP/col02.bmp"_s}
                                                  << u"BMPS\\49ship\\COL02.BMP"_s << "data\\BMPS\\49ship\\COL02.BMP"
                                                  << "BMPS\\49ship\\COL02.BMP";
    // In Blendwise a missing RHYMES sound is also looked for under WAVS\WDS; the name passed in is
    // only upper-cased, not changed to WDS.
    QTest::newRow("word sound under WDS in Blendwise") << true << QStringList{u"data/WAVS/WDS/SHIP.WAV"_s}
                                                       << u"WAVS\\RHYMES\\ship.wav"_s << "data\\WAVS\\WDS\\SHIP.WAV"
                                                       << "WAVS\\RHYMES\\SHIP.WAV";
    QTest::newRow("no WDS try in Sentences")
        << false << QStringList{u"data/WAVS/WDS/SHIP.WAV"_s} << u"WAVS\\RHYMES\\ship.wav"_s << ""
        << "WAVS\\RHYMES\\SHIP.WAV";
    // A leading backslash is dropped and the rest upper-cased even when nothing is found.
    QTest::newRow("missing: empty, name upper-cased") << true << QStringList{} << "\\WAVS\\RHYMES\\hop.wav"
                                                      << ""
                                                      << "WAVS\\RHYMES\\HOP.WAV";
    QTest::newRow("a folder is not a file") << true << QStringList{u"data/BMPS/X/keep"_s} << u"BMPS\\X"_s << ""
                                            << "BMPS\\X";
    // A name that climbs out of the folders is left as given and not searched for.
    QTest::newRow("a name that climbs out is not looked for")
        << true << QStringList{u"secret.txt"_s} << u"..\\secret.txt"_s << ""
        << "..\\secret.txt";
}

void TestPaths::findFile()
{
    QFETCH(bool, bram);
    QFETCH(QStringList, files);
    QFETCH(QString, name);
    QFETCH(QString, found);
    QFETCH(QString, nameAfter);
    Scratch scratch;
    ScriptedSeams seams;
    Common common(bram ? ProgramTraits::bram() : ProgramTraits::tula(), seams);
    common.setProgramDir(scratch.programDir());
    common.setDataDir(scratch.dataDir());
    for (const QString &f : files)
        Scratch::write(scratch.dir.path() + u'/' + f, "x");
    // With 0 as the second argument no no-data window is expected, so a missing file just gives an
    // empty string.
    const QString result = common.FindFile(name, 0);
    if (found.isEmpty())
        QCOMPARE(result, QString());
    else
        QCOMPARE(QString(result).replace(u'/', u'\\'), QString(scratch.dir.path() + u'/' + found).replace(u'/', u'\\'));
    QCOMPARE(name, nameAfter);
    QCOMPARE(seams.noDataShown, 0);
    QCOMPARE(seams.busyDepth, 0);
}

void TestPaths::findFileAsksUntilTheFileIsThere_data()
{
    QTest::addColumn<bool>("newFolder");     // the user types another data folder
    QTest::addColumn<QString>("keepAnswer"); // answer to "keep the new folder?"
    QTest::addColumn<int>("windowsShown");
    QTest::addColumn<bool>("saved");
    // The first window answers try again with nothing changed, so a second window asks for the
    // same file. During the second the file is written, and if the data folder was changed a third
    // window asks whether to keep it.
    QTest::newRow("CD put back in the same folder") << false << "" << 2 << false;
    QTest::newRow("another folder, kept") << true << "YES" << 3 << true;
    QTest::newRow("another folder, for this run only") << true << "NO" << 3 << false;
}

void TestPaths::findFileAsksUntilTheFileIsThere()
{
    QFETCH(bool, newFolder);
    QFETCH(QString, keepAnswer);
    QFETCH(int, windowsShown);
    QFETCH(bool, saved);
    Scratch scratch;
    ScriptedSeams seams;
    Common common(ProgramTraits::bram(), seams);
    common.setProgramDir(scratch.programDir());
    common.setDataDir(scratch.dataDir());
    // Global settings are loaded from a file in the program folder, so that keeping a new folder
    // can be checked on disk afterwards.
    Scratch::write(scratch.prog(u"GLOBSET.VZ"_s), encodeGlobalSettings(GlobalSettings{}));
    common.LoadGlobalSettings();
    const QString other = scratch.dir.path() + QStringLiteral("/cd");
    QStringList requests;
    QList<NoDataRequest::Kind> kinds;
    seams.onNoData = [&](Common &c, const NoDataRequest &request) {
        // For a missing file the request's file is recorded; for the confirmation, what
        // MessageChannel holds is recorded instead.
        requests << (request.kind == NoDataRequest::Kind::MissingFile ? request.file : c.MessageChannel);
        kinds << request.kind;
        if (seams.noDataShown == 1)
            return NoDataAnswer::TryAgain; // with nothing changed
        if (seams.noDataShown == 2) {
            const QString folder = newFolder ? other : scratch.dataDir();
            Scratch::write(folder + QStringLiteral("/BMPS/49SHIP/COL03.BMP"), "x");
            if (newFolder)
                c.setDataDir(other);
            return NoDataAnswer::TryAgain;
        }
        // Only the third window reaches here: Keep saves the new data folder, while ThisTimeOnly
        // uses it for this run alone.
        return keepAnswer == u"YES" ? NoDataAnswer::Keep : NoDataAnswer::ThisTimeOnly;
    };
    const QString path = common.FindFile(QStringLiteral("BMPS\\49ship\\COL03.BMP"), 1);
    QCOMPARE(seams.noDataShown, windowsShown);
    QCOMPARE(requests.mid(0, 2), QStringList({u"BMPS\\49SHIP\\COL03.BMP"_s, u"BMPS\\49SHIP\\COL03.BMP"_s}));
    if (windowsShown == 3) {
        QCOMPARE(kinds.last(), NoDataRequest::Kind::ConfirmFolder);
        QCOMPARE(requests.last(), u"AGAIN"_s); // as the family's windows find the request
    }
    // MessageChannel is left at AGAIN when no confirmation was asked; otherwise it holds YES or no
    // for the answer given.
    QCOMPARE(common.MessageChannel, keepAnswer.isEmpty() ? u"AGAIN"_s : keepAnswer == u"YES" ? u"YES"_s : u"no"_s);
    QVERIFY(fileExists(path));
    QVERIFY(path.startsWith(newFolder ? other : scratch.dataDir()));
    const GlobalSettings onDisk = *decodeGlobalSettings(Scratch::read(scratch.prog(u"GLOBSET.VZ"_s)));
    // The data folder on disk equals the new one only after a Keep answer.
    QCOMPARE(onDisk.DataDirSetting.trimmed() == other, saved);
    QCOMPARE(seams.busyDepth, 0);
}

// A folder's time may not move when a file is added (file servers keep it
// to a second or two): a name looked for again must still be found.
void TestPaths::aFileAddedWithinTheFolderTimeIsFound()
{
    Scratch scratch;
    const QString dir = scratch.dataDir() + u"/WAVS"_s;
    Scratch::write(dir + u"/CLICK.WAV"_s, "RIFF");
    // The name is given in lower case and the file in upper case, so the match comes from the
    // folder's listing; the lookup of the missing cheer.wav below happens before CHEER.WAV is
    // written.
    QVERIFY(fileExists(dir + u"/click.wav"_s)); // found by its folder's listing
    const QDateTime before = QFileInfo(dir).lastModified();
    QVERIFY(!fileExists(dir + u"/cheer.wav"_s));
    Scratch::write(dir + u"/CHEER.WAV"_s, "RIFF");
    // utimensat leaves the access time alone with UTIME_OMIT and puts the modification time back
    // to its value before the write, down to the millisecond, so the folder looks unchanged.
    const timespec times[2] = {{0, UTIME_OMIT}, {before.toSecsSinceEpoch(), long(before.time().msec()) * 1000000}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(dir).constData(), times, 0), 0);
    QCOMPARE(QFileInfo(dir).lastModified(), before);
    // The file is found even though the folder's time did not move.
    QVERIFY(fileExists(dir + u"/cheer.wav"_s));
}

void TestPaths::findFileWaitEndsAtMidnight_data()
{
    QTest::addColumn<bool>("bram");
    QTest::addColumn<float>("clock");
    QTest::addColumn<int>("pauses"); // steps of the wait between the two windows
    // 86399.5 is half a second before the day's 86400 seconds. These rows expect one pause before
    // the wait ends at the wrap, and none when the clock reads one second.
    QTest::newRow("Blendwise, half a second to midnight: ends at the wrap") << true << 86399.5f << 1;
    QTest::newRow("Blendwise, one second past midnight: ends at once") << true << 1.0f << 0;
    QTest::newRow("Sentences, half a second to midnight: ends at the wrap") << false << 86399.5f << 1;
    QTest::newRow("Sentences, one second past midnight: ends at once") << false << 1.0f << 0;
}

void TestPaths::findFileWaitEndsAtMidnight()
{
    QFETCH(bool, bram);
    QFETCH(float, clock);
    QFETCH(int, pauses);
    Scratch scratch;
    ScriptedSeams seams;
    Common common(bram ? ProgramTraits::bram() : ProgramTraits::tula(), seams);
    common.setProgramDir(scratch.programDir());
    common.setDataDir(scratch.dataDir());
    int waited = 0;
    // Counts idle steps of the wait; the throw stops the test should the wait never end.
    seams.onIdle = [&] {
        if (++waited > 1000)
            throw std::runtime_error("the wait did not end");
    };
    // Each window answers try again, sets the clock and zeroes the idle count. The file appears
    // during the second window, so the search can then succeed.
    seams.onNoData = [&](Common &, const NoDataRequest &) {
        if (seams.noDataShown == 2)
            Scratch::write(scratch.data(QStringLiteral("WAVS/CLICK.WAV")), "RIFF");
        seams.clockAt = clock;
        waited = 0;
        return NoDataAnswer::TryAgain;
    };
    const QString path = common.FindFile(QStringLiteral("WAVS\\CLICK.WAV"), 1);
    QVERIFY(fileExists(path));
    QCOMPARE(seams.noDataShown, 2);
    // The test expects two windows and the row's number of idle steps counted since the count was
    // last zeroed.
    QCOMPARE(waited, pauses);
}

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
