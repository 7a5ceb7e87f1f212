/*
 * Tests chooseStartFolders against installation layouts built in a scratch folder. For each row
 * the test writes the class folder, a configuration file, the settings and a log with chosen
 * permissions, then calls chooseStartFolders, acting as another account if the row asks. It checks
 * whether folders come back, which program folder and command line were chosen, and the single
 * message shown through the scripted seams. In the expected strings, '@' is replaced by the
 * scratch folder's path.
 */
#include "account.h"
#include "installstart.h"
#include "shellfixture.h"

#include <QTest>

#include <sys/stat.h>

using namespace vz;
using namespace vz::test;

class TestInstallStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startFolders_data();
    void startFolders();
};

void TestInstallStart::startFolders_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<uid_t>("account"); // 0: this process
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("programDir"); // in the scratch place
    QTest::addColumn<QString>("given");      // the data folder of a first start
    QTest::addColumn<QStringList>("saying"); // of the one message, if any
    QTest::newRow("a clone: the settings beside the programs")
        << u"clone"_s << QString() << uid_t(0) << true << u"prog"_s << QString() << QStringList();
    QTest::newRow("installed: the class, the installed data")
        << u"installed"_s << QString() << uid_t(0) << true << u"class"_s << u"@/data"_s << QStringList();
    QTest::newRow("installed, a data folder on the command line")
        << u"installed"_s << u"/media/cdrom"_s << uid_t(0) << true << u"class"_s << u"/media/cdrom"_s << QStringList();
    QTest::newRow("the configuration names a folder that is not there")
        << u"wrong configuration"_s << QString() << uid_t(0) << false << QString() << QString()
        << QStringList{u"@/vz.conf, line 2: the class folder @/nowhere does not exist."_s};
    QTest::newRow("a class never set up")
        << u"empty class"_s << QString() << uid_t(0) << false << QString() << QString()
        << QStringList{u"@/class"_s, u"is not set up"_s, u"vzadmin init @/class"_s, u"named in @/vz.conf"_s};
    // The log is writable by its owner only, so the acting pupil account is warned but still gets
    // folders.
    QTest::newRow("a pupil may not add to the log: told, then plays")
        << u"closed log"_s << QString() << kPupil << true << u"class"_s << u"@/data"_s
        << QStringList{u"@/class"_s, u"may not change LOG.VZ"_s, u"vzadmin rights @/class"_s};
}

void TestInstallStart::startFolders()
{
    QFETCH(QString, layout);
    QFETCH(QString, commandLine);
    QFETCH(uid_t, account);
    QFETCH(bool, starts);
    QFETCH(QString, programDir);
    QFETCH(QString, given);
    QFETCH(QStringList, saying);
    // Acting as a pupil needs the ActingAs check to pass; otherwise the row is skipped rather than
    // failed.
    if (account != 0 && !ActingAs::possible())
        QSKIP("acting as another account needs root");
    ScratchInstallation inst;
    const QString place = inst.dir.path();
    ::chmod(QFile::encodeName(place).constData(), 0755);
    inst.global.TrackingOn = 1;
    const QString classDir = place + u"/class"_s;
    const QString config = place + u"/vz.conf"_s;
    // A clone has no configuration file; every other layout writes one naming the class folder, or
    // /nowhere for the wrong one, and the data folder.
    if (layout == u"clone") {
        inst.write();
    } else {
        QDir().mkpath(classDir);
        const QString named = layout == u"wrong configuration" ? u"/nowhere"_s : u"/class"_s;
        Scratch::write(config, "# where the class is\nclass-folder = " + (place + named).toUtf8()
                                   + "\ndata-folder = " + inst.dataDir().toUtf8() + "\n");
        // An empty class gets the folder but no settings or log.
        if (layout != u"empty class") {
            Scratch::write(classDir + u"/GLOBSET.VZ"_s, encodeGlobalSettings(inst.global));
            // The log is given mode 0644 (only the owner may write) for the closed log and 0666
            // otherwise.
            Scratch::write(classDir + u"/LOG.VZ"_s, inst.log);
            ::chmod(QFile::encodeName(classDir + u"/LOG.VZ"_s).constData(), layout == u"closed log" ? 0644 : 0666);
        }
    }
    ScriptedShellSeams seams;
    std::optional<StartFolders> folders;
    {
        // The optional is destroyed when the block closes, so the acting lasts only for the call
        // and ends before any check runs.
        std::optional<ActingAs> as;
        if (account != 0)
            as.emplace(account, account);
        folders = chooseStartFolders(seams, u"Blendwise"_s, inst.programDir(), config, commandLine);
    }
    QCOMPARE(folders.has_value(), starts);
    if (starts) {
        QCOMPARE(folders->programDir, place + u'/' + programDir);
        // QString(given) copies before replace, since replace changes the string it is called on.
        QCOMPARE(folders->commandLine, QString(given).replace(u'@', place));
    }
    // Exactly one message when any words are expected and none otherwise; the loop checks every
    // fragment in that one message.
    QCOMPARE(seams.messages.size(), saying.isEmpty() ? 0 : 1);
    for (const QString &words : saying) {
        const QString text = seams.messages[0].text;
        QVERIFY2(text.contains(QString(words).replace(u'@', place)), qPrintable(text));
        QCOMPARE(seams.messages[0].title, u"Blendwise"_s);
    }
}

QTEST_MAIN(TestInstallStart)
#include "tst_installstart.moc"
