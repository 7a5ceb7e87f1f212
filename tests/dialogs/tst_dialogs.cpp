/*
 * Drives the shell's dialogs: the password window, the password gate before settings, the name
 * window for sign-in and for the editor, and the story chooser. The Dialogs fixture writes a
 * scratch installation with a scrambled teacher password and four names, then builds a Shell on
 * scripted seams. Those seams run a test's onModal hook on each modal dialog and return the
 * dialog's result, so no event loop is needed. A test either builds a window itself and uses QTest
 * keys and clicks on it, or calls a shell function and acts on the window through the hook. What
 * reaches the user is then read back from the seams: messages, the number of program ends and the
 * screen size.
 */
#include "frmgetfile.h"
#include "frmnodata.h"
#include "frmpass.h"
#include "frmusername.h"
#include "settings.h"
#include "shellfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProxyStyle>
#include <QTest>
#include <QToolButton>

using namespace vz;
using namespace vz::test;
using namespace Qt::Literals::StringLiterals;

// Each slot ending in _data supplies rows for the slot of the same name.
class TestDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void passwordTyping_data();
    void passwordTyping();
    void passwordAnswers_data();
    void passwordAnswers();
    void settingsGate_data();
    void settingsGate();
    void signInLayout();
    void signInCountsAsTheUsersListDoes_data();
    void signInCountsAsTheUsersListDoes();
    void signIn_data();
    void signIn();
    void signInKeys();
    void editorUse();
    void chooser_data();
    void chooser();
    void chooserClosing_data();
    void chooserClosing();
    void chooserPlacement();
};

namespace {

// A shell on a scratch installation; no window is shown.
struct Dialogs {
    // The installation written to scratch folders for this test.
    ScratchInstallation inst;
    // Records messages and program ends, holds the screen size, and runs modal dialogs.
    ScriptedShellSeams seams;
    std::unique_ptr<Shell> shell;
    // Set by a test to act on the modal dialog that opens. If it is unset, the dialog is only
    // shown and its result is returned.
    std::function<void(QDialog &)> onModal;

    // An empty password means none is stored.
    explicit Dialogs(const QString &password = {})
    {
        // The password is stored scrambled to 8 characters, in the form the shell reads.
        inst.global.TeacherPassword = *scrambleText(password, 8);
        // Both "teacher" and "Teacher" are listed because the tests show their case decides
        // whether a password is asked for.
        inst.users = {u"Meg"_s, u"Sam"_s, u"teacher"_s, u"Teacher"_s};
        inst.write();
        seams.onModal = [this](QDialog &d) {
            d.show(); // item views take clicks once laid out
            if (onModal)
                onModal(d);
            // Whatever the hook clicked or typed decides the result returned.
            return d.result();
        };
        // Built with no parent window and an empty second path.
        shell = std::make_unique<Shell>(ProgramTraits::bram(), seams, inst.programDir(), QString(), nullptr);
        shell->common.LoadGlobalSettings();
        shell->common.setDataDir(inst.dataDir());
    }
    Common &c() { return shell->common; }
};

// Types into the password box as a child would, key by key.
void type(QLineEdit *box, const QString &text)
{
    for (QChar ch : text)
        QTest::keyClick(box, ch.toLatin1());
}

} // namespace

void TestDialogs::passwordTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The stored password "OWL42" matches none of these rows; only the display is checked.
    QTest::newRow("capitals and digits") << "OWL42"
                                         << "OWL42";
    QTest::newRow("lower case becomes capitals") << "owl42"
                                                 << "OWL42";
    QTest::newRow("other characters are dropped") << "o-w l!4_2"
                                                  << "OWL42";
    // The box takes at most 8 characters.
    QTest::newRow("a ninth character is refused") << "abcdefghi"
                                                  << "ABCDEFGH";
}

