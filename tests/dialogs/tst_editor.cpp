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
    BramGame g;
    std::function<void(QDialog &)> onModal;

    explicit Editor(int userMode = 3, const QString &user = QStringLiteral("Meg"))
    {
        g.makeData();
        for (const char *stem : {"47dragon", "55shed", "58tent"})
            writeStoryFiles(g.inst.dataDir(), QString::fromLatin1(stem));
        g.inst.global.UserMode = int16_t(userMode);
        g.inst.users = {"Meg", "Sam", "Zoe", "Teacher"};
        UserSettings meg, sam;
        meg.ProgramSlot[5].Story = "55shed";
        meg.ProgramSlot[5].Options = 2;
        sam.ProgramSlot[5].Story = "58tent";
        Scratch::write(g.inst.prog("MEG.VZ"), encodeUserSettings(meg));
        Scratch::write(g.inst.prog("SAM.VZ"), encodeUserSettings(sam));
        g.inst.teacher.ProgramSlot[5].Story = "49ship";
        g.signInAs = user;
        g.start();
        g.seams.onModal = [this](QDialog &d) {
            d.show();
            if (onModal)
                onModal(d);
            return d.result();
        };
        g.game().mnuSettings->trigger();
    }
    frmSettings &editor() { return *static_cast<frmSettings *>(g.shell->frame()->gameForm()); }
    UserSettings onDisk(const QString &file) { return *decodeUserSettings(Scratch::read(g.inst.prog(file))); }
    // Answers the user window with a name.
    void answerUser(const QString &name)
    {
        onModal = [name](QDialog &d) {
            auto &w = static_cast<frmUserName &>(d);
            w.listnames->setCurrentItem(w.listnames->findItems(name, Qt::MatchExactly).first());
            w.CmdOK_Click();
        };
    }
};

} // namespace

void TestEditor::sharedMode()
{
    Editor e(1, "Sam");
    frmSettings &ed = e.editor();
    QCOMPARE(ed.objectName(), QString("frmBramSet"));
    QCOMPARE(ed.windowTitle(), QString("Settings"));
    QCOMPARE(ed.lblOwner->text(), QString("Settings for Teacher"));
    QCOMPARE(ed.lblapply->text(), QString("These settings apply to everyone."));
    QVERIFY(!ed.mnuFileOpen->isEnabled() && !ed.mnuFileSaveAs->isEnabled());
    QCOMPARE(ed.combo_file->currentText(), QString("49 Meg and the Big Ship"));
    ed.optspeak[2]->click();
    ed.mnuFileSave->trigger();
    QCOMPARE(e.onDisk("TEACHER.VZ").ProgramSlot[5].Options, 4); // whoever signed in
    QCOMPARE(e.onDisk("SAM.VZ").ProgramSlot[5].Options, 0);
}

void TestEditor::openAfterAChange_data()
{
    QTest::addColumn<QString>("change"); // speech, story, check, saved, none
    QTest::addColumn<bool>("asked");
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
    QCOMPARE(ed.lblOwner->text(), QString("Settings for Meg"));
    QCOMPARE(ed.lblapply->text(), QString("Individual settings are being used."));
    QVERIFY(ed.optspeak[1]->isChecked());
    if (change == u"speech" || change == u"saved")
        ed.optspeak[0]->click();
    if (change == u"story")
        ed.combo_file->activated(0);
    if (change == u"check")
        ed.Check3D1->click();
    if (change == u"saved")
        ed.mnuFileSave->trigger();
    e.g.seams.answers = {MessageAnswer::No};
    e.answerUser("Sam");
    ed.mnuFileOpen->trigger();
    QCOMPARE(e.g.seams.messages.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(e.g.seams.messages[0].title, QString("Changes not saved"));
        QCOMPARE(e.g.seams.messages[0].text, QString("These settings have been altered but not saved.\r\n\r\n"
                                                     "Are you sure want to open other settings, without saving these "
                                                     "first?"));
        QCOMPARE(ed.lblOwner->text(), QString("Settings for Meg")); // No: nothing opened
        e.g.seams.answers = {MessageAnswer::Yes};
        ed.mnuFileOpen->trigger();
    }
    QCOMPARE(ed.lblOwner->text(), QString("Settings for Sam"));
    QCOMPARE(ed.combo_file->currentText(), QString("58 Kit in the Tent"));
    QCOMPARE(ed.SettingsChanged, int16_t(0));
    QCOMPARE(e.g.shell->common.UserName, QString("Meg")); // the signed-in user never changes
}

