/*
 * Provides the settings editor that takes the game form's place. It edits the start-up story,
 * whether other stories may be loaded and, when speaks() is true, how words are spoken. The
 * constructor builds the widgets and menus and lists the offered stories. Form_Load, called after
 * the form is shown, decides by UserMode whose settings are edited and loads them into Common's
 * current settings, then copies them into the controls. Edits set SettingsChanged through
 * changed(), except while SettingsLoading is -1. Saving copies the controls into this program's
 * slot and writes that slot to the owner's file. OK and Cancel reload the settings that should be
 * in force and bring the game form back.
 */
#include "frmsettings.h"

#include "catalogue.h"
#include "files.h"
#include "frmpass.h"
#include "frmusername.h"
#include "paths.h"
#include "shell.h"
#include "storyform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace vz {

frmSettings::frmSettings(Shell &shell, const QStringList &storyFiles) : GameForm(shell)
{
    using namespace Palette16;
    // When speaks() is false, the three optspeak buttons are never created and stay null. Every
    // later use is guarded by speaks() or the bram flag.
    const bool bram = speaks();
    setObjectName(bram ? u"frmBramSet"_s : u"frmTulaSet"_s);
    setWindowTitle(u"Settings"_s);
    const QColor lightYellow(255, 255, 128);
    cmdSave = new QPushButton(u"OK"_s, this);
    cmdSave->setObjectName(u"cmdSave"_s);
    cmdCancel = new QPushButton(u"Cancel"_s, this);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    const auto label = [&](const QString &name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        l->setWordWrap(true);
        return l;
    };
    Label1 = label(u"Label1"_s, u"Click here to save these settings."_s);
    Label2 = label(u"Label2"_s, u"Click here to cancel any changes you have made."_s);
    Label6 = label(
        u"Label6"_s,
        bram ? u"These exercises can be used with any of the sixteen Green Level Story Books. You may choose "
               "which story is loaded when the software starts, and also whether or not the user can load "
               "other stories from the Green Level.  Choose whether the computer speaks every correct word, "
               "or just the final word, or does not speak at all."_s
             : u"These exercises can be used with any of the sixteen Green Level Story Books.  You may choose "
               "which story is loaded when the software starts, and also whether or not the user can load "
               "other stories from the Green Level."_s);
    Shape1 = new FilledShape(white, black, this);
    Shape1->setObjectName(u"Shape1"_s);
    Shape2 = new FilledShape(lightYellow, lightYellow, this);
    Shape2->setObjectName(u"Shape2"_s);
    lblOwner = label(u"lblOwner"_s, QString());
    lblapply = label(u"lblapply"_s, QString());
    for (QLabel *l : {lblOwner, lblapply})
        setColours(l, black, lightYellow);
    Label4 = label(u"Label4"_s, u"Story loaded when software starts:"_s);
    combo_file = new QComboBox(this);
    combo_file->setObjectName(u"combo_file"_s);
    Check3D1 = new QCheckBox(u"User can load other stories"_s, this);
    Check3D1->setObjectName(u"Check3D1"_s);
    if (bram) {
        const QStringList captions{u"Speak ALL correct words"_s, u"Speak FINAL word only"_s, u"NO speaking of words"_s};
        for (int i = 0; i < 3; ++i) {
            optspeak[size_t(i)] = new QRadioButton(captions[i], this);
            optspeak[size_t(i)]->setObjectName(u"optspeak(%1)"_s.arg(i));
            // Choosing a speaking mode marks the settings as changed.
            connect(optspeak[size_t(i)], &QRadioButton::clicked, this, &frmSettings::changed);
        }
    }
    // The white box goes to the bottom of the stack, and the yellow band lies beneath the owner
    // and apply lines, so both text lines stay visible on the band.
    Shape1->lower();
    Shape2->stackUnder(lblOwner);
    connect(cmdSave, &QPushButton::clicked, this, &frmSettings::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSettings::cmdCancel_Click);
    connect(Check3D1, &QCheckBox::clicked, this, &frmSettings::changed);
    // QComboBox emits activated only for a choice the user makes, so fillControls' setCurrentIndex
    // does not mark the settings as changed.
    connect(combo_file, &QComboBox::activated, this, &frmSettings::changed);

    m_file = new QMenu(u"&File"_s, this);
    m_file->setObjectName(u"mnuFile"_s);
    mnuFileOpen = m_file->addAction(u"&Open"_s, this, &frmSettings::mnuFileOpen_Click);
    mnuFileOpen->setObjectName(u"mnuFileOpen"_s);
    mnuFileSave = m_file->addAction(u"&Save"_s, this, &frmSettings::mnuFileSave_Click);
    mnuFileSave->setObjectName(u"mnuFileSave"_s);
    mnuFileSaveAs = m_file->addAction(u"Save &As..."_s, this, &frmSettings::mnuFileSaveAs_Click);
    mnuFileSaveAs->setObjectName(u"mnuFileSaveAs"_s);
    m_file->addSeparator()->setObjectName(u"mnuBlank"_s);
    // Exit closes the whole frame window, not just the editor.
    mnuExit = m_file->addAction(u"E&xit"_s, this, [this] {
        if (m_shell.frame())
            m_shell.frame()->close();
    });
    mnuExit->setObjectName(u"mnuExit"_s);
    m_help = new QMenu(u"&Help"_s, this);
    m_help->setObjectName(u"mnuHelp"_s);
    m_help->addAction(u"&Contents"_s, this, [this] { m_shell.helpIndex(); })->setObjectName(u"mnuHelpContents"_s);
    m_help->addAction(u"&Search for Help on..."_s, this, [this] { m_shell.helpSearch(); })
        ->setObjectName(u"mnuHelpSearch"_s);
    m_help->addSeparator()->setObjectName(u"mnuBlank2"_s);
    m_help->addAction(u"&About VZ Story Books ..."_s, this, [this] { m_shell.showAboutBox(); })
        ->setObjectName(u"mnuHelpAbout"_s);

    // The stories offered: files of the data folder whose title is a green one.
    for (const QString &f : storyFiles) {
        const QString title = lookupStory(f).title;
        const int number = storyNumber(title);
        if (!title.isEmpty() && GreenStories.contains(number)) {
            StoryFiles << f;
            combo_file->addItem(title);
        }
    }
}

