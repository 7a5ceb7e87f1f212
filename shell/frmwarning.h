#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace vz {

class Shell;

// What the warning window warns of.
enum class Warning {
    Colour, // a display with fewer than 256 colours
    Font,   // no "Arial" font
};

// Warns of a display with too few colours or a missing "Arial" font.
class frmWarning : public QDialog {
    Q_OBJECT

public:
    frmWarning(Shell &shell, Warning kind, QWidget *parent = nullptr);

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
    Warning m_kind;
    bool m_changed = false;
};

} // namespace vz
