/*
 * Drives Shell on a scratch installation through start-up, the colour and font warnings, sign-in,
 * session logging, the about box, help and frame sizing. Scripted seams record messages, modal
 * dialogs, sounds and end or quit calls, and they supply the clock, screen depth, fonts and
 * answers. Program bundles the installation, the seams and the Shell. Most tests set up the
 * installation and seams before make(), then call start(), fire the splash timer and the frame's
 * first activation by hand rather than waiting for events, and read results back from the seams
 * and from the files on disk. sessionStartText and composeSessionEntry are tested directly as
 * functions.
 */
#include "ansi.h"
#include "framewindow.h"
#include "frmsplash.h"
#include "frmwarning.h"
#include "helpwindow.h"
#include "scaling.h"
#include "sessionlog.h"
#include "shellfixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

using namespace vz;
using namespace vz::test;
using namespace Qt::Literals::StringLiterals;

class TestShell : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dataFolderAtStart_data();
    void dataFolderAtStart();
    void missingGlobalSettingsIsFatal();
    void splashWaitsASecondOrTillMidnight_data();
    void splashWaitsASecondOrTillMidnight();
    void startUpOrder();
    void colourWarning_data();
    void colourWarning();
    void fontWarningAndQuit();
    void userModeDecidesTheSettingsFile_data();
    void userModeDecidesTheSettingsFile();
    void sessionStartText_data();
    void sessionStartText();
    void sessionEntry_data();
    void sessionEntry();
    void closingWritesTheSessionEntry_data();
    void closingWritesTheSessionEntry();
    void busyLogIsTriedAgain();
    void fatalErrorStillWritesTheEntry_data();
    void fatalErrorStillWritesTheEntry();
    void aboutBox();
    void help();
    void missingHelpFile();
    void frameKeepsItsShape_data();
    void frameKeepsItsShape();
    void buttonPictures_data();
    void buttonPictures();
};

namespace {

// A program on a scratch installation, with scripted seams.
struct Program {
    ScratchInstallation inst;
    ScriptedShellSeams seams;
    std::unique_ptr<Shell> shell;
    // Must be set before make, since the Shell is built with it.
    QString commandLine;

    void make(const ProgramTraits &traits = ProgramTraits::bram())
    {
        inst.write();
        // Settings in inst and seams must be set before this call, because inst.write() puts them
        // on disk and the Shell is built with the seams.
        shell = std::make_unique<Shell>(traits, seams, inst.programDir(), commandLine, nullptr);
    }
    // Title screen, its timer, the frame and its first activation.
    void startToGame(const ProgramTraits &traits = ProgramTraits::bram())
    {
        make(traits);
        // The timer is fired by hand rather than waited for, and the first activation is what
        // builds the game form, as startUpOrder checks.
        shell->start();
        shell->splash()->TimerSplash_Timer();
        shell->frame()->Form_Activate();
    }
    Common &common() { return shell->common; }
};

QString entryFor(const QString &startLine, const QString &activity)
{
    // Each log line ends with CR LF.
    return startLine + QStringLiteral("\r\n") + activity + QStringLiteral("\r\n");
}

} // namespace

void TestShell::dataFolderAtStart_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("dataDir"); // "PROG" for the program folder
    QTest::addColumn<bool>("saved");
    // The command line is trimmed, so '  /media/cd  ' gives /media/cd, and because the setting is
    // empty it is stored.
    QTest::newRow("first start names the CD") << ""
                                              << "  /media/cd  "
                                              << "/media/cd" << true;
    QTest::newRow("first start without a command line") << ""
                                                        << ""
                                                        << "PROG" << true;
    QTest::newRow("a later start ignores the command line") << "  /srv/vz  "
                                                            << "/media/cd"
                                                            << "/srv/vz" << false;
}