QList<QMenu *> frmSettings::menus() const
{
    return {m_file, m_help};
}

bool frmSettings::speaks() const
{
    // The speaking controls belong only to the program whose slot is BramSlot.
    return m_shell.common.traits().slot == UserSettings::BramSlot;
}

QString frmSettings::settingsFileOf(const QString &user) const
{
    // Each user's settings file is the user's stem with ".VZ" appended, and loading and saving
    // both use this name.
    return m_shell.common.NameToStem(user) + u".VZ"_s;
}

void frmSettings::Form_Load()
{
    Common &c = m_shell.common;
    // A session with nobody signed in ("Unknown") edits the teacher's settings.
    EditedUser = c.UserName() == u"Unknown" ? u"Teacher"_s : c.UserName();
    // While this is -1, changed() ignores the signals that loading and filling the controls can
    // raise.
    SettingsLoading = -1;
    SettingsChanged = 0;
    layOut();
    // In modes 0 to 2, everyone shares the teacher's file, so Open and Save As are disabled. Mode
    // 3 edits each user's own file and offers to create a missing one. Any other mode loads
    // nothing and leaves both labels empty.
    if (c.GlobalSettings.UserMode >= 0 && c.GlobalSettings.UserMode <= 2) {
        lblOwner->setText(u"Settings for Teacher"_s);
        lblapply->setText(u"These settings apply to everyone."_s);
        mnuFileOpen->setEnabled(false);
        mnuFileSaveAs->setEnabled(false);
        loadSettingsOf(u"Teacher"_s, false);
    } else if (c.GlobalSettings.UserMode == 3) {
        lblOwner->setText(u"Settings for "_s + EditedUser);
        lblapply->setText(u"Individual settings are being used."_s);
        loadSettingsOf(EditedUser, true);
    }
    fillControls();
    // From here on, edits count as changes.
    SettingsLoading = 0;
}

