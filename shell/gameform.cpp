/*
 * Base of the game windows. It turns design twips into pixels through the shared scale factors,
 * places controls and sizes fonts by them, and gives the margin buttons their pictures. A new
 * TwipScale is built from the factors on each call, so no size is cached here. After the first
 * activation, each resize first holds the frame to the shape frameShapeRule accepts. It then sets
 * the scale factors from this window's size and calls the derived relayout.
 */
#include "gameform.h"

#include "framewindow.h"
#include "scaling.h"
#include "shell.h"

#include <QResizeEvent>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace vz {

GameForm::GameForm(Shell &shell, QWidget *parent) : QWidget(parent), m_shell(shell)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void GameForm::Form_Load()
{
    m_shell.common.setSessionActivity(u"Yes"_s);
}

TwipScale GameForm::scale() const
{
    return TwipScale(m_shell.common.ScaleFactors(), m_shell.seams.twipsPerPixelX(), m_shell.seams.twipsPerPixelY());
}

int GameForm::x(double twips) const
{
    return scale().x(twips);
}

int GameForm::y(double twips) const
{
    return scale().y(twips);
}

void GameForm::placeTwips(QWidget *w, double left, double top, double width, double height)
{
    w->setGeometry(scale().rect(left, top, width, height));
}

void GameForm::placeTwips(QWidget *w, const TwipRect &r)
{
    w->setGeometry(scale().rect(r));
}

QFont GameForm::arial(double points, bool bold) const
{
    QFont f(u"Arial"_s);
    // Factor 2 is the picture factor: 10 points at 0.5 gives 5. The floor of 1 point keeps a tiny
    // window's font valid.
    f.setPointSizeF(std::max(1.0, points * m_shell.common.ScaleFactors()[2]));
    f.setBold(bold);
    return f;
}

void GameForm::setButtonPictures(QToolButton *next, QToolButton *start, QToolButton *book)
{
    const bool large = useLargeButtons(m_shell.common.ScaleFactors()[2]);
    const PictureClip &clip = large ? PicClipBig : PicClipSmall;
    const struct {
        QToolButton *button;
        int cell;
        QString caption;
    } buttons[] = {{next, 1, u"&Next"_s}, {book, 4, u"&Book"_s}, {start, 2, u"&Start"_s}};
    for (const auto &b : buttons) {
        if (!b.button)
            continue;
        // The icon side is four fifths of the button's shorter side, and at least 8: a 40×30
        // button gets 24.
        const int side = std::max(8, std::min(b.button->width(), b.button->height()) * 4 / 5);
        const Qt::ToolButtonStyle style = large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly;
        // Most page turns and small resizes leave the buttons as they are.
        if (!b.button->icon().isNull() && b.button->iconSize() == QSize(side, side)
            && b.button->toolButtonStyle() == style && b.button->text() == (large ? b.caption : QString()))
            continue;
        b.button->setIcon(QIcon(clip.cell(b.cell, QSize(side, side))));
        b.button->setIconSize(QSize(side, side));
        b.button->setText(large ? b.caption : QString());
        b.button->setToolButtonStyle(style);
    }
}

void GameForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Common &c = m_shell.common;
    // Until FirstActivate becomes -1, resizes leave the scale factors and the layout alone.
    if (c.FirstActivate != -1)
        return;
    FrameWindow *frame = m_shell.frame();
    // A maximized or minimized frame takes its size from the window system, so its shape is not
    // forced.
    if (frame && !(frame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) {
        const QRect outer = frame->frameGeometry();
        const FrameShape shape = frameShapeRule(int16_t(outer.width()), int16_t(outer.height()));
        if (!shape.accepted) {
            // One move; the resize it causes lays the window out.
            const QSize decoration = outer.size() - frame->size();
            // The rule gives an outer size. Subtracting the decoration turns it into client
            // geometry at the same top-left. The resize this causes comes back here, so nothing is
            // laid out at the rejected size.
            frame->setGeometry(QRect(frame->geometry().topLeft(), QSize(shape.width, shape.height) - decoration));
            return;
        }
    }
    // Pixels times twips per pixel give the window in twips: 640 pixels at 15 twips per pixel is
    // 9600.
    c.setScaleFactors(ScaleFactorsFor(float(width() * m_shell.seams.twipsPerPixelX()),
                                      float(height() * m_shell.seams.twipsPerPixelY())));
    // This runs after the factors are set, because relayout places controls through scale().
    relayout();
}

void EmptyGameForm::Form_Load()
{
    setObjectName(u"frmEmpty"_s);
    GameForm::Form_Load();
}

} // namespace vz