void TestShell::dataFolderAtStart()
{
    QFETCH(QString, setting);
    QFETCH(QString, commandLine);
    QFETCH(QString, dataDir);
    QFETCH(bool, saved);
    Program p;
    p.inst.global.DataDirSetting = setting;
    p.commandLine = commandLine;
    p.make();
    // The raw bytes are kept to prove that a later start does not rewrite the settings file.
    const QByteArray before = ScratchInstallation::read(p.inst.prog(u"GLOBSET.VZ"_s));
    p.shell->start();
    const QString expected = dataDir == u"PROG" ? p.inst.programDir() : dataDir;
    QCOMPARE(p.common().DataDir(), expected);
    QCOMPARE(p.common().VersionText, QString(u"Version 3.10 December 2010"_s));
    QCOMPARE(p.shell->splash()->Label3->text(), QString(u"Version 3.10 December 2010"_s));
    // After start the splash acts as the title screen: no OK button, and its timer running every
    // 100 ms.
    QVERIFY(p.shell->splash()->CmdOK->isHidden());
    QCOMPARE(p.shell->splash()->TimerSplash.interval(), 100);
    QVERIFY(p.shell->splash()->TimerSplash.isActive());
    // A first start stores the chosen folder; a later one must leave the file the same byte for
    // byte.
    if (saved)
        QCOMPARE(trimSpaces(p.inst.globalOnDisk().DataDirSetting), expected);
    else
        QCOMPARE(ScratchInstallation::read(p.inst.prog(u"GLOBSET.VZ"_s)), before);
    QVERIFY(p.seams.messages.isEmpty());
}

void TestShell::missingGlobalSettingsIsFatal()
{
    Program p;
    p.make();
    // Removed after make, so the Shell exists but start finds no settings.
    QFile::remove(p.inst.prog(u"GLOBSET.VZ"_s));
    p.shell->start();
    QCOMPARE(p.seams.ended, 1);
    QVERIFY(!p.shell->splash()->isVisible() && !p.shell->frame()); // it goes no further
    QCOMPARE(p.seams.messages.size(), 1);
    QVERIFY(p.seams.messages[0].text.contains(u"The settings file is missing, corrupt or unavailable:"_s));
    QVERIFY(!QFile::exists(p.inst.prog(u"GLOBSET.VZ"_s))); // nothing made in its place
}

void TestShell::splashWaitsASecondOrTillMidnight_data()
{
    QTest::addColumn<bool>("tula");
    QTest::addColumn<float>("clock");
    QTest::addColumn<int>("minIdles");
    QTest::addColumn<int>("maxIdles");
    // The clock moves a quarter second a reading.
    QTest::newRow("a second") << false << 36000.0f << 3 << 5;
    QTest::newRow("half a second before midnight") << false << 86399.5f << 1 << 3;
    QTest::newRow("within 20 seconds after midnight") << false << 5.0f << 0 << 0;
    QTest::newRow("Sentences guards 10 seconds only") << true << 15.0f << 3 << 5;
}

void TestShell::splashWaitsASecondOrTillMidnight()
{
    QFETCH(bool, tula);
    QFETCH(float, clock);
    QFETCH(int, minIdles);
    QFETCH(int, maxIdles);
    Program p;
    p.make(tula ? ProgramTraits::tula() : ProgramTraits::bram());
    p.shell->start();
    // Set after start and before the timer fires, so only the wait inside the timer is measured.
    p.seams.clockAt = clock;
    p.shell->splash()->TimerSplash_Timer();
    QVERIFY2(p.seams.idles >= minIdles && p.seams.idles <= maxIdles, qPrintable(QString::number(p.seams.idles)));
    QVERIFY(!p.shell->splash()->TimerSplash.isActive());
    QVERIFY(p.shell->frame());
    // Every busy mark taken during the wait must be released.
    QCOMPARE(p.seams.busyDepth, 0);
}

