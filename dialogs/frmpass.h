#pragma once

#include "requests.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QToolButton;

namespace vz {

class Shell;

// Asks for the teacher password.
class frmPass : public QDialog {
    Q_OBJECT

public:
    explicit frmPass(Shell &shell, QWidget *parent = nullptr);

    void Form_Load();
    void CmdOK_Click();
    void CmdAbort_Click();
    PasswordAnswer answer() const { return m_answer; }

    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *Text1;
    QToolButton *CmdOK;
    QToolButton *CmdAbort;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    Shell &m_shell;
    PasswordAnswer m_answer = PasswordAnswer::Wrong;
};

// The stored teacher password, unscrambled and trimmed; empty: none.
QString storedPassword(const Shell &shell);

// Shows the window modally; a wrong password is told.
PasswordAnswer askTeacherPassword(Shell &shell, QWidget *parent);

// The gate of "Alter the settings": true when the teacher may go on.
bool passwordGate(Shell &shell);

} // namespace vz