void TestDialogs::passwordTyping()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Dialogs d(QStringLiteral("OWL42"));
    frmPass pass(*d.shell);
    type(pass.Text1, typed);
    QCOMPARE(pass.Text1->text(), shown);
    // Characters are hidden as they are typed.
    QCOMPARE(pass.Text1->echoMode(), QLineEdit::Password);
    // Backspace removes exactly the last character shown.
    QTest::keyClick(pass.Text1, Qt::Key_Backspace);
    QCOMPARE(pass.Text1->text(), shown.chopped(1));
}

void TestDialogs::passwordAnswers_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how"); // ok, enter, abort, esc
    QTest::addColumn<int>("result");
    QTest::newRow("right, typed in lower case") << "OWL42"
                                                << "owl42"
                                                << "ok" << -1;
    QTest::newRow("right, ENTER") << "OWL42"
                                  << "OWL42"
                                  << "enter" << -1;
    QTest::newRow("wrong") << "OWL42"
                           << "OWL4"
                           << "ok" << 0;
    QTest::newRow("empty entry cancels") << "OWL42"
                                         << ""
                                         << "ok" << 2;
    QTest::newRow("the cross") << "OWL42"
                               << "OWL42"
                               << "abort" << 2;
    QTest::newRow("ESC") << "OWL42"
                         << "OWL42"
                         << "esc" << 2;
    QTest::newRow("stored with trailing spaces") << "AB"
                                                 << "ab"
                                                 << "ok" << -1;
}

void TestDialogs::passwordAnswers()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(int, result);
    Dialogs d(stored);
    frmPass pass(*d.shell);
    // With nothing typed yet, the answer is Wrong.
    QCOMPARE(pass.answer(), PasswordAnswer::Wrong);
    QCOMPARE(pass.Label1->text(), QString(u"PASSWORD"_s));
    type(pass.Text1, typed);
    if (how == u"ok")
        QTest::mouseClick(pass.CmdOK, Qt::LeftButton);
    else if (how == u"enter")
        QTest::keyClick(pass.Text1, Qt::Key_Return);
    else if (how == u"abort")
        QTest::mouseClick(pass.CmdAbort, Qt::LeftButton);
    else
        QTest::keyClick(pass.Text1, Qt::Key_Escape);
    // -1 right, 0 wrong, 2 cancelled, as the family's windows pass it on.
    QCOMPARE(int(passwordResult(pass.answer())), result);
    // The window is hidden whichever way it was left.
    QVERIFY(!pass.isVisible());
}

void TestDialogs::settingsGate_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("typed"); // empty: the window must not open
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("told");
    QTest::newRow("no password: everybody") << ""
                                            << "Meg"
                                            << "" << true << false;
    // Exactly "Teacher" goes on without being asked.
    QTest::newRow("signed in as Teacher") << "OWL42"
                                          << "Teacher"
                                          << "" << true << false;
    // Lower-case "teacher" is asked here, unlike at sign-in.
    QTest::newRow("teacher in lower case is asked") << "OWL42"
                                                    << "teacher"
                                                    << "owl42" << true << false;
    QTest::newRow("wrong password") << "OWL42"
                                    << "Meg"
                                    << "OWL" << false << true;
    // "-" opens the window but types nothing.
    QTest::newRow("empty entry stops silently") << "OWL42"
                                                << "Meg"
                                                << "-" << false << false;
}

void TestDialogs::settingsGate()
{
    QFETCH(QString, stored);
    QFETCH(QString, user);
    QFETCH(QString, typed);
    QFETCH(bool, goesOn);
    QFETCH(bool, told);
    Dialogs d(stored);
    d.c().setUserName(user);
    int asked = 0;
    // Counts each time the password window opens, types the row's text and clicks OK.
    d.onModal = [&](QDialog &dialog) {
        ++asked;
        auto &pass = static_cast<frmPass &>(dialog);
        type(pass.Text1, typed == u"-" ? QString() : typed);
        QTest::mouseClick(pass.CmdOK, Qt::LeftButton);
    };
    QCOMPARE(passwordGate(*d.shell), goesOn);
    // A row's "-" is not empty, so the window must open once for it.
    QCOMPARE(asked, typed.isEmpty() ? 0 : 1);
    // Only a wrong password produces a message.
    QCOMPARE(d.seams.messages.size(), told ? 1 : 0);
    if (told) {
        QCOMPARE(d.seams.messages[0].title, QString(u"Password"_s));
        QCOMPARE(d.seams.messages[0].text, QString(u"Wrong password"_s));
        QCOMPARE(d.seams.messages[0].icon, MessageIcon::Warning);
    }
}