void TestShell::startUpOrder()
{
    Program p;
    QStringList order;
    p.make();
    // Replaces the game form factory to record when it runs and the first scale factor at that
    // moment.
    p.shell->makeGameForm = [&](Shell &s) {
        order << QStringLiteral("game form, scale %1").arg(s.common.ScaleFactors()[0]);
        return new EmptyGameForm(s);
    };
    p.shell->start();
    // Initialised stays 0 until the splash timer has run.
    QCOMPARE(p.common().Initialised, int16_t(0));
    p.shell->splash()->TimerSplash_Timer();
    FrameWindow *frame = p.shell->frame();
    QCOMPARE(frame->objectName(), QString(u"frmBramBig"_s));
    QCOMPARE(frame->windowTitle(), QString(u"Blendwise"_s));
    QCOMPARE(p.common().Initialised, int16_t(1));
    QCOMPARE(p.common().UserName(), QString(u"Unknown"_s));
    QCOMPARE(p.common().SessionStartText(), QString(u"1:07 pm, 3 March 2026.  "_s));
    QVERIFY(order.isEmpty()); // the game form waits for the first activation
    QVERIFY(p.shell->splash());
    frame->Form_Activate();
    QCOMPARE(order.size(), 1);
    QCOMPARE(p.common().FirstActivate, int16_t(-1));
    QCOMPARE(p.common().SessionActivity(), QString(u"Yes"_s));
    QVERIFY(!p.shell->splash() || p.shell->splash()->isHidden());
    frame->Form_Activate(); // later activations do nothing
    QCOMPARE(order.size(), 1);
    // The game form is the frame's only subwindow, and it is maximised.
    QCOMPARE(frame->mdiArea()->subWindowList().size(), 1);
    QVERIFY(frame->mdiArea()->subWindowList()[0]->isMaximized());
}

void TestShell::colourWarning_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<int>("storedAfter");
    // Depth 4 gives the 16-colour warning; stored -1 means the warning is turned off and 0 means
    // it shows. Ticking and proceeding stores -1, and depth 8 resets a stored -1 to 0.
    QTest::newRow("16 colours, ticked and proceeded") << 4 << 0 << true << true << -1;
    QTest::newRow("16 colours, not ticked") << 4 << 0 << false << true << 0;
    QTest::newRow("16 colours, omitted") << 4 << -1 << false << false << -1;
    QTest::newRow("256 colours re-arm the warning") << 8 << -1 << false << false << 0;
    QTest::newRow("true colour") << 24 << 0 << false << false << 0;
}

void TestShell::colourWarning()
{
    QFETCH(int, depth);
    QFETCH(int, stored);
    QFETCH(bool, tick);
    QFETCH(bool, warned);
    QFETCH(int, storedAfter);
    Program p;
    p.seams.depth = depth;
    p.inst.global.ColourWarningOff = int16_t(stored);
    QString shownText;
    QStringList captions;
    // Every modal goes through this hook; the cast assumes it is the frmWarning, and clicking
    // Command1 proceeds.
    p.seams.onModal = [&](QDialog &d) {
        auto &w = static_cast<frmWarning &>(d);
        shownText = w.Label1->text();
        captions = QStringList{w.windowTitle(), w.Command1->text(), w.Command2->text(), w.Check3D1->text()};
        if (tick)
            QTest::mouseClick(w.Check3D1, Qt::LeftButton);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        return 1;
    };
    p.startToGame();
    QCOMPARE(p.seams.modalsShown.contains(u"frmWarning"_s), warned);
    if (warned)
        QCOMPARE(captions, QStringList({u"VZ Story Books Software"_s, u"Yes - proceed"_s, u"No - quit"_s,
                                        u"  Omit this warning in future."_s}));
    if (warned)
        QCOMPARE(shownText,
                 QString("The VZ software includes colour illustrations which are designed for display on a screen "
                         "showing at least 256 colours.  Your present Windows setup allows only 16 colours.\r\n\r\n"
                         "You may proceed, but any colour pictures will be of poor quality, and on some systems the "
                         u"software may run very slowly.\r\n\r\nDo you want to proceed?"_s));
    // Read back from disk, so the test sees what was saved and not only what is in memory.
    QCOMPARE(int(p.inst.globalOnDisk().ColourWarningOff), storedAfter);
}