void frmSettings::layOut()
{
    const bool bram = speaks();
    const auto place = [this](QWidget *w, double left, double top, double width, double height) {
        placeTwips(w, left, top, width, height);
    };
    const auto font = [this](double points, bool bold) { return arial(points, bold); };
    place(cmdSave, 1320, 240, 1095, 495);
    place(cmdCancel, 1320, 840, 1095, 495);
    place(Label1, 2880, 360, 3855, 375);
    place(Label2, 2880, 960, 5415, 375);
    for (QWidget *w :
         std::initializer_list<QWidget *>{cmdSave, cmdCancel, Label1, Label2, Label4, combo_file, Check3D1})
        w->setFont(font(9.9, true));
    Label6->setFont(font(9.9, false));
    lblOwner->setFont(font(12, true));
    lblapply->setFont(font(12, true));
    // Sentences has no speaking buttons: its per-user part is narrower.
    const int left = bram ? 1320 : 2280, width = bram ? 6855 : 4095;
    place(Label6, 1320, 1680, 6855, bram ? 1335 : 1095);
    place(Shape1, left, 3240, width, 2775);
    place(Shape2, left, 3240, width, 855);
    // The lines have widths of their own, not the band's less its margins.
    const int lineWidth = bram ? 6615 : 3885;
    place(lblOwner, left + 120, 3315, lineWidth, 330);
    place(lblapply, left + 120, 3690, lineWidth, 330);
    place(Label4, left + (bram ? 240 : 360), 4440, 3495, 375);
    // The height of 0 is replaced on the next line by the combo's own size hint, so the combo
    // keeps its natural height.
    place(combo_file, left + (bram ? 240 : 360), 4920, 3135, 0);
    combo_file->resize(combo_file->width(), combo_file->sizeHint().height());
    place(Check3D1, left + (bram ? 240 : 360), 5520, 3255, 255);
    // The check box is never shorter than its size hint, even when the placed height of 255 is
    // smaller.
    Check3D1->resize(Check3D1->width(), std::max(Check3D1->height(), Check3D1->sizeHint().height()));
    for (int i = 0; i < 3 && bram; ++i) {
        place(optspeak[size_t(i)], 5040, 4440 + 480 * i, 2895, 375);
        optspeak[size_t(i)]->setFont(font(9.9, true));
    }
}

void frmSettings::relayout()
{
    layOut();
}

void frmSettings::fillControls()
{
    // Only this program's slot in the current settings is shown and edited.
    const ProgramSlot &slot = m_shell.common.CurrentSettings().ProgramSlot[size_t(m_shell.common.traits().slot)];
    // The stored story is matched case-blind by file name. For example, a Story of " ab " becomes
    // "AB.DAT" and matches "ab.dat". The last match wins, and with no match row 0 is chosen.
    const QString wanted = (slot.Story.trimmed() + u".DAT"_s).toUpper();
    int entry = 0;
    for (int r = 0; r < StoryFiles.size(); ++r)
        if (StoryFiles[r].toUpper() == wanted)
            entry = r;
    // -1 leaves the combo blank when no story is offered.
    combo_file->setCurrentIndex(StoryFiles.isEmpty() ? -1 : entry);
    // Bit 1 of Options forbids loading other stories, so the box shows it inverted. The value of
    // bits 2 and 4 picks the speaking mode: 0 means all words, 2 the final word, 4 none. For
    // example, Options 5 gives an unchecked box and "NO speaking".
    Check3D1->setChecked((slot.Options & 1) == 0);
    if (speaks()) {
        switch (slot.Options & 6) {
        case 0: optspeak[0]->setChecked(true); break;
        case 2: optspeak[1]->setChecked(true); break;
        case 4: optspeak[2]->setChecked(true); break;
        default: break; // both bits: no button changes
        }
    }
}