void TestDialogs::signInLayout()
{
    Dialogs d;
    // The sign-in prompt as the message channel puts the name window in its start-up use.
    d.c().MessageChannel = signInPrompt(*d.shell);
    frmUserName small(*d.shell);
    QCOMPARE(small.size(), QSize(354, 274)); // 5310 x 4110 twips at 640 x 480
    // A screen twice the size of 640 x 480 doubles both the window and its controls.
    d.seams.screen = QSize(1280, 960);
    frmUserName big(*d.shell);
    // 354 x 2 = 708 and 274 x 2 = 548.
    QCOMPARE(big.size(), QSize(708, 548));
    QCOMPARE(big.listnames->geometry().left(), 2 * small.listnames->geometry().left());
    QCOMPARE(big.Label1->text(), QString(u"What\r\nis your name?"_s));
    QVERIFY(big.startUpUse() && !big.Label2->isHidden());
    // All four names from the scratch installation's list.
    QCOMPARE(big.listnames->count(), 4);
}

void TestDialogs::signInCountsAsTheUsersListDoes_data()
{
    QTest::addColumn<QByteArray>("count"); // the first record of USERS.VZ
    QTest::addColumn<QStringList>("shown");
    const QStringList four{u"Meg"_s, u"Sam"_s, u"Zoe"_s, u"Ann"_s};
    // The count "3" shows the first three names.
    QTest::newRow("a plain number") << QByteArray("3") << four.mid(0, 3);
    QTest::newRow("a number and a word") << QByteArray("3 users") << four.mid(0, 3);
    // 2.5 rounds to 2.
    QTest::newRow("a fraction, rounded half to even") << QByteArray("2.5") << four.mid(0, 2);
    QTest::newRow("spaces first") << QByteArray("   4") << four;
    // No number at the start means no names are shown.
    QTest::newRow("no number") << QByteArray("many") << QStringList();
}

void TestDialogs::signInCountsAsTheUsersListDoes()
{
    QFETCH(QByteArray, count);
    QFETCH(QStringList, shown);
    Dialogs d;
    // Pads each record with spaces to 16 bytes; the text must not be longer than 16.
    const auto record = [](const QByteArray &text) { return text + QByteArray(16 - text.size(), ' '); };
    Scratch::write(d.inst.prog(u"USERS.VZ"_s),
                   record(count) + record("Meg") + record("Sam") + record("Zoe") + record("Ann"));
    d.c().MessageChannel = signInPrompt(*d.shell);
    frmUserName window(*d.shell);
    QStringList names;
    for (int i = 0; i < window.listnames->count(); ++i)
        names << window.listnames->item(i)->text();
    QCOMPARE(names, shown);
}

void TestDialogs::signIn_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("typed"); // the password typed, if asked
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("a child") << "OWL42"
                             << "Meg"
                             << "" << true;
    // Lower-case "teacher" signs in without being asked, unlike at the settings gate.
    QTest::newRow("teacher in lower case needs no password") << "OWL42"
                                                             << "teacher"
                                                             << "" << true;
    // The password is typed in lower case and is still accepted.
    QTest::newRow("Teacher with the right password") << "OWL42"
                                                     << "Teacher"
                                                     << "owl42" << true;
    QTest::newRow("Teacher with a wrong one") << "OWL42"
                                              << "Teacher"
                                              << "OWL" << false;
    QTest::newRow("Teacher cancelling") << "OWL42"
                                        << "Teacher"
                                        << "-" << false;
    QTest::newRow("Teacher without a stored password") << ""
                                                       << "Teacher"
                                                       << "" << true;
}