void TestShell::fontWarningAndQuit()
{
    Program p;
    p.seams.arial = false;
    // Tracking is on so that the empty log below shows quitting skipped the session entry.
    p.inst.global.TrackingOn = 1;
    QString shownText;
    p.seams.onModal = [&](QDialog &d) {
        auto &w = static_cast<frmWarning &>(d);
        shownText = w.Label1->text();
        QTest::mouseClick(w.Check3D1, Qt::LeftButton);
        w.Command2_Click(); // No - quit: ends the program, so not through an event
        return 0;
    };
    p.make();
    p.shell->start();
    p.shell->splash()->TimerSplash_Timer();
    QCOMPARE(p.seams.quit, 1);
    QCOMPARE(p.seams.ended, 0); // at once, without the closing work
    QVERIFY(!p.shell->frame()->isVisible());
    QCOMPARE(shownText, QString("This software needs the \"Arial\" font, normally supplied with Windows.  This font "
                                "cannot be found.  Please install it.\r\n\r\nWithout it, the software will try to use "
                                "an alternative font, but the results are not guaranteed.\r\n\r\nDo you wish to "
                                u"proceed?"_s));
    QCOMPARE(p.inst.logText(), QByteArray());                   // no session entry
    QCOMPARE(p.inst.globalOnDisk().FontWarningOff, int16_t(0)); // the tick was not saved either

    // Ticked and proceeded: stored, and not shown next time.
    Program q;
    q.seams.arial = false;
    q.seams.onModal = [&](QDialog &d) {
        auto &w = static_cast<frmWarning &>(d);
        QTest::mouseClick(w.Check3D1, Qt::LeftButton);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        return 1;
    };
    q.startToGame();
    QCOMPARE(q.inst.globalOnDisk().FontWarningOff, int16_t(-1));
}

void TestShell::userModeDecidesTheSettingsFile_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("chosen"); // the name the sign-in gives
    QTest::addColumn<QString>("file");   // whose story the program reads; empty: fatal
    QTest::newRow("mode 0: no sign-in, teacher's file") << 0 << ""
                                                        << "TEACHER.VZ";
    QTest::newRow("mode 1: sign-in, teacher's file") << 1 << "Meg"
                                                     << "TEACHER.VZ";
    QTest::newRow("mode 3: the child's own file") << 3 << "Meg"
                                                  << "MEG.VZ";
    QTest::newRow("mode 3: the teacher") << 3 << "Teacher"
                                         << "TEACHER.VZ";
    QTest::newRow("mode 3: a child without a file") << 3 << "Sam"
                                                    << "";
}

void TestShell::userModeDecidesTheSettingsFile()
{
    QFETCH(int, mode);
    QFETCH(QString, chosen);
    QFETCH(QString, file);
    Program p;
    p.inst.global.UserMode = int16_t(mode);
    // Slot 5's story tells the files apart: 'teacher' in the teacher's file and 'meg' in MEG.VZ.
    // Sam has no file at all.
    p.inst.teacher.ProgramSlot[5].Story = u"teacher"_s;
    p.make();
    UserSettings meg;
    meg.ProgramSlot[5].Story = u"meg"_s;
    Scratch::write(p.inst.prog(u"MEG.VZ"_s), encodeUserSettings(meg));
    QString prompt;
    // Sign-in is replaced by a hook that records the prompt left in MessageChannel and sets the
    // row's name.
    p.shell->signIn = [&](Shell &s) {
        prompt = s.common.MessageChannel;
        s.common.setUserName(chosen);
    };
    p.shell->start();
    if (file.isEmpty()) {
        p.shell->splash()->TimerSplash_Timer();
        QCOMPARE(p.seams.ended, 1);
        QVERIFY(p.seams.messages.last().text.contains(u"SAM.VZ"_s));
        return;
    }
    p.shell->splash()->TimerSplash_Timer();
    // Bit 0 of the mode turns sign-in on: modes 1 and 3 prompt, while mode 0 does not and leaves
    // the name Unknown.
    QCOMPARE(prompt, mode & 1 ? QString(u"What\r\nis your name?"_s) : QString());
    QCOMPARE(p.common().UserName(), mode & 1 ? chosen : QString(u"Unknown"_s));
    QCOMPARE(trimSpaces(p.common().CurrentSettings().ProgramSlot[5].Story),
             file == u"MEG.VZ" ? QString(u"meg"_s) : QString(u"teacher"_s));
}

