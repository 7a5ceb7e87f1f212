/*
 * Qt Test cases that drive the settings editor, opened from a game's Settings menu, through its
 * widgets and menus, then check its labels, the messages recorded in the fixture's seams and the
 * bytes left in the users' .VZ files. Most tests build an Editor, which seeds a BramGame with
 * stories, users and settings, signs a user in, starts the game and opens the editor. Any question
 * a test expects is answered by queueing MessageAnswer values in seams.answers before the action
 * that asks. Modal dialogs go through seams.onModal, which the tests fill in to pick a user or
 * type a password.
 */
#include "bramfixture.h"
#include "frmpass.h"
#include "frmsettings.h"
#include "frmusername.h"
#include "tulafixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace vz;
using namespace vz::test;
using namespace Qt::Literals::StringLiterals;

// QTest runs each private slot as one test, and a slot ending in _data supplies the rows that
// QFETCH reads in the slot of the same name.
class TestEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sharedMode();
    void openAfterAChange_data();
    void openAfterAChange();
    void saveAsTeacher();
    void cancelReloadsTheSignedInUser();
    void onlyThisProgramsSlotIsWritten_data();
    void onlyThisProgramsSlotIsWritten();
    void childWithoutSettings_data();
    void childWithoutSettings();
    void saveAsRefusesNamesOutsideTheFolder();
    void storiesOffered();
    void lockingStoriesReachesTheGame();
    void sentencesEditor();
    void passwordGuardsTheEditor();
};

namespace {

// Blendwise with stories 47, 49, 55 and 58 in its data folder, and the
// editor opened from the game window.
struct Editor {
    // Holds the installation, the sign-in and the seams that record messages and hand out queued
    // answers.
    BramGame g;
    // Set by a test, often through answerUser, to act on the next modal dialog; left empty,
    // dialogs are only shown and return their current result.
    std::function<void(QDialog &)> onModal;

    // Mode 3 gives each child their own settings; sharedMode shows that mode 1 makes the editor
    // work on the teacher's settings for everyone.
    explicit Editor(int userMode = 3, const QString &user = QStringLiteral("Meg"))
    {
        g.makeData();
        // Only three stems are written, yet storiesOffered expects 49, 55 and 58 in the list and
        // never 47.
        for (const char *stem : {"47dragon", "55shed", "58tent"})
            writeStoryFiles(g.inst.dataDir(), QString::fromLatin1(stem));
        g.inst.global.UserMode = int16_t(userMode);
        g.inst.users = {u"Meg"_s, u"Sam"_s, u"Zoe"_s, u"Teacher"_s};
        // Sam keeps default Options, which sharedMode reads back as 0; Zoe and Teacher get no file
        // of their own here, so Zoe stays without settings.
        UserSettings meg, sam;
        meg.ProgramSlot[5].Story = u"55shed"_s;
        meg.ProgramSlot[5].Options = 2;
        sam.ProgramSlot[5].Story = u"58tent"_s;
        Scratch::write(g.inst.prog(u"MEG.VZ"_s), encodeUserSettings(meg));
        Scratch::write(g.inst.prog(u"SAM.VZ"_s), encodeUserSettings(sam));
        // The teacher's story is the one shown in shared mode and the one a settings-less child is
        // given a copy of.
        g.inst.teacher.ProgramSlot[5].Story = u"49ship"_s;
        g.signInAs = user;
        g.start();
        // The hook is installed after start but before the menu is triggered, so it covers every
        // dialog the editor opens. The dialog is shown instead of executed, so the handler acts on
        // it at once, and its result stands in for the result of exec.
        g.seams.onModal = [this](QDialog &d) {
            d.show();
            if (onModal)
                onModal(d);
            return d.result();
        };
        // The editor replaces the game as the frame's game form, which is where editor() later
        // finds it.
        g.game().mnuSettings->trigger();
    }
    // The cast only holds while the editor is open; after Escape or Save the game form is an
    // frmBram again.
    frmSettings &editor() { return *static_cast<frmSettings *>(g.shell->frame()->gameForm()); }
    // Dereferences the decoded value, so the file must exist and decode.
    UserSettings onDisk(const QString &file) { return *decodeUserSettings(Scratch::read(g.inst.prog(file))); }
    // Answers the user window with a name.
    void answerUser(const QString &name)
    {
        // Each call replaces the previous handler, and the handler stays for every later dialog,
        // so a second Open picks the same name again.
        onModal = [name](QDialog &d) {
            auto &w = static_cast<frmUserName &>(d);
            // first() needs the name to be in the list; selecting it and clicking OK is what
            // closes the dialog.
            w.listnames->setCurrentItem(w.listnames->findItems(name, Qt::MatchExactly).first());
            w.CmdOK_Click();
        };
    }
};

} // namespace

