#include "testseams.h"

#include <QProcess>
#include <QTest>

using namespace vz::test;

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
        << QStringList{"DATA/49SHIP.DAT", "notes.txt"} << QString(VZART_PATH)
        << "holds notes.txt, so it is not a demo data folder; nothing was replaced.";
    QTest::newRow("a failed run keeps the last data folder")
        << QStringList{"DATA/49SHIP.DAT", "WAVS/CLICK.WAV"} << "/nonexistent/vzart"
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
    p.start(VZDEMO_PATH, {"--vzart", vzart, "--sprites", VZ_CONTENT_DIR "/art/sprites", "--stories",
                          VZ_CONTENT_DIR "/stories", "--out", s.dataDir()});
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains(message), qPrintable(err));
    for (const QString &name : there)
        QCOMPARE(Scratch::read(s.data(name)), name.toUtf8());
    QStringList top;
    for (const QString &name : there)
        if (!top.contains(name.section('/', 0, 0)))
            top << name.section('/', 0, 0);
    top.sort();
    QCOMPARE(QDir(s.dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), top);
    QVERIFY2(!QFileInfo::exists(s.dataDir() + ".new"), "nothing half-made is left beside it");
}

QTEST_GUILESS_MAIN(TestVzdemo)
#include "tst_vzdemo.moc"
