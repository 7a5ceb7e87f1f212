/*
 * Checks the wording of fatal-error boxes and what raising a fatal error does. One data-driven
 * test passes fatalMessage a kind, a text, a program name and a CD folder, then compares the title
 * and body it returns. The other test raises FatalError on a Common built with scripted seams. It
 * checks that the pointer is reset first, that exactly one warning box with an OK button is shown,
 * and that the program ends.
 */
#include "commonmodule.h"
#include "fatal.h"
#include "testseams.h"

#include <QTest>

using namespace vz;
using namespace vz::test;
using namespace Qt::Literals::StringLiterals;

class TestFatal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void messages_data();
    void messages();
    void fatalErrorShowsOneBoxAndEnds();
};

void TestFatal::messages_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    const QString p = QStringLiteral("/vz/TEACHER.VZ");
    // Lines in the body are joined with \r\n, and a path already written with forward slashes goes
    // into the message as given.
    QTest::newRow("settingload") << "settingload" << p << "Blendwise"
                                 << "Fatal error.\r\n\r\nThe settings file is missing, corrupt or unavailable:\r\n\r\n"
                                    "/vz/TEACHER.VZ\r\n\r\nIf necessary, re-install the software.";
    // The backslash in the given path comes out as a slash in the message; the next two rows show
    // the same.
    QTest::newRow("file") << "file"
                          << "/vz\\USERS.VZ"
                          << "Blendwise"
                          << "Fatal error.\r\n\r\nThis file is missing or unavailable:\r\n\r\n/vz/USERS.VZ\r\n\r\n"
                             "If necessary, re-install the software.";
    QTest::newRow("badfile") << "badfile"
                             << "/d\\DATA\\49ship.DAT"
                             << "Blendwise"
                             << "Fatal error.\r\n\r\nThis data file is corrupt (bad header information):\r\n\r\n"
                                "/d/DATA/49ship.DAT\r\n\r\nDelete it, and then if necessary re-install the software.";
    QTest::newRow("badframe")
        << "badframe"
        << "/d/x.DAT"
        << "Blendwise"
        << "Fatal error.\r\n\r\nThis data file is corrupt (bad frame header):\r\n\r\n/d/x.DAT\r\n\r\n"
           "Delete it, and then if necessary re-install the software.";
    // For badstart the text is empty and not used: the folder shown is the fourth argument of
    // fatalMessage with /DATA added, and the title differs from the program name.
    QTest::newRow("badstart names the data folder")
        << "badstart"
        << ""
        << "Unable to start"
        << "Fatal error.  Unable to open a suitable story.\r\n\r\n"
           "Please ensure that the directory\r\n/media/cd/DATA\r\n"
           "contains a data file for one of the blue level stories (33 to 48)."
           "\r\n\r\nThis software will now quit.";
    // A kind with no wording of its own still shows its name and the text.
    QTest::newRow("unknown kind") << "oops"
                                  << "abc"
                                  << "Blendwise"
                                  << "Fatal error.\r\n\r\nError type: oops\r\n\r\nabc";
}

void TestFatal::messages()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, message);
    const MessageText m = fatalMessage(kind, text, QStringLiteral("Blendwise"), QStringLiteral("/media/cd"));
    QCOMPARE(m.title, title);
    QCOMPARE(m.text, message);
}

void TestFatal::fatalErrorShowsOneBoxAndEnds()
{
    // A fatal error may come while the hourglass shows: the pointer goes
    // back to normal before the box.
    struct PointerSeams : ScriptedSeams {
        bool reset = false;
        // Records whether the pointer was reset before any message box; a later call made after
        // the box would turn it back to false.
        void resetPointer() override { reset = messages.isEmpty(); }
    } seams;
    Common common(ProgramTraits::tula(), seams);
    common.FatalError(QStringLiteral("abc"), QStringLiteral("oops"));
    QVERIFY(common.ended());
    QCOMPARE(seams.ended, 1);
    QVERIFY(seams.reset);
    QCOMPARE(seams.messages.size(), 1);
    // The title comes from the program traits: tula gives Sentences, while the rows above pass
    // Blendwise by hand.
    QCOMPARE(seams.messages[0].title, QStringLiteral("Sentences"));
    QCOMPARE(seams.messages[0].icon, MessageIcon::Warning);
    QCOMPARE(seams.messages[0].buttons, MessageButtons::Ok);
}

QTEST_GUILESS_MAIN(TestFatal)
#include "tst_fatal.moc"