void TestEditor::sharedMode()
{
    Editor e(1, u"Sam"_s);
    frmSettings &ed = e.editor();
    QCOMPARE(ed.objectName(), QString(u"frmBramSet"_s));
    QCOMPARE(ed.windowTitle(), QString(u"Settings"_s));
    QCOMPARE(ed.lblOwner->text(), QString(u"Settings for Teacher"_s));
    QCOMPARE(ed.lblapply->text(), QString(u"These settings apply to everyone."_s));
    QVERIFY(!ed.mnuFileOpen->isEnabled() && !ed.mnuFileSaveAs->isEnabled());
    QCOMPARE(ed.combo_file->currentText(), QString(u"49 Meg and the Big Ship"_s));
    // Meg's Options of 2 check optspeak[1]; the third speech button gives 4, as the Teacher file
    // then shows.
    ed.optspeak[2]->click();
    ed.mnuFileSave->trigger();
    QCOMPARE(e.onDisk(u"TEACHER.VZ"_s).ProgramSlot[5].Options, 4); // whoever signed in
    QCOMPARE(e.onDisk(u"SAM.VZ"_s).ProgramSlot[5].Options, 0);
}

void TestEditor::openAfterAChange_data()
{
    QTest::addColumn<QString>("change"); // speech, story, check, saved, none
    QTest::addColumn<bool>("asked");
    // Each row that alters the editor without saving expects the single unsaved-changes question
    // before another user is opened.
    QTest::newRow("the speech choice only") << "speech" << true;
    QTest::newRow("the story") << "story" << true;
    QTest::newRow("the check box") << "check" << true;
    QTest::newRow("changed, then saved") << "saved" << false;
    QTest::newRow("nothing changed") << "none" << false;
}

void TestEditor::openAfterAChange()
{
    QFETCH(QString, change);
    QFETCH(bool, asked);
    Editor e;
    frmSettings &ed = e.editor();
    QCOMPARE(ed.lblOwner->text(), QString(u"Settings for Meg"_s));
    QCOMPARE(ed.lblapply->text(), QString(u"Individual settings are being used."_s));
    QVERIFY(ed.optspeak[1]->isChecked());
    if (change == u"speech" || change == u"saved")
        ed.optspeak[0]->click();
    // Emitting activated directly stands in for the user picking the first title, 49, which
    // differs from Meg's stored 55shed.
    if (change == u"story")
        ed.combo_file->activated(0);
    if (change == u"check")
        ed.Check3D1->click();
    if (change == u"saved")
        ed.mnuFileSave->trigger();
    // The No is queued for every row; rows that never ask leave it unused, and the message count
    // tells the cases apart.
    e.g.seams.answers = {MessageAnswer::No};
    e.answerUser(u"Sam"_s);
    ed.mnuFileOpen->trigger();
    QCOMPARE(e.g.seams.messages.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(e.g.seams.messages[0].title, QString(u"Changes not saved"_s));
        QCOMPARE(e.g.seams.messages[0].text, QString("These settings have been altered but not saved.\r\n\r\n"
                                                     "Are you sure want to open other settings, without saving these "
                                                     u"first?"_s));
        QCOMPARE(ed.lblOwner->text(), QString(u"Settings for Meg"_s)); // No: nothing opened
        e.g.seams.answers = {MessageAnswer::Yes};
        ed.mnuFileOpen->trigger();
    }
    QCOMPARE(ed.lblOwner->text(), QString(u"Settings for Sam"_s));
    QCOMPARE(ed.combo_file->currentText(), QString(u"58 Kit in the Tent"_s));
    // Opening another user's settings clears the changed flag.
    QCOMPARE(ed.SettingsChanged, int16_t(0));
    QCOMPARE(e.g.shell->common.UserName(), QString(u"Meg"_s)); // the signed-in user never changes
}

