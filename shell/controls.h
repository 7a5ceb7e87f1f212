#pragma once

#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>

namespace vz {

// A label of a game page. Its words are drawn as QLabel draws them, once for
// each text, font, size and colour, and copied at every later paint: words a
// hundred pixels high are filled as outlines, which cost a page turn several
// frames when every label was drawn afresh.
class PageLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Look {
        QString text;
        QFont font;
        QSize size;
        QColor colour, background;
        int flags = 0;
        bool enabled = true;
        qreal pixelRatio = 1;
        bool operator==(const Look &) const = default;
    };
    bool drawsPlainText() const;
    Look look() const;

    Look m_look;
    QPixmap m_words;
};

// A button of a page's margin, drawn by the style once for each look (size,
// picture, caption, state) and copied at every later paint, for the reason
// PageLabel gives.
class PageButton : public QToolButton {
    Q_OBJECT

public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Look {
        QSize size;
        int state = 0;
        int features = 0;
        QString text;
        qint64 icon = 0;
        QSize iconSize;
        int buttonStyle = 0;
        QFont font;
        qint64 palette = 0;
        qreal pixelRatio = 1;
        bool operator==(const Look &) const = default;
    };

    Look m_look;
    QPixmap m_drawn;
};

// A label that reports clicks, as the game's labels take them.
class ClickLabel : public PageLabel {
    Q_OBJECT

public:
    using PageLabel::PageLabel;

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

// A straight line between two points of its parent. It covers only the
// line's bounding box and lets clicks through to what lies below.
class LineControl : public QWidget {
    Q_OBJECT

public:
    explicit LineControl(QWidget *parent);
    void setLine(QPoint from, QPoint to, int width);
    void setColour(const QColor &colour);
    QColor colour() const { return m_colour; }
    QPoint from() const { return m_from; }
    QPoint to() const { return m_to; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint m_from, m_to;
    int m_width = 1;
    QColor m_colour = Qt::black;
    // A thick or slanting line, antialiased, as last drawn.
    struct Look {
        QSize size;
        QPoint from, to;
        int width = 0;
        QRgb colour = 0;
        qreal pixelRatio = 1;
        bool operator==(const Look &) const = default;
    };
    Look m_look;
    QPixmap m_drawn;
};

// A filled rectangle with a border of its own colour.
class FilledShape : public QWidget {
    Q_OBJECT

public:
    FilledShape(const QColor &fill, const QColor &border, QWidget *parent);
    QColor fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill, m_border;
};

// Sets a widget's text and background colours.
void setColours(QWidget *widget, const QColor &text, const QColor &background);
QColor textColour(const QWidget *widget);
QColor backgroundColour(const QWidget *widget);

namespace Palette16 {
inline const QColor black{0, 0, 0};
inline const QColor lightGrey{192, 192, 192};
inline const QColor grey{128, 128, 128};
inline const QColor blue{0, 0, 255};
inline const QColor lightCyan{0, 255, 255};
inline const QColor lightRed{255, 0, 0};
inline const QColor magenta{255, 0, 255};
inline const QColor yellow{255, 255, 0};
inline const QColor white{255, 255, 255};
} // namespace Palette16

} // namespace vz
