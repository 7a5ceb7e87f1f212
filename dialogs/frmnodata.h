#pragma once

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
    explicit frmNoData(Shell &shell, QWidget *parent = nullptr);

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

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override; // ESC acts as Try again

private:
    enum class Prompt { Green, Success, MissingFile };
    void signalClosed();

    Shell &m_shell;
    Prompt m_prompt = Prompt::MissingFile;
    QString m_request;
};

// Shows the window modally for the request in MessageChannel.
void showNoDataWindow(Shell &shell);

// Connects the dialog windows to a program's shell.
void installDialogs(Shell &shell);

} // namespace vz