void TestShell::sessionStartText_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    // A 12-hour clock: hour 0 gives 12 am and hour 12 gives 12 pm, minutes always have two digits,
    // and the text ends with a full stop and two spaces.
    QTest::newRow("afternoon") << QTime(13, 7) << QDate(2026, 3, 3) << "1:07 pm, 3 March 2026.  ";
    QTest::newRow("just after midnight") << QTime(0, 5) << QDate(2026, 12, 31) << "12:05 am, 31 December 2026.  ";
    QTest::newRow("noon") << QTime(12, 0) << QDate(2027, 1, 1) << "12:00 pm, 1 January 2027.  ";
    QTest::newRow("morning") << QTime(9, 59) << QDate(2026, 9, 14) << "9:59 am, 14 September 2026.  ";
}

void TestShell::sessionStartText()
{
    QFETCH(QTime, time);
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(vz::sessionStartText(time.hour(), time.minute(), date.day(), date.month(), date.year()), text);
}

void TestShell::sessionEntry_data()
{
    QTest::addColumn<bool>("tula");
    QTest::addColumn<float>("seconds");
    QTest::addColumn<QString>("startLine");
    QTest::addColumn<QString>("activity");
    // Program names are padded to 46 characters, so the minutes start at the same column in every
    // entry.
    const QString blendwise = QString(u"   Blendwise"_s).leftJustified(46);
    const QString sentences = QString(u"   Sentences    "_s).leftJustified(46);
    // The start clock is 1000, so seconds is the session length: 480 s gives 8 minutes. Each row
    // fixes the exact trailing spaces, and the Sentences rows use 'mins' and 'min'.
    QTest::newRow("8 minutes: two spaces")
        << false << 480.0f << "1:07 pm.  Session time: 8 minutes." << blendwise + u"8 minutes  \r\n"_s;
    QTest::newRow("9 minutes: one space")
        << false << 540.0f << "1:07 pm.  Session time: 9 minutes." << blendwise + u"9 minutes \r\n"_s;
    QTest::newRow("99 minutes: none") << false << 5940.0f << "1:07 pm.  Session time: 99 minutes."
                                      << blendwise + u"99 minutes\r\n"_s;
    QTest::newRow("120 minutes") << false << 7200.0f << "1:07 pm.  Session time: 120 minutes."
                                 << blendwise + u"120 minutes\r\n"_s;
    QTest::newRow("Sentences: short form")
        << true << 300.0f << "1:07 pm.  Session time: 5 minutes." << sentences + u"5 mins  \r\n"_s;
    QTest::newRow("Sentences: one minute")
        << true << 60.0f << "1:07 pm.  Session time: 1 minute." << sentences + u"1 min  \r\n"_s;
}

void TestShell::sessionEntry()
{
    QFETCH(bool, tula);
    QFETCH(float, seconds);
    QFETCH(QString, startLine);
    QFETCH(QString, activity);
    // The start text given here is copied to the front of the start line, ahead of the session
    // time.
    const SessionEntry e = composeSessionEntry(tula ? ProgramTraits::tula() : ProgramTraits::bram(), u"1:07 pm.  "_s,
                                               1000.0f, 1000.0f + seconds);
    QCOMPARE(e.startLine, startLine);
    QCOMPARE(e.activityLine, activity);
    QCOMPARE(e.activityLine.indexOf(QRegularExpression(u"\\d"_s)), 46); // minutes in column 47
}

