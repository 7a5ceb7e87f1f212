/*
 * Shows a start-up question when the display has too few colours or the "Arial" font is missing.
 * The constructor builds the label, the check box and the two buttons, then calls Form_Load.
 * Form_Load writes the text for the kind given and sizes and centres the window, so that is done
 * before anyone shows it. Ticking the box writes the matching warning-off flag into the shared
 * global settings at once. Only Yes saves those settings, and No ends the program through the
 * shell.
 */
#include "frmwarning.h"

#include "shell.h"

#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace vz {

frmWarning::frmWarning(Shell &shell, Warning kind, QWidget *parent) : QDialog(parent), m_shell(shell), m_kind(kind)
{
    setObjectName(u"frmWarning"_s);
    setWindowTitle(u"VZ Story Books Software"_s);
    Label1 = new QLabel(this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setWordWrap(true);
    Command1 = new QPushButton(u"Yes - proceed"_s, this);
    Command1->setObjectName(u"Command1"_s);
    Command2 = new QPushButton(u"No - quit"_s, this);
    Command2->setObjectName(u"Command2"_s);
    Check3D1 = new QCheckBox(u"  Omit this warning in future."_s, this);
    Check3D1->setObjectName(u"Check3D1"_s);
    connect(Check3D1, &QCheckBox::clicked, this, &frmWarning::Check3D1_Click);
    connect(Command1, &QPushButton::clicked, this, &frmWarning::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmWarning::Command2_Click);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Check3D1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    layout->addLayout(buttons);
    Form_Load();
}

void frmWarning::Form_Load()
{
    const Common &c = m_shell.common;
    const QString crlf = c.CrLf;
    if (m_kind == Warning::Colour) {
        // Two to the power of ColourBits is the count shown: 8 bits gives 256 and 4 bits gives 16.
        // Rounding keeps a result such as 255.9999 from dropping to 255.
        const long colours = std::lround(std::pow(2.0, c.ColourBits));
        Label1->setText(u"The VZ software includes colour illustrations which are designed for display on a screen "
                        "showing at least 256 colours.  "_s
                        + u"Your present Windows setup allows only"_s + u' ' + QString::number(colours) + u" colours."_s
                        + crlf + crlf
                        + u"You may proceed, but any colour pictures will be of poor quality, and on some systems the "
                          "software may run very slowly."_s
                        + crlf + crlf + u"Do you want to proceed?"_s);
    } else {
        Label1->setText(u"This software needs the \"Arial\" font, normally supplied with Windows.  This font cannot be "
                        "found.  Please install it."_s
                        + crlf + crlf
                        + u"Without it, the software will try to use an alternative font, but the results are not "
                          "guaranteed."_s
                        + crlf + crlf + u"Do you wish to proceed?"_s);
    }
    Command2->setText(u"No - quit"_s);
    const QSize screen = m_shell.seams.screenPixels();
    // The width is 520 pixels, or the screen width less 40 on a narrower screen, so a 500-pixel
    // screen gives 460. The height is what the layout asks for.
    resize(std::min(520, screen.width() - 40), sizeHint().height());
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
}

void frmWarning::Check3D1_Click()
{
    // Any click counts as a change, even one that leaves the box as it began, so Yes then saves.
    m_changed = true;
    // A ticked box is stored as -1 and a clear one as 0.
    const int16_t value = Check3D1->isChecked() ? -1 : 0;
    GlobalSettings &g = m_shell.common.GlobalSettings;
    if (m_kind == Warning::Font)
        g.FontWarningOff = value;
    else
        g.ColourWarningOff = value;
}

void frmWarning::Command1_Click()
{
    // Settings are written only on Yes and only after a click. A tick followed by No is lost.
    if (m_changed)
        m_shell.common.SaveGlobalSettings(0);
    accept();
}

void frmWarning::Command2_Click()
{
    // Ends the program at once, without the frame's closing work.
    m_shell.quitNow();
}

} // namespace vz