void TestEditor::saveAsTeacher()
{
    Editor e;
    frmSettings &ed = e.editor();
    ed.combo_file->setCurrentIndex(ed.combo_file->findText(u"58 Kit in the Tent"_s));
    e.answerUser(u"Teacher"_s);
    ed.mnuFileSaveAs->trigger();
    // The story comes back upper-cased and space-padded, so it is trimmed before comparing; the
    // unchanged Meg file shows that Save As wrote only Teacher's.
    QCOMPARE(e.onDisk(u"TEACHER.VZ"_s).ProgramSlot[5].Story.trimmed(), QString(u"58TENT"_s));
    QCOMPARE(ed.lblOwner->text(), QString(u"Settings for Teacher"_s));
    QCOMPARE(e.onDisk(u"MEG.VZ"_s).ProgramSlot[5].Story.trimmed(), QString(u"55shed"_s));
}

void TestEditor::cancelReloadsTheSignedInUser()
{
    Editor e;
    e.answerUser(u"Sam"_s);
    e.editor().mnuFileOpen->trigger();
    QCOMPARE(e.editor().lblOwner->text(), QString(u"Settings for Sam"_s));
    e.editor().optspeak[2]->click();
    // Escape leaves without saving; the game comes back on the event loop, so QTRY_VERIFY waits
    // for it.
    QTest::keyClick(&e.editor(), Qt::Key_Escape);
    // Back in the game, with Meg's settings, nothing saved.
    QTRY_VERIFY(qobject_cast<frmBram *>(e.g.shell->frame()->gameForm()));
    // The game reloads the signed-in Meg's settings, not the Sam settings last shown in the
    // editor.
    QCOMPARE(e.g.shell->common.CurrentSettings().ProgramSlot[5].Story.trimmed(), QString(u"55shed"_s));
    QCOMPARE(e.g.shell->common.CurrentSettings().ProgramSlot[5].Options, 2);
    QCOMPARE(e.onDisk(u"SAM.VZ"_s).ProgramSlot[5].Options, 0);
    QCOMPARE(e.g.shell->common.StoryStem().toLower(), QString(u"55shed"_s));
}

void TestEditor::onlyThisProgramsSlotIsWritten_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::newRow("Save") << false;
    QTest::newRow("Save As another child") << true;
}

void TestEditor::onlyThisProgramsSlotIsWritten()
{
    QFETCH(bool, saveAs);
    Editor e;
    // Both files carry other programs' bytes everywhere.
    QByteArray meg = distinctiveBytes(214), zoe = distinctiveBytes(214);
    std::reverse(zoe.begin(), zoe.end());
    meg.replace(178, 12,
                QByteArray("\0\0\0\0"
                           "55shed  ",
                           12)); // may load other stories
    Scratch::write(e.g.inst.prog(u"MEG.VZ"_s), meg);
    Scratch::write(e.g.inst.prog(u"ZOE.VZ"_s), zoe);
    e.answerUser(u"Meg"_s);
    e.editor().mnuFileOpen->trigger(); // reload Meg's record as it is now
    // Picking 49 with the third speech button makes the expected slot \x04 and "49SHIP  ", unlike
    // what either file held before.
    e.editor().combo_file->setCurrentIndex(e.editor().combo_file->findText(u"49 Meg and the Big Ship"_s));
    e.editor().optspeak[2]->click();
    const QString file = saveAs ? u"ZOE.VZ"_s : u"MEG.VZ"_s;
    // Read after the reload so the comparison covers only what Save or Save As writes.
    const QByteArray before = Scratch::read(e.g.inst.prog(file));
    if (saveAs) {
        e.answerUser(u"Zoe"_s);
        e.editor().mnuFileSaveAs->trigger();
    } else {
        e.editor().mnuFileSave->trigger();
    }
    const QByteArray after = Scratch::read(e.g.inst.prog(file));
    QCOMPARE(after.left(178), before.left(178));
    QCOMPARE(after.mid(178, 12), QByteArray("\x04\0\0\0"
                                            "49SHIP  ",
                                            12));
    // Bytes on both sides of the 12-byte slot must come back untouched.
    QCOMPARE(after.mid(190), before.mid(190));
}