void TestShell::closingWritesTheSessionEntry_data()
{
    QTest::addColumn<int>("tracking");
    QTest::addColumn<bool>("gameLoaded");
    QTest::addColumn<bool>("written");
    QTest::newRow("tracking on, game loaded") << 1 << true << true;
    QTest::newRow("closed before the game window loaded") << 1 << false << false;
    QTest::newRow("tracking off") << 0 << true << false;
    // -1 is true as a number, but only a value of exactly 1 writes the entry.
    QTest::newRow("tracking is 1 exactly") << -1 << true << false;
}

void TestShell::closingWritesTheSessionEntry()
{
    QFETCH(int, tracking);
    QFETCH(bool, gameLoaded);
    QFETCH(bool, written);
    Program p;
    p.inst.global.TrackingOn = int16_t(tracking);
    p.make();
    p.shell->start();
    // Clock 36000 when the timer fires and 36480 at close: 480 s, shown as 8 minutes in the entry.
    p.seams.clockAt = 36000.0f;
    p.shell->splash()->TimerSplash_Timer();
    if (gameLoaded)
        p.shell->frame()->Form_Activate();
    p.seams.clockAt = 36000.0f + 8 * 60;
    p.shell->frame()->close();
    QCOMPARE(p.seams.sounds.filter(u" Close"_s).size(), 2); // both channels closed
    if (!written) {
        QCOMPARE(p.inst.logText(), QByteArray());
        return;
    }
    // The log holds a line of five equals signs, the user's name, a blank line, the start line
    // with the session time, the activity line and a closing blank line, in Latin-1 with CR LF.
    QCOMPARE(p.inst.logText(), (u"=====\r\nLog for Unknown\r\n\r\n"_s
                                + entryFor(u"1:07 pm, 3 March 2026.  Session time: 8 minutes."_s,
                                           QString(u"   Blendwise"_s).leftJustified(46) + u"8 minutes  "_s)
                                + u"\r\n"_s)
                                   .toLatin1());
}

void TestShell::busyLogIsTriedAgain()
{
    Program p;
    p.inst.global.TrackingOn = 1;
    p.startToGame();
    // Kept in a unique_ptr so the message hook can release the lock partway through.
    auto lock = std::make_unique<LockHeldByAnotherProgram>(p.inst.programDir());
    // Six tries fail, the user asks for more; six more fail too, and the
    // other program lets go of the log before the third round.
    p.seams.answers = {MessageAnswer::Yes, MessageAnswer::Yes};
    p.seams.randoms.assign(200, 0.0f);
    p.seams.onMessage = [&](const ShownMessage &) {
        // Releases the lock as the second message is shown, so the round after the second Yes can
        // write the log.
        if (p.seams.messages.size() == 2)
            lock.reset();
    };
    p.shell->frame()->Form_Unload();
    QCOMPARE(p.seams.messages.size(), 2);
    for (const ShownMessage &m : p.seams.messages) {
        QCOMPARE(m.title, QString(u"Can't write to log"_s));
        QCOMPARE(m.text, QString("It was not possible to update the tracking log file with details of this "
                                 u"session.\r\n\r\nDo you want to try again?"_s));
        QCOMPARE(m.buttons, MessageButtons::YesNo);
        QCOMPARE(m.icon, MessageIcon::Warning);
    }
    QVERIFY(p.inst.logText().contains("Log for Unknown"));
    QCOMPARE(p.seams.busyDepth, 0);

    // Answered No: given up, nothing written.
    Program q;
    q.inst.global.TrackingOn = 1;
    q.startToGame();
    // Held to the end of the function, so every try fails, and answering No gives up after one
    // message.
    LockHeldByAnotherProgram held(q.inst.programDir());
    q.seams.answers = {MessageAnswer::No};
    q.shell->frame()->Form_Unload();
    QCOMPARE(q.seams.messages.size(), 1);
    QCOMPARE(q.inst.logText(), QByteArray());
}

void TestShell::fatalErrorStillWritesTheEntry_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("file") << "file";
    QTest::newRow("badstart") << "badstart";
}

