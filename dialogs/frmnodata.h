#pragma once

#include "requests.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vz {

class Shell;

// Tells the user that data files are missing (the CD taken out, a network
// drive gone) and lets them put it back or name another data folder.
class frmNoData : public QDialog {
    Q_OBJECT

public:
    frmNoData(Shell &shell, const NoDataRequest &request, QWidget *parent = nullptr);

    void Form_Load();
    void cmdAgain_Click();
    void cmdQuit_Click();
    void cmdDetails_Click();

    QLabel *lblInstr;
    QLineEdit *Text1;
    QPushButton *cmdAgain;
    QPushButton *cmdQuit;
    QPushButton *cmdDetails;

    static constexpr char OpenSignal[] = "GN_LD_DTNQX";

    NoDataAnswer answer() const { return m_answer; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override; // ESC acts as Try again

private:
    void signalClosed();

    Shell &m_shell;
    NoDataRequest m_request;
    NoDataAnswer m_answer = NoDataAnswer::TryAgain;
};

// Shows the window modally for a request and gives the user's answer.
NoDataAnswer showNoDataWindow(Shell &shell, const NoDataRequest &request);

// Connects the dialog windows to a program's shell.
void installDialogs(Shell &shell);

} // namespace vz
