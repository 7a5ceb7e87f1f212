#pragma once

#include "controls.h"
#include "gameform.h"

#include <QStringList>
#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
class QPushButton;
class QRadioButton;

namespace vz {

struct UserSettings;

// The teacher's settings editor (frmBramSet in Blendwise, frmTulaSet in
// Sentences): the start-up story, whether other stories may be loaded and,
// in Blendwise, which words are spoken; for everyone or for one child.
class frmSettings : public GameForm {
    Q_OBJECT

public:
    frmSettings(Shell &shell, const QStringList &storyFiles);

    void Form_Load() override;
    QList<QMenu *> menus() const override;

    void mnuFileOpen_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void cmdSave_Click();
    void cmdCancel_Click();

    bool speaks() const; // Blendwise has the speaking buttons
    QString settingsFileOf(const QString &user) const;

    QString EditedUser;
    int16_t SettingsChanged = 0;
    int16_t SettingsLoading = 0;
    QStringList StoryFiles;

    QPushButton *cmdSave;
    QPushButton *cmdCancel;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label6;
    FilledShape *Shape1;
    FilledShape *Shape2;
    QLabel *lblOwner;
    QLabel *lblapply;
    QLabel *Label4;
    QComboBox *combo_file;
    QCheckBox *Check3D1;
    std::array<QRadioButton *, 3> optspeak{};

    QAction *mnuFileOpen;
    QAction *mnuFileSave;
    QAction *mnuFileSaveAs;
    QAction *mnuExit;

protected:
    void relayout() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void layOut();
    void fillControls();
    void readControls();
    void changed();
    // Loads a user's file into CurrentSettings; false when it is not there
    // and the teacher chose not to make it.
    bool loadSettingsOf(const QString &user, bool offerToMake);
    bool saveTo(const QString &user);
    void backToGame();
    QString pickUser(const QString &prompt);

    QMenu *m_file;
    QMenu *m_help;
};

// The game window's "Alter the settings": the password gate, then the
// editor in the game window's place.
void openSettingsEditor(Shell &shell);

} // namespace vz