void TestShell::fatalErrorStillWritesTheEntry()
{
    QFETCH(QString, kind);
    Program p;
    p.inst.global.TrackingOn = 1;
    p.startToGame();
    // The file kind passes a path and badstart an empty one; either way the program ends once,
    // shows one message, and still writes the session entry.
    p.common().FatalError(kind == u"file" ? p.inst.prog(u"USERS.VZ"_s) : u""_s, kind);
    QCOMPARE(p.seams.ended, 1);
    QCOMPARE(p.seams.messages.size(), 1);
    QCOMPARE(p.seams.messages[0].title, kind == u"file" ? QString(u"Blendwise"_s) : QString(u"Unable to start"_s));
    QVERIFY(p.inst.logText().contains("Log for Unknown"));
    QVERIFY(p.inst.logText().contains("   Blendwise"));
}

void TestShell::aboutBox()
{
    Program p;
    p.startToGame();
    bool checked = false;
    // Help About shows the splash again as a modal, this time with OK shown and the timer stopped;
    // clicking OK closes it.
    p.seams.onModal = [&](QDialog &d) {
        auto &about = static_cast<frmSplash &>(d);
        checked = !about.CmdOK->isHidden() && !about.TimerSplash.isActive()
                  && about.Label3->text() == u"Version 3.10 December 2010"_s;
        QTest::mouseClick(about.CmdOK, Qt::LeftButton);
        return about.result();
    };
    const QString dataDir = p.common().DataDir();
    p.shell->frame()->mnuHelpAbout->trigger();
    QVERIFY(checked);
    QCOMPARE(p.seams.modalsShown.last(), QString(u"frmSplash"_s));
    // The data folder is unchanged, so showing the splash as the about box did no start-up work.
    QCOMPARE(p.common().DataDir(), dataDir); // no start-up work the second time
}

void TestShell::help()
{
    Program p;
    p.startToGame();
    // Help file blocks are separated by blank lines, each with a topic line, a keys line and body
    // text.
    Scratch::write(p.inst.prog(u"Tula.hlp"_s),
                   "topic: Welcome\nkeys: start\nHello.\n\n"
                   "topic: Playing Blendwise\nkeys: Blendwise, words\n- Click a start.\n\n"
                   "topic: Playing Sentences\nkeys: Sentences, endings, word endings\nRead.\n");
    p.shell->frame()->mnuHelpContents->trigger();
    HelpWindow *help = p.shell->help();
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->list()->count(), 3);
    QVERIFY(help->text()->toPlainText().contains(u"Hello."_s));
    p.shell->frame()->mnuHelpSearch->trigger();
    QVERIFY(help->searching());
    // Typing 'wo' leaves the two keys that match, 'word endings' and 'words', in that order.
    QTest::keyClicks(help->searchBox(), u"wo"_s);
    QCOMPARE(help->list()->count(), 2);
    QCOMPARE(help->list()->item(0)->text(), QString(u"word endings"_s));
    QCOMPARE(help->list()->item(1)->text(), QString(u"words"_s));
    // Row 1 is 'words', a key of the second topic, whose body text is then shown.
    help->list()->setCurrentRow(1);
    QVERIFY(help->text()->toPlainText().contains(u"Click a start."_s));
    p.shell->frame()->Form_Unload();
    QVERIFY(!help->isVisible()); // closing the program closes help
}

void TestShell::missingHelpFile()
{
    Program p;
    p.startToGame();
    // First an unreadable file and then none at all; each attempt shows one message naming the
    // file, and no help window is made.
    Scratch::write(p.inst.prog(u"Tula.hlp"_s), "not a help file\n");
    p.shell->frame()->mnuHelpContents->trigger();
    QFile::remove(p.inst.prog(u"Tula.hlp"_s));
    p.shell->frame()->mnuHelpSearch->trigger();
    QCOMPARE(p.seams.messages.size(), 2);
    for (const ShownMessage &m : p.seams.messages)
        QVERIFY2(m.text.contains(u"Tula.hlp"_s) && m.text.contains(u"missing or cannot be read"_s), qPrintable(m.text));
    QVERIFY(!p.shell->help());
}