void TestEditor::saveAsTeacher()
{
    Editor e;
    frmSettings &ed = e.editor();
    ed.combo_file->setCurrentIndex(ed.combo_file->findText("58 Kit in the Tent"));
    e.answerUser("Teacher");
    ed.mnuFileSaveAs->trigger();
    QCOMPARE(e.onDisk("TEACHER.VZ").ProgramSlot[5].Story.trimmed(), QString("58TENT"));
    QCOMPARE(ed.lblOwner->text(), QString("Settings for Teacher"));
    QCOMPARE(e.onDisk("MEG.VZ").ProgramSlot[5].Story.trimmed(), QString("55shed"));
}

void TestEditor::cancelReloadsTheSignedInUser()
{
    Editor e;
    e.answerUser("Sam");
    e.editor().mnuFileOpen->trigger();
    QCOMPARE(e.editor().lblOwner->text(), QString("Settings for Sam"));
    e.editor().optspeak[2]->click();
    QTest::keyClick(&e.editor(), Qt::Key_Escape);
    // Back in the game, with Meg's settings, nothing saved.
    QTRY_VERIFY(qobject_cast<frmBram *>(e.g.shell->frame()->gameForm()));
    QCOMPARE(e.g.shell->common.CurrentSettings.ProgramSlot[5].Story.trimmed(), QString("55shed"));
    QCOMPARE(e.g.shell->common.CurrentSettings.ProgramSlot[5].Options, 2);
    QCOMPARE(e.onDisk("SAM.VZ").ProgramSlot[5].Options, 0);
    QCOMPARE(e.g.shell->common.StoryStem.toLower(), QString("55shed"));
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
    Scratch::write(e.g.inst.prog("MEG.VZ"), meg);
    Scratch::write(e.g.inst.prog("ZOE.VZ"), zoe);
    e.answerUser("Meg");
    e.editor().mnuFileOpen->trigger(); // reload Meg's record as it is now
    e.editor().combo_file->setCurrentIndex(e.editor().combo_file->findText("49 Meg and the Big Ship"));
    e.editor().optspeak[2]->click();
    const QString file = saveAs ? "ZOE.VZ" : "MEG.VZ";
    const QByteArray before = Scratch::read(e.g.inst.prog(file));
    if (saveAs) {
        e.answerUser("Zoe");
        e.editor().mnuFileSaveAs->trigger();
    } else {
        e.editor().mnuFileSave->trigger();
    }
    const QByteArray after = Scratch::read(e.g.inst.prog(file));
    QCOMPARE(after.left(178), before.left(178));
    QCOMPARE(after.mid(178, 12), QByteArray("\x04\0\0\0"
                                            "49SHIP  ",
                                            12));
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
    e.g.seams.answers = {MessageAnswer::Yes, make ? MessageAnswer::Yes : MessageAnswer::No};
    e.answerUser("Zoe"); // Zoe has no file yet
    e.editor().mnuFileOpen->trigger();
    QCOMPARE(e.g.seams.messages.last().title, QString("No settings yet"));
    QCOMPARE(QFile::exists(e.g.inst.prog("ZOE.VZ")), make);
    if (make) {
        QCOMPARE(Scratch::read(e.g.inst.prog("ZOE.VZ")), Scratch::read(e.g.inst.prog("TEACHER.VZ")));
        QCOMPARE(e.editor().lblOwner->text(), QString("Settings for Zoe"));
        QCOMPARE(e.editor().combo_file->currentText(), QString("49 Meg and the Big Ship"));
    } else {
        QCOMPARE(e.editor().lblOwner->text(), QString("Settings for Meg"));
    }
}

void TestEditor::saveAsRefusesNamesOutsideTheFolder()
{
    Editor e;
    Scratch::write(e.g.inst.prog("USERS.VZ"), encodeUserList({"Meg", "../..", "Log"}));
    for (const QString &name : {QString("../.."), QString("Log")}) {
        e.g.seams.messages.clear();
        e.answerUser(name);
        e.editor().mnuFileSaveAs->trigger();
        QCOMPARE(e.g.seams.messages.size(), 1);
        QVERIFY2(e.g.seams.messages[0].text.startsWith("Settings cannot be saved for " + name),
                 qPrintable(e.g.seams.messages[0].text));
        QCOMPARE(e.editor().lblOwner->text(), QString("Settings for Meg"));
    }
    QVERIFY(!QFile::exists(e.g.inst.dir.path() + "/...VZ"));
    QCOMPARE(Scratch::read(e.g.inst.prog("LOG.VZ")), e.g.inst.log);
}

