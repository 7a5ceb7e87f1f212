/*
 * Sizes and places dialog windows by converting twip designs into pixels. The window grows with
 * the screen, and controls grow by a single factor. The file also provides the tick and cross
 * pictures and the picture-button helpers the dialogs use.
 */
#include "dialoglayout.h"

#include "pictureclip.h"

#include <QAbstractButton>
#include <QToolButton>

#include <cmath>

using namespace Qt::StringLiterals;

namespace vz {

DialogLayout::DialogLayout(ShellSeams &seams, int designW, int designH) : m_seams(seams)
{
    const QSize screen = seams.screenPixels();
    m_screenW = int(std::lround(screen.width() * seams.twipsPerPixelX()));
    m_screenH = int(std::lround(screen.height() * seams.twipsPerPixelY()));
    // Example: a 1920 x 1080 screen at 15 twips per pixel is 28800 x 16200 twips. A 4770 x 3420
    // design then becomes 14310 x 7695, giving ratios of 3.0 and 2.25; the larger, 3.0, becomes
    // m_s.
    m_w = int(std::lround(double(m_screenW) * designW) / 9600);
    m_h = int(std::lround(double(m_screenH) * designH) / 7200);
    m_s = std::max(double(m_w) / designW, double(m_h) / designH);
}

TwipScale DialogLayout::scale(double factor) const
{
    return TwipScale(factor, factor, m_seams.twipsPerPixelX(), m_seams.twipsPerPixelY());
}

int DialogLayout::toPixelsX(double twips) const
{
    return scale(1).x(twips);
}

int DialogLayout::toPixelsY(double twips) const
{
    return scale(1).y(twips);
}

QSize DialogLayout::size() const
{
    return {toPixelsX(m_w), toPixelsY(m_h)};
}

QRect DialogLayout::place(int left, int top, int width, int height) const
{
    return scale(m_s).rect(left, top, width, height);
}

QPoint DialogLayout::centredOnScreen() const
{
    return {toPixelsX((m_screenW - m_w) / 2), toPixelsY((m_screenH - m_h) / 2)};
}

QIcon tickIcon()
{
    PictureClip clip(u":/shell/tick.svg"_s, 1);
    return QIcon(clip.cell(0, QSize(96, 96)));
}

QIcon crossIcon()
{
    PictureClip clip(u":/shell/cross.svg"_s, 1);
    return QIcon(clip.cell(0, QSize(96, 96)));
}

void makePictureButton(QAbstractButton *button, const QIcon &icon)
{
    button->setIcon(icon);
    // The icon is four fifths of the button's smaller side, at least 8 pixels. The button's
    // geometry must therefore be set first: a 60 x 50 button gets a 40-pixel icon.
    const int side = std::max(8, std::min(button->width(), button->height()) * 4 / 5);
    button->setIconSize(QSize(side, side));
}

QToolButton *pictureButton(QWidget *parent, const QString &objectName, const QString &accessibleName)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAccessibleName(accessibleName);
    return button;
}

} // namespace vz