void frmSettings::readControls()
{
    Common &c = m_shell.common;
    // The edits go into a copy of the slot, which setSlot stores at the end.
    ProgramSlot slot = c.slot();
    // With no story to offer, the stored story stays as it is.
    const int entry = combo_file->currentIndex();
    if (entry >= 0 && entry < StoryFiles.size()) {
        // Dropping the last four characters removes the extension that fillControls adds back as
        // ".DAT" when matching.
        const QString stem = StoryFiles[entry].chopped(4);
        slot.Story = stem;
        c.setStory(stem);
    }
    // Options is rebuilt from zero, so only bits 1, 2 and 4 survive. For example, an unchecked box
    // with "FINAL word only" gives 1 + 2 = 3.
    int32_t options = 0;
    if (!Check3D1->isChecked())
        options += 1;
    if (speaks()) {
        if (optspeak[1]->isChecked())
            options += 2;
        if (optspeak[2]->isChecked())
            options += 4;
    }
    slot.Options = options;
    c.setSlot(slot);
}

void frmSettings::changed()
{
    // -1 marks unsaved edits, and Open uses it to decide whether to warn.
    if (SettingsLoading != -1)
        SettingsChanged = -1;
}

bool frmSettings::loadSettingsOf(const QString &user, bool offerToMake)
{
    Common &c = m_shell.common;
    const QString file = settingsFileOf(user);
    // Creation is offered only for a file that is missing, whose name is a plain file name, and
    // that is not a reserved name.
    if (offerToMake && !fileExists(c.programFile(file)) && isPlainFileName(file) && !isReservedSettingsName(file)) {
        // A child without settings yet: the teacher's work so far must not be
        // lost to a fatal error; the child can start from the teacher's.
        const MessageAnswer make = m_shell.seams.message(
            MessageIcon::Warning, u"No settings yet"_s,
            u"There are no settings for "_s + user + u" yet."_s + c.CrLf + c.CrLf
                + u"Do you want to make them now, as a copy of the teacher's settings?"_s,
            MessageButtons::YesNo);
        if (make != MessageAnswer::Yes)
            return false;
        // The teacher's settings are copied into the new file. If either the load or the save
        // fails, the method returns false and the current settings are left untouched.
        const std::optional<UserSettings> teacher = c.LoadUserSettings(u"TEACHER.VZ"_s);
        if (!teacher || !c.SaveUserSettings(file, *teacher, 1))
            return false;
    }
    const std::optional<UserSettings> settings = c.LoadUserSettings(file);
    if (!settings)
        return false;
    // The current settings are replaced only after a successful load.
    c.useSettings(*settings);
    return true;
}

bool frmSettings::saveTo(const QString &user)
{
    Common &c = m_shell.common;
    const QString file = settingsFileOf(user);
    if (!isPlainFileName(file) || isReservedSettingsName(file)) {
        m_shell.seams.message(MessageIcon::Warning, c.traits().title,
                              u"Settings cannot be saved for "_s + user + u":"_s + c.CrLf
                                  + u"that name does not make a settings file in the program folder."_s,
                              MessageButtons::Ok);
        return false;
    }
    // The busy pointer lasts until the save returns, because it is released when it goes out of
    // scope.
    BusyPointer busy(m_shell.seams);
    // Only this program's slot is ours: the rest of the record stays as the
    // file holds it (another program, or another child, may own it).
    return c.SaveProgramSlot(file, 1);
}

QString frmSettings::pickUser(const QString &prompt)
{
    Common &c = m_shell.common;
    // Choosing a row in the picker sets the signed-in name, so the name is put back and only the
    // returned choice is used.
    const QString signedIn = c.UserName();
    const QString chosen = chooseUserWindow(m_shell, prompt);
    c.setUserName(signedIn);
    return chosen;
}