void TestEditor::childWithoutSettings_data()
{
    QTest::addColumn<bool>("make");
    QTest::newRow("made from the teacher's") << true;
    QTest::newRow("not made") << false;
}

void TestEditor::childWithoutSettings()
{
    QFETCH(bool, make);
    Editor e;
    e.editor().optspeak[0]->click();
    // The first Yes confirms leaving the unsaved speech change; the second answers whether Zoe's
    // settings should be made.
    e.g.seams.answers = {MessageAnswer::Yes, make ? MessageAnswer::Yes : MessageAnswer::No};
    e.answerUser(u"Zoe"_s); // Zoe has no file yet
    e.editor().mnuFileOpen->trigger();
    QCOMPARE(e.g.seams.messages.last().title, QString(u"No settings yet"_s));
    QCOMPARE(QFile::exists(e.g.inst.prog(u"ZOE.VZ"_s)), make);
    if (make) {
        // Made settings are a byte-for-byte copy of the teacher's file, so Zoe opens on the
        // teacher's story 49.
        QCOMPARE(Scratch::read(e.g.inst.prog(u"ZOE.VZ"_s)), Scratch::read(e.g.inst.prog(u"TEACHER.VZ"_s)));
        QCOMPARE(e.editor().lblOwner->text(), QString(u"Settings for Zoe"_s));
        QCOMPARE(e.editor().combo_file->currentText(), QString(u"49 Meg and the Big Ship"_s));
    } else {
        QCOMPARE(e.editor().lblOwner->text(), QString(u"Settings for Meg"_s));
    }
}

void TestEditor::saveAsRefusesNamesOutsideTheFolder()
{
    Editor e;
    // Written so the user window offers names that Save As must refuse.
    Scratch::write(e.g.inst.prog(u"USERS.VZ"_s), encodeUserList({u"Meg"_s, u"../.."_s, u"Log"_s}));
    for (const QString &name : {QString(u"../.."_s), QString(u"Log"_s)}) {
        // Cleared so each name is checked against exactly one message.
        e.g.seams.messages.clear();
        e.answerUser(name);
        e.editor().mnuFileSaveAs->trigger();
        QCOMPARE(e.g.seams.messages.size(), 1);
        QVERIFY2(e.g.seams.messages[0].text.startsWith(u"Settings cannot be saved for "_s + name),
                 qPrintable(e.g.seams.messages[0].text));
        QCOMPARE(e.editor().lblOwner->text(), QString(u"Settings for Meg"_s));
    }
    // No file is made from the "../.." name, and LOG.VZ still holds the installation's log, so
    // nothing was written for Log.
    QVERIFY(!QFile::exists(e.g.inst.dir.path() + u"/...VZ"_s));
    QCOMPARE(Scratch::read(e.g.inst.prog(u"LOG.VZ"_s)), e.g.inst.log);
}

void TestEditor::storiesOffered()
{
    Editor e;
    frmSettings &ed = e.editor();
    QStringList titles;
    for (int i = 0; i < ed.combo_file->count(); ++i)
        titles << ed.combo_file->itemText(i);
    // Titles come in stem order and 47dragon is absent although its files were written.
    QCOMPARE(titles, QStringList({u"49 Meg and the Big Ship"_s, u"55 A Den in the Shed"_s, u"58 Kit in the Tent"_s}));
    // A stored story that is not offered selects the first; saving stores it.
    Editor f(3, u"Sam"_s);
    UserSettings sam;
    sam.ProgramSlot[5].Story = u"47dragon"_s;
    Scratch::write(f.g.inst.prog(u"SAM.VZ"_s), encodeUserSettings(sam));
    f.answerUser(u"Sam"_s);
    f.editor().mnuFileOpen->trigger();
    // Sam's stored 47dragon is not offered, so the combo falls back to index 0, and saving then
    // stores that story, 49SHIP.
    QCOMPARE(f.editor().combo_file->currentIndex(), 0);
    f.editor().mnuFileSave->trigger();
    QCOMPARE(f.onDisk(u"SAM.VZ"_s).ProgramSlot[5].Story.trimmed(), QString(u"49SHIP"_s));

    // Nothing to offer: the stored story stays.
    frmSettings empty(*f.g.shell, {});
    empty.Form_Load();
    QCOMPARE(empty.combo_file->count(), 0);
    empty.mnuFileSave_Click();
    QCOMPARE(f.onDisk(u"SAM.VZ"_s).ProgramSlot[5].Story.trimmed(), QString(u"49SHIP"_s));
}