void TestDialogs::signIn()
{
    QFETCH(QString, stored);
    QFETCH(QString, choice);
    QFETCH(QString, typed);
    QFETCH(bool, signedIn);
    Dialogs d(stored);
    d.c().MessageChannel = signInPrompt(*d.shell);
    frmUserName window(*d.shell);
    window.show();
    int asked = 0;
    d.onModal = [&](QDialog &dialog) {
        ++asked;
        auto &pass = static_cast<frmPass &>(dialog);
        type(pass.Text1, typed == u"-" ? QString() : typed);
        // ENTER answers the password window.
        QTest::keyClick(pass.Text1, Qt::Key_Return);
    };
    // OK stays hidden until a name is chosen.
    QVERIFY(window.CmdOK->isHidden());
    QTest::keyClick(window.listnames, Qt::Key_Return); // nothing chosen yet: nothing happens
    QVERIFY(!window.chosen());
    const QList<QListWidgetItem *> items = window.listnames->findItems(choice, Qt::MatchExactly);
    // Makes the row's name current without a click.
    window.listnames->setCurrentItem(items.first());
    QVERIFY(!window.CmdOK->isHidden());
    QTest::keyClick(window.listnames, Qt::Key_Return);
    QCOMPARE(window.chosen(), signedIn);
    QCOMPARE(asked, typed.isEmpty() ? 0 : 1);
    // A message appears only for a wrong password, never for a cancel or a right answer.
    QCOMPARE(d.seams.messages.size(), typed.isEmpty() || typed == u"-" || signedIn ? 0 : 1);
    if (signedIn)
        QCOMPARE(d.c().UserName(), choice);
    // After a refusal another name signs in normally.
    if (!signedIn) {
        // Row 0 is Meg, who needs no password. A click followed by a double-click chooses her.
        const QPoint meg = window.listnames->visualItemRect(window.listnames->item(0)).center();
        QTest::mouseClick(window.listnames->viewport(), Qt::LeftButton, {}, meg);
        QTest::mouseDClick(window.listnames->viewport(), Qt::LeftButton, {}, meg);
        QVERIFY(window.chosen());
        QCOMPARE(d.c().UserName(), QString(u"Meg"_s));
    }
}

void TestDialogs::signInKeys()
{
    // Each key gets a fresh installation and shell.
    for (const int key : {int(Qt::Key_F3), int(Qt::Key_Escape)}) {
        Dialogs d;
        d.c().MessageChannel = signInPrompt(*d.shell);
        frmUserName window(*d.shell);
        window.show();
        // Leaving ends the program, through the frame's closing work.
        QTest::keyClick(window.listnames, Qt::Key(key));
        // The seams record exactly one program end.
        QCOMPARE(d.seams.ended, 1);
        QVERIFY(d.c().ended());
        QVERIFY(!window.chosen());
    }
}