void frmSettings::mnuFileOpen_Click()
{
    Common &c = m_shell.common;
    if (SettingsChanged == -1) {
        const MessageAnswer sure = m_shell.seams.message(
            MessageIcon::Warning, u"Changes not saved"_s,
            u"These settings have been altered but not saved."_s + c.CrLf + c.CrLf
                + u"Are you sure want to open other settings, without saving these first?"_s,
            MessageButtons::YesNo);
        if (sure != MessageAnswer::Yes)
            return;
    }
    // This is cleared once the user goes ahead, so if the pick is then cancelled, the form counts
    // as unchanged.
    SettingsChanged = 0;
    const QString chosen = pickUser(u"Open settings for..."_s);
    if (chosen.isEmpty())
        return;
    // Loading and refilling the controls happen under the loading guard. If the load fails,
    // EditedUser and the controls stay as they were.
    SettingsLoading = -1;
    if (loadSettingsOf(chosen, true)) {
        EditedUser = chosen;
        lblOwner->setText(u"Settings for "_s + EditedUser);
        fillControls();
    }
    SettingsLoading = 0;
}

void frmSettings::mnuFileSave_Click()
{
    // The controls are copied to the slot first, then saved for the owner the user mode chooses.
    // In any other mode nothing is written, but the changed flag is still cleared.
    readControls();
    const int mode = m_shell.common.GlobalSettings.UserMode;
    if (mode == 3)
        saveTo(EditedUser);
    else if (mode >= 0 && mode <= 2)
        saveTo(u"Teacher"_s);
    SettingsChanged = 0;
}

void frmSettings::mnuFileSaveAs_Click()
{
    const QString chosen = pickUser(u"Save as settings for..."_s);
    if (chosen.isEmpty())
        return;
    readControls();
    // If the save fails, EditedUser, the label and the changed flag are left as they were.
    if (!saveTo(chosen))
        return;
    EditedUser = chosen;
    lblOwner->setText(u"Settings for "_s + EditedUser);
    SettingsChanged = 0;
}

void frmSettings::backToGame()
{
    // The settings the session should run with are reloaded: the signed-in user's own file in mode
    // 3, otherwise the teacher's. This way settings opened for another child do not stay in force.
    // If that load fails, the editor stays open.
    Common &c = m_shell.common;
    {
        BusyPointer busy(m_shell.seams);
        const bool own = c.GlobalSettings.UserMode == 3 && c.UserName() != u"Unknown";
        const std::optional<UserSettings> settings = c.LoadUserSettings(own ? settingsFileOf(c.UserName())
                                                                            : u"TEACHER.VZ"_s);
        if (!settings)
            return;
        c.useSettings(*settings);
    }
    if (FrameWindow *frame = m_shell.frame())
        frame->loadGameForm();
}

void frmSettings::cmdSave_Click()
{
    mnuFileSave_Click();
    // Saves first, then returns to the game with the reloaded settings.
    backToGame();
}

void frmSettings::cmdCancel_Click()
{
    backToGame();
}

void frmSettings::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves the editor exactly as the Cancel button does.
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    GameForm::keyPressEvent(event);
}

void openSettingsEditor(Shell &shell)
{
    // The password is checked before anything is built. The offered story files come from the
    // current game form when it is a StoryForm, otherwise the list is empty.
    if (!passwordGate(shell))
        return;
    FrameWindow *frame = shell.frame();
    if (!frame)
        return;
    const auto *game = qobject_cast<StoryForm *>(frame->gameForm());
    auto *editor = new frmSettings(shell, game ? game->filebox : QStringList());
    frame->showChildForm(editor);
    // Form_Load runs only after showChildForm has put the editor in place.
    editor->Form_Load();
}

} // namespace vz