void TestEditor::storiesOffered()
{
    Editor e;
    frmSettings &ed = e.editor();
    QStringList titles;
    for (int i = 0; i < ed.combo_file->count(); ++i)
        titles << ed.combo_file->itemText(i);
    QCOMPARE(titles, QStringList({"49 Meg and the Big Ship", "55 A Den in the Shed", "58 Kit in the Tent"}));
    // A stored story that is not offered selects the first; saving stores it.
    Editor f(3, "Sam");
    UserSettings sam;
    sam.ProgramSlot[5].Story = "47dragon";
    Scratch::write(f.g.inst.prog("SAM.VZ"), encodeUserSettings(sam));
    f.answerUser("Sam");
    f.editor().mnuFileOpen->trigger();
    QCOMPARE(f.editor().combo_file->currentIndex(), 0);
    f.editor().mnuFileSave->trigger();
    QCOMPARE(f.onDisk("SAM.VZ").ProgramSlot[5].Story.trimmed(), QString("49SHIP"));

    // Nothing to offer: the stored story stays.
    frmSettings empty(*f.g.shell, {});
    empty.Form_Load();
    QCOMPARE(empty.combo_file->count(), 0);
    empty.mnuFileSave_Click();
    QCOMPARE(f.onDisk("SAM.VZ").ProgramSlot[5].Story.trimmed(), QString("49SHIP"));
}

void TestEditor::lockingStoriesReachesTheGame()
{
    Editor e;
    e.editor().Check3D1->click(); // cleared: the child may not load other stories
    QTest::mouseClick(e.editor().cmdSave, Qt::LeftButton);
    QCOMPARE(e.onDisk("MEG.VZ").ProgramSlot[5].Options & 1, 1);
    auto *game = qobject_cast<frmBram *>(e.g.shell->frame()->gameForm());
    QVERIFY(game);
    QVERIFY(!game->mnuFileOpen->isEnabled());
    QVERIFY(game->cmdNewBook->isHidden());
}

void TestEditor::sentencesEditor()
{
    TulaGame t;
    t.makeData();
    t.inst.teacher.ProgramSlot[4].Options = 7;
    t.start();
    t.game().mnuSettings->trigger();
    auto *ed = static_cast<frmSettings *>(t.shell->frame()->gameForm());
    QCOMPARE(ed->objectName(), QString("frmTulaSet"));
    QVERIFY(!ed->optspeak[0]);
    QVERIFY(!ed->Check3D1->isChecked());
    QVERIFY(ed->Label6->text().startsWith("These exercises can be used with any of the sixteen Green Level Story "
                                          "Books.  You may choose"));
    // Its per-user part sits narrower than in Blendwise.
    const auto &f = t.shell->common.ScaleFactors;
    const struct {
        QWidget *w;
        int left, top, width, height;
    } places[] = {{ed->Label6, 1320, 1680, 6855, 1095},
                  {ed->lblOwner, 2400, 3315, 3885, 330},
                  {ed->lblapply, 2400, 3690, 3885, 330},
                  {ed->Label4, 2640, 4440, 3495, 375}};
    for (const auto &p : places) {
        const QRect want(qRound(p.left * f[0] / 15), qRound(p.top * f[1] / 15), qRound(p.width * f[0] / 15),
                         qRound(p.height * f[1] / 15));
        const QRect got = p.w->geometry();
        QVERIFY2(qAbs(got.left() - want.left()) <= 1 && qAbs(got.top() - want.top()) <= 1
                     && qAbs(got.width() - want.width()) <= 1 && qAbs(got.height() - want.height()) <= 1,
                 qPrintable(p.w->objectName()));
    }
    ed->mnuFileSave->trigger();
    QCOMPARE(decodeUserSettings(Scratch::read(t.inst.prog("TEACHER.VZ")))->ProgramSlot[4].Options, 1);
}

void TestEditor::passwordGuardsTheEditor()
{
    BramGame g;
    g.makeData();
    g.inst.global.TeacherPassword = *scrambleText("OWL", 8);
    g.start();
    int asked = 0;
    g.seams.onModal = [&](QDialog &d) {
        ++asked;
        auto &pass = static_cast<frmPass &>(d);
        pass.Text1->setText("BAT");
        pass.CmdOK_Click();
        return 0;
    };
    g.game().mnuSettings->trigger();
    QCOMPARE(asked, 1);
    QCOMPARE(g.seams.messages.last().text, QString("Wrong password"));
    QVERIFY(qobject_cast<frmBram *>(g.shell->frame()->gameForm())); // still playing
}

QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
