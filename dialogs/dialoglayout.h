#pragma once

#include "scaling.h"
#include "shellseams.h"

#include <QIcon>
#include <QRect>
#include <QSize>

class QAbstractButton;
class QToolButton;
class QWidget;

namespace vz {

// The dialogs are designed on a 9600 x 7200 twip screen and grow with the
// screen: a window of designW x designH twips scaled by the screen's size.
class DialogLayout {
public:
    DialogLayout(ShellSeams &seams, int designW, int designH);

    QSize size() const; // pixels
    double scale() const { return m_s; }
    // A control of the design, at the window's scale, in pixels.
    QRect place(int left, int top, int width, int height) const;
    double points(double designPoints) const { return designPoints * m_s; }
    QPoint centredOnScreen() const;
    int screenTwipsW() const { return m_screenW; }
    int screenTwipsH() const { return m_screenH; }
    int toPixelsX(double twips) const;
    int toPixelsY(double twips) const;

private:
    TwipScale scale(double factor) const;

    ShellSeams &m_seams;
    int m_screenW, m_screenH; // twips
    int m_w, m_h;             // twips
    double m_s;
};

// The tick and cross pictures shared by the dialogs.
QIcon tickIcon();
QIcon crossIcon();
void makePictureButton(QAbstractButton *button, const QIcon &icon);
// A picture button named for the code and, for screen readers, by what it does.
QToolButton *pictureButton(QWidget *parent, const QString &objectName, const QString &accessibleName);

} // namespace vz
