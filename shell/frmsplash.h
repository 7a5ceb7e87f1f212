#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace vz {

class Shell;

// The title screen at program start, and the About box afterwards.
class frmSplash : public QDialog {
    Q_OBJECT

public:
    explicit frmSplash(Shell &shell, QWidget *parent = nullptr);

    void Form_Load();
    void TimerSplash_Timer();
    void CmdOK_Click();

    QTimer TimerSplash;
    QLabel *Label3;
    QPushButton *CmdOK;

private:
    void layOut();

    Shell &m_shell;
    QLabel *m_series;
    QLabel *m_title;
    QLabel *m_credits;
    QWidget *m_art;
};

} // namespace vz