void TestEditor::lockingStoriesReachesTheGame()
{
    Editor e;
    // Meg's Options of 2 leave bit 0 clear, so the box starts checked; clearing it sets bit 0.
    e.editor().Check3D1->click(); // cleared: the child may not load other stories
    // The button saves and closes the editor, after which the game form is the game again.
    QTest::mouseClick(e.editor().cmdSave, Qt::LeftButton);
    QCOMPARE(e.onDisk(u"MEG.VZ"_s).ProgramSlot[5].Options & 1, 1);
    auto *game = qobject_cast<frmBram *>(e.g.shell->frame()->gameForm());
    QVERIFY(game);
    QVERIFY(!game->mnuFileOpen->isEnabled());
    QVERIFY(game->cmdNewBook->isHidden());
}

void TestEditor::sentencesEditor()
{
    TulaGame t;
    t.makeData();
    // In this game the editor uses slot 4, and Options 7 has bit 0 set, so the check box starts
    // cleared.
    t.inst.teacher.ProgramSlot[4].Options = 7;
    t.start();
    t.game().mnuSettings->trigger();
    auto *ed = static_cast<frmSettings *>(t.shell->frame()->gameForm());
    QCOMPARE(ed->objectName(), QString(u"frmTulaSet"_s));
    // This editor has no speech buttons, which is why saving keeps only bit 0 and writes 1 from 7.
    QVERIFY(!ed->optspeak[0]);
    QVERIFY(!ed->Check3D1->isChecked());
    QVERIFY(ed->Label6->text().startsWith(u"These exercises can be used with any of the sixteen Green Level Story "_s
                                          "Books.  You may choose"));
    // Its per-user part sits narrower than in Blendwise.
    const auto &f = t.shell->common.ScaleFactors();
    const struct {
        QWidget *w;
        int left, top, width, height;
    } places[] = {{ed->Label6, 1320, 1680, 6855, 1095},
                  {ed->lblOwner, 2400, 3315, 3885, 330},
                  {ed->lblapply, 2400, 3690, 3885, 330},
                  {ed->Label4, 2640, 4440, 3495, 375}};
    for (const auto &p : places) {
        // Each expected rectangle is the value times the scale factor, divided by 15: Label6's
        // left of 1320 at a factor of 1.0 gives 88 pixels, and a difference of one pixel either
        // way is allowed.
        const QRect want(qRound(p.left * f[0] / 15), qRound(p.top * f[1] / 15), qRound(p.width * f[0] / 15),
                         qRound(p.height * f[1] / 15));
        const QRect got = p.w->geometry();
        QVERIFY2(qAbs(got.left() - want.left()) <= 1 && qAbs(got.top() - want.top()) <= 1
                     && qAbs(got.width() - want.width()) <= 1 && qAbs(got.height() - want.height()) <= 1,
                 qPrintable(p.w->objectName()));
    }
    ed->mnuFileSave->trigger();
    QCOMPARE(decodeUserSettings(Scratch::read(t.inst.prog(u"TEACHER.VZ"_s)))->ProgramSlot[4].Options, 1);
}

void TestEditor::passwordGuardsTheEditor()
{
    BramGame g;
    g.makeData();
    // The stored password is the scrambled form of OWL, so the BAT typed by the handler must be
    // refused.
    g.inst.global.TeacherPassword = *scrambleText(u"OWL"_s, 8);
    g.start();
    int asked = 0;
    g.seams.onModal = [&](QDialog &d) {
        ++asked;
        auto &pass = static_cast<frmPass &>(d);
        pass.Text1->setText(u"BAT"_s);
        pass.CmdOK_Click();
        // The handler returns 0 as the dialog's result; the menu still opens the password window
        // only once and the game stays on screen.
        return 0;
    };
    g.game().mnuSettings->trigger();
    QCOMPARE(asked, 1);
    QCOMPARE(g.seams.messages.last().text, QString(u"Wrong password"_s));
    QVERIFY(qobject_cast<frmBram *>(g.shell->frame()->gameForm())); // still playing
}

QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
