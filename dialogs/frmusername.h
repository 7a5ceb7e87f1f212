#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QToolButton;

namespace vz {

class Shell;

// Asks who is using the program. In start-up use (the sign-in prompt) F3 or
// ESC leave the program and "Teacher" needs the password; in the settings
// editor's use neither, and an empty list can be left with the cross.
class frmUserName : public QDialog {
    Q_OBJECT

public:
    explicit frmUserName(Shell &shell, QWidget *parent = nullptr);

    void Form_Load();
    void CmdOK_Click();

    bool startUpUse() const { return m_startUp; }
    bool chosen() const { return m_chosen; }

    QLabel *Label1;
    QListWidget *listnames;
    QToolButton *CmdOK;
    QLabel *Label2;
    QToolButton *cmdCancel; // editor use with nobody on the list

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    // F3, ESC and ENTER, whichever control has the focus; true when taken.
    bool handleKey(int key);
    void endStartUp();

    Shell &m_shell;
    bool m_startUp = false;
    bool m_chosen = false;
};

// The sign-in prompt of the frame's start-up.
QString signInPrompt(const Shell &shell);

// The frame's sign-in: shows the window with the sign-in prompt.
void signInWindow(Shell &shell);

// The editor's use: the chosen name, or nothing when the window was left
// without one.
QString chooseUserWindow(Shell &shell, const QString &prompt);

} // namespace vz
