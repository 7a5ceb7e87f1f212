#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace vz {

class Shell;

// Warns of a display with too few colours or a missing "Arial" font.
class frmWarning : public QDialog {
    Q_OBJECT

public:
    explicit frmWarning(Shell &shell, QWidget *parent = nullptr);

    void Form_Load();
    void Check3D1_Click();
    void Command1_Click();
    void Command2_Click();

    QLabel *Label1;
    QPushButton *Command1;
    QPushButton *Command2;
    QCheckBox *Check3D1;

private:
    Shell &m_shell;
    bool m_changed = false;
};

} // namespace vz