void TestShell::frameKeepsItsShape_data()
{
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<QSize>("got");
    // 800 by 500 comes back as 666 by 500: the height is kept and the width cut to 500 * 4 / 3 =
    // 666.67, rounded down. 200 by 150 is raised to the 320 by 240 minimum.
    QTest::newRow("800 x 500 is too wide") << QSize(800, 500) << QSize(666, 500);
    QTest::newRow("200 x 150 is too small") << QSize(200, 150) << QSize(320, 240);
    QTest::newRow("640 x 480 is kept") << QSize(640, 480) << QSize(640, 480);
}

void TestShell::frameKeepsItsShape()
{
    QFETCH(QSize, asked);
    QFETCH(QSize, got);
    Program p;
    // The screen is large enough for every size asked.
    p.seams.screen = QSize(1024, 768);
    p.startToGame();
    FrameWindow *frame = p.shell->frame();
    frame->setWindowState(Qt::WindowNoState);
    // The rule works on the outer rectangle, decorations included.
    const QSize decoration = frame->frameGeometry().size() - frame->size();
    frame->resize(asked - decoration);
    // QTRY waits, because the window may reach its final size only after later events.
    QTRY_COMPARE(frame->frameGeometry().size(), got);
    // The scale follows the game window's client area once it is laid out.
    const auto factorsOfClient = [&] {
        const QSize client = frame->gameForm()->size();
        // The client size in pixels is multiplied by 15 on each axis before scaling.
        return ScaleFactorsFor(client.width() * 15.0f, client.height() * 15.0f);
    };
    QTRY_VERIFY(frame->gameForm()->width() < got.width() && p.common().ScaleFactors() == factorsOfClient());
}

void TestShell::buttonPictures_data()
{
    QTest::addColumn<float>("sp");
    QTest::addColumn<bool>("large");
    // The switch from small to large pictures lies between 0.74 and 0.75.
    QTest::newRow("0.74: small pictures, no captions") << 0.74f << false;
    QTest::newRow("0.75: large pictures with captions") << 0.75f << true;
}

void TestShell::buttonPictures()
{
    QFETCH(float, sp);
    QFETCH(bool, large);
    Program p;
    p.make();
    EmptyGameForm form(*p.shell);
    QToolButton next(&form), start(&form), book(&form);
    for (QToolButton *b : {&next, &start, &book})
        b->resize(47, 111);
    p.common().setScaleFactors({sp, sp, sp});
    form.setButtonPictures(&next, &start, &book);
    // Large pictures bring captions with an ampersand mnemonic and, for Next, the Alt+N shortcut;
    // small ones clear both.
    QCOMPARE(next.text(), large ? QString(u"&Next"_s) : QString());
    QCOMPARE(start.text(), large ? QString(u"&Start"_s) : QString());
    QCOMPARE(book.text(), large ? QString(u"&Book"_s) : QString());
    QCOMPARE(next.shortcut(), large ? QKeySequence(Qt::ALT | Qt::Key_N) : QKeySequence());
    // Cells 1, 2 and 4 of the strip: three different pictures.
    const QImage a = next.icon().pixmap(37).toImage(), b = start.icon().pixmap(37).toImage(),
                 c = book.icon().pixmap(37).toImage();
    QVERIFY(!a.isNull() && !b.isNull() && !c.isNull());
    QVERIFY(a != b && b != c && a != c);
    // The small strip is not the large one.
    const QPixmap bigNext = form.PicClipBig.cell(1, QSize(37, 37)),
                  smallNext = form.PicClipSmall.cell(1, QSize(37, 37));
    QVERIFY(bigNext.toImage() != smallNext.toImage());
    // Next's icon matches cell 1 of the large strip only when large pictures were chosen.
    QCOMPARE(a == bigNext.toImage(), large);
}

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
