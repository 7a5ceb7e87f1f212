/*
 * Runs the demo data tool as a child process against a scratch output folder seeded with files, in
 * two cases where it must refuse. It checks that the tool exits with code 1 and prints the
 * expected message on standard error. It also checks that the folder is left exactly as it was,
 * with no .new folder beside it. Each seeded file holds its own relative name as its bytes, so any
 * rewrite of a file shows up in the comparison.
 */
#include "testseams.h"

#include <QProcess>
#include <QTest>

using namespace vz::test;
using namespace Qt::Literals::StringLiterals;

// The demo data tool replaces its output folder whole, so it must never
// replace a folder that is not one of its own, nor lose the last good one.
class TestVzdemo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepsWhatItMustNotReplace_data();
    void keepsWhatItMustNotReplace();
};

void TestVzdemo::keepsWhatItMustNotReplace_data()
{
    QTest::addColumn<QStringList>("there"); // files in the output folder before the run
    QTest::addColumn<QString>("vzart");
    QTest::addColumn<QString>("message");
    QTest::newRow("a folder holding other files")
        << QStringList{u"DATA/49SHIP.DAT"_s, u"notes.txt"_s} << QStringLiteral(VZART_PATH)
        << "holds notes.txt, so it is not a demo data folder; nothing was replaced.";
    QTest::newRow("a failed run keeps the last data folder")
        << QStringList{u"DATA/49SHIP.DAT"_s, u"WAVS/CLICK.WAV"_s} << u"/nonexistent/vzart"_s
        << "Could not start /nonexistent/vzart";
}

void TestVzdemo::keepsWhatItMustNotReplace()
{
    QFETCH(QStringList, there);
    QFETCH(QString, vzart);
    QFETCH(QString, message);
    Scratch s;
    for (const QString &name : there)
        Scratch::write(s.data(name), name.toUtf8());
    QProcess p;
    p.start(QStringLiteral(VZDEMO_PATH),
            {u"--vzart"_s, vzart, u"--sprites"_s, QStringLiteral(VZ_CONTENT_DIR "/art/sprites"), u"--stories"_s,
             QStringLiteral(VZ_CONTENT_DIR "/stories"), u"--out"_s, s.dataDir()});
    // Allows the tool up to 120000 ms, two minutes; a run that hangs fails here instead of
    // blocking the suite.
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains(message), qPrintable(err));
    for (const QString &name : there)
        QCOMPARE(Scratch::read(s.data(name)), name.toUtf8());
    QStringList top;
    // Collects the distinct first path parts, e.g. DATA/49SHIP.DAT and WAVS/CLICK.WAV give DATA
    // and WAVS, so the exact listing below proves nothing was added or removed at the top level.
    for (const QString &name : there)
        if (!top.contains(name.section(u'/', 0, 0)))
            top << name.section(u'/', 0, 0);
    top.sort();
    QCOMPARE(QDir(s.dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), top);
    QVERIFY2(!QFileInfo::exists(s.dataDir() + u".new"_s), "nothing half-made is left beside it");
}

QTEST_GUILESS_MAIN(TestVzdemo)
#include "tst_vzdemo.moc"