void TestDialogs::editorUse()
{
    Dialogs d;
    // Any channel text other than the sign-in prompt puts the window in the editor's use.
    d.c().MessageChannel = QStringLiteral("Open settings for...");
    frmUserName window(*d.shell);
    QVERIFY(!window.startUpUse());
    QVERIFY(window.Label2->isHidden());
    QVERIFY(window.cmdCancel->isHidden());
    // F3 and ESC do nothing here.
    QTest::keyClick(window.listnames, Qt::Key_F3);
    QTest::keyClick(window.listnames, Qt::Key_Escape);
    // Neither key closes the window, so its result stays Rejected.
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QVERIFY(!window.chosen());
    // Row 3 is "Teacher" (Meg, Sam, teacher, Teacher).
    window.listnames->setCurrentRow(3);
    QTest::mouseClick(window.CmdOK, Qt::LeftButton);
    QVERIFY(window.chosen());
    QCOMPARE(d.c().UserName(), QString(u"Teacher"_s)); // no password in the editor's use

    // Nobody on the list: the cross (or ESC) leaves without a name.
    d.inst.users.clear();
    // An empty users file replaces the one written for the fixture.
    Scratch::write(d.inst.prog(u"USERS.VZ"_s), encodeUserList({}));
    // Set before the call so that the test can show the name is left alone.
    d.c().setUserName(QStringLiteral("Sam"));
    d.onModal = [&](QDialog &dialog) {
        auto &w = static_cast<frmUserName &>(dialog);
        QVERIFY(!w.cmdCancel->isHidden());
        QCOMPARE(w.listnames->count(), 0);
        QTest::keyClick(w.listnames, Qt::Key_Escape);
    };
    // Leaving with no name gives an empty string, and the signed-in name stays Sam.
    QCOMPARE(chooseUserWindow(*d.shell, QStringLiteral("Save as settings for...")), QString());
    QCOMPARE(d.c().UserName(), QString(u"Sam"_s));
}

void TestDialogs::chooser_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("selected");
    // GreenStories covers 49 to 64 (see chooserPlacement), so 47 and 48 fall outside. Each row
    // shows the number and the title.
    QTest::newRow("48 left out, 49 and 64 kept")
        << QStringList{u"48river.dat"_s, u"49SHIP.DAT"_s, u"64chest.DAT"_s, u"47dragon.DAT"_s} << u""_s
        << QStringList{u"49 Meg and the Big Ship"_s, u"64 The Chest in the Sand"_s} << -1;
    // 70 is past 64. 60zzz is inside the range but gets no row, and neither does a file that is
    // not .DAT.
    QTest::newRow("uncatalogued and other files left out")
        << QStringList{u"60zzz.DAT"_s, u"70EXTRA.DAT"_s, u"52DUCK.DAT"_s, u"52DUCK.BMP"_s, u"notes.txt"_s} << u""_s
        << QStringList{u"52 The Lost Duck"_s} << -1;
    // "53mud" selects 53MUD.DAT whatever the case.
    QTest::newRow("the current story is selected, whatever its case")
        << QStringList{u"49SHIP.DAT"_s, u"53MUD.DAT"_s, u"56FROGS.DAT"_s} << u"53mud"_s
        << QStringList{u"49 Meg and the Big Ship"_s, u"53 Stuck in the Mud"_s, u"56 Frogs in the Pond"_s} << 1;
    // No files are written, so the DATA folder does not exist.
    QTest::newRow("a folder that cannot be listed") << QStringList{} << "49ship" << QStringList{} << -1;
}

void TestDialogs::chooser()
{
    QFETCH(QStringList, files);
    QFETCH(QString, current);
    QFETCH(QStringList, rows);
    QFETCH(int, selected);
    Dialogs d;
    for (const QString &f : files)
        Scratch::write(d.inst.data(u"DATA/"_s + f), "x");
    d.c().setStory(current);
    QString shownTitle;
    QStringList shownRows;
    // -2 stays only if the hook never ran.
    int shownSelection = -2;
    d.onModal = [&](QDialog &dialog) {
        auto &w = static_cast<frmGetfile &>(dialog);
        shownTitle = w.windowTitle();
        for (int i = 0; i < w.list->count(); ++i)
            shownRows << w.list->item(i)->text();
        // -1 when nothing is selected; otherwise the current row.
        shownSelection = w.list->selectedItems().isEmpty() ? -1 : w.list->currentRow();
        QTest::mouseClick(w.cmdYes, Qt::LeftButton);
    };
    const std::optional<QString> chosen = chooseStoryWindow(*d.shell, GreenStories);
    QCOMPARE(shownTitle, QString(u"Choose a story"_s));
    QCOMPARE(shownRows, rows);
    QCOMPARE(shownSelection, selected);
    if (selected >= 0) {
        // The chooser returns the file name and puts the row text in the message channel.
        QCOMPARE(chosen, std::optional<QString>(u"53MUD.DAT"_s));
        QCOMPARE(d.c().MessageChannel, QString(u"53 Stuck in the Mud"_s)); // as the family passes it on
    } else {
        QCOMPARE(chosen, std::nullopt); // accepting with nothing selected chooses nothing
    }
}

