#include "controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <functional>

namespace vz {

namespace {

// A widget's picture for one look, drawn at the screen's pixel ratio on the
// given ground (transparent when invalid). Widgets keep it and copy it at
// every paint until their look changes.
QPixmap drawnPicture(QSize size, qreal pixelRatio, const QColor &ground, const std::function<void(QPainter &)> &draw)
{
    QPixmap picture(size * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(ground.isValid() ? ground : QColor(Qt::transparent));
    QPainter painter(&picture);
    draw(painter);
    painter.end();
    return picture;
}

} // namespace

bool PageLabel::drawsPlainText() const
{
    // What QLabel draws with one call of its style; anything else it draws.
    const bool plain = textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()));
    return plain && !text().isEmpty() && !wordWrap() && pixmap().isNull() && !movie() && frameShape() == QFrame::NoFrame
           && margin() == 0 && indent() <= 0 && !buddy()
           && !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable));
}

PageLabel::Look PageLabel::look() const
{
    QStyleOption option;
    option.initFrom(this);
    Look look;
    look.text = text();
    look.font = font();
    look.size = size();
    look.colour = option.palette.color(foregroundRole());
    // Words drawn on the label's own solid background keep the edges that
    // drawing straight onto the window gives them.
    const QBrush back = option.palette.brush(backgroundRole());
    if (autoFillBackground() && back.style() == Qt::SolidPattern && back.isOpaque())
        look.background = back.color();
    look.flags = int(QStyle::visualAlignment(layoutDirection(), alignment()))
                 | (text().isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    look.enabled = isEnabled();
    look.pixelRatio = devicePixelRatioF();
    return look;
}

void PageLabel::paintEvent(QPaintEvent *event)
{
    if (!drawsPlainText()) {
        QLabel::paintEvent(event);
        return;
    }
    const Look now = look();
    if (!(now == m_look) || m_words.isNull()) {
        m_words = drawnPicture(now.size, now.pixelRatio, now.background, [&](QPainter &painter) {
            painter.setFont(now.font);
            QStyleOption option;
            option.initFrom(this);
            style()->drawItemText(&painter, QRect(QPoint(), now.size), now.flags, option.palette, now.enabled, now.text,
                                  foregroundRole());
        });
        m_look = now;
    }
    QPainter(this).drawPixmap(0, 0, m_words);
}

void PageButton::paintEvent(QPaintEvent *)
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const Look now{size(),
                   int(option.state),
                   int(option.features),
                   option.text,
                   option.icon.cacheKey(),
                   option.iconSize,
                   int(option.toolButtonStyle),
                   font(),
                   qint64(palette().cacheKey()),
                   devicePixelRatioF()};
    if (!(now == m_look) || m_drawn.isNull()) {
        m_drawn = drawnPicture(now.size, now.pixelRatio, {}, [&](QPainter &painter) {
            painter.setFont(now.font);
            style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);
        });
        m_look = now;
    }
    QPainter(this).drawPixmap(0, 0, m_drawn);
}

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        Q_EMIT clicked();
}

LineControl::LineControl(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void LineControl::setLine(QPoint from, QPoint to, int width)
{
    m_from = from;
    m_to = to;
    m_width = std::max(1, width);
    const int pad = m_width;
    setGeometry(QRect(from, to).normalized().adjusted(-pad, -pad, pad, pad));
    update();
}

void LineControl::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

void LineControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_width == 1 && (m_from.x() == m_to.x() || m_from.y() == m_to.y())) {
        // A thin level or upright line is a row or column of pixels: filled,
        // not stroked, it costs almost nothing to paint.
        p.fillRect(QRect(m_from - pos(), m_to - pos()).normalized(), m_colour);
        return;
    }
    // Antialiased with round ends, it costs many times its copy: drawn once
    // for each look and copied at every later paint.
    const Look now{size(), m_from - pos(), m_to - pos(), m_width, m_colour.rgba(), devicePixelRatioF()};
    if (!(now == m_look) || m_drawn.isNull()) {
        m_drawn = drawnPicture(now.size, now.pixelRatio, {}, [&](QPainter &painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(m_colour, m_width, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(now.from, now.to);
        });
        m_look = now;
    }
    p.drawPixmap(0, 0, m_drawn);
}

FilledShape::FilledShape(const QColor &fill, const QColor &border, QWidget *parent)
    : QWidget(parent), m_fill(fill), m_border(border)
{
    // It paints every pixel of its own: what lies below need not be painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FilledShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The border as four filled strips: the same pixels as a drawn outline.
    const QRect r = rect();
    p.fillRect(r.adjusted(1, 1, -1, -1), m_fill);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), m_border);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), m_border);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), m_border);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), m_border);
}

void setColours(QWidget *widget, const QColor &text, const QColor &background)
{
    // Pages set the same colours again and again; a new palette would make
    // the widget and its children look themselves over each time.
    QPalette pal = widget->palette();
    if (widget->autoFillBackground() && pal.isBrushSet(QPalette::Active, QPalette::WindowText)
        && pal.isBrushSet(QPalette::Active, QPalette::Window) && textColour(widget) == text
        && backgroundColour(widget) == background)
        return;
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Window, background);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

QColor textColour(const QWidget *widget)
{
    return widget->palette().color(QPalette::WindowText);
}

QColor backgroundColour(const QWidget *widget)
{
    return widget->palette().color(QPalette::Window);
}

} // namespace vz