void TestDialogs::chooserClosing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("the tick") << "tick"
                              << "56FROGS.DAT";
    QTest::newRow("a double-click") << "double"
                                    << "56FROGS.DAT";
    QTest::newRow("ENTER in the list") << "enter"
                                       << "56FROGS.DAT";
    // With one click set to activate, a single click still does not choose.
    QTest::newRow("one click where a click activates: not chosen yet") << "single-activating"
                                                                       << "";
    QTest::newRow("the cross") << "cross"
                               << "";
    QTest::newRow("ESC in the list") << "esc-list"
                                     << "";
    QTest::newRow("ESC on a button") << "esc-button"
                                     << "";
}

void TestDialogs::chooserClosing()
{
    QFETCH(QString, how);
    QFETCH(QString, chosen);
    Dialogs d;
    for (const char *f : {"49SHIP.DAT", "56FROGS.DAT"})
        Scratch::write(d.inst.data(u"DATA/"_s + QLatin1StringView(f)), "x");
    d.onModal = [&](QDialog &dialog) {
        auto &w = static_cast<frmGetfile &>(dialog);
        // Row 1 is 56FROGS.DAT, after 49SHIP.DAT.
        w.list->setCurrentRow(1);
        const QPoint row = w.list->visualItemRect(w.list->item(1)).center();
        if (how == u"tick")
            QTest::mouseClick(w.cmdYes, Qt::LeftButton);
        else if (how == u"double") {
            QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, row);
            QTest::mouseDClick(w.list->viewport(), Qt::LeftButton, {}, row);
        } else if (how == u"enter")
            QTest::keyClick(w.list, Qt::Key_Return);
        else if (how == u"single-activating") {
            // Desktops set to open items with one click.
            struct OneClick : QProxyStyle {
                // Answers 1 only for activate-on-single-click and leaves every other hint to the
                // base style.
                int styleHint(StyleHint hint, const QStyleOption *o, const QWidget *w,
                              QStyleHintReturn *r) const override
                {
                    return hint == SH_ItemView_ActivateItemOnSingleClick ? 1 : QProxyStyle::styleHint(hint, o, w, r);
                }
            };
            // Parented to the list so that it is deleted along with the list; setStyle alone does
            // not take ownership.
            auto *style = new OneClick;
            style->setParent(w.list);
            w.list->setStyle(style);
            QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, row);
        } else if (how == u"cross")
            QTest::mouseClick(w.cmdNo, Qt::LeftButton);
        else if (how == u"esc-list")
            QTest::keyClick(w.list, Qt::Key_Escape);
        else
            QTest::keyClick(w.cmdYes, Qt::Key_Escape);
    };
    // No choice comes back as an empty string.
    QCOMPARE(chooseStoryWindow(*d.shell, GreenStories).value_or(QString()), chosen);
}

void TestDialogs::chooserPlacement()
{
    Dialogs d;
    d.seams.screen = QSize(320, 240); // too small for the window beside the frame's corner
    // Built directly, so its size and position are read before it is shown.
    frmGetfile w(*d.shell, GreenStories);
    QCOMPARE(w.size(), QSize(159, 114)); // 4770 x 3420 twips on a half-size screen, halved
    QCOMPARE(w.x(), 2);                  // moved left: 4800 - 4770 twips
    QCOMPARE(w.y(), 0);                  // moved up, but not off the screen
    // These bounds also set which files the chooser lists in chooser_data.
    QCOMPARE(w.range.lowest, 49);
    QCOMPARE(w.range.highest, 64);
    QCOMPARE(messageChannelText(w.range), u"RESTRICT49:64"_s); // as the family passes the request
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
