/*
 * Lays every sprite of the library, or only the named ones, into a grid of 180 x 250 cells, eight
 * to a row, each with a label under its art. Cells are first gathered in review order, then each
 * is painted. Backdrops become 4:3 thumbnails drawn through renderBackdrop. Figures and things are
 * rendered by the library and stood on a drawn ground line. A figure gets one cell per pose and
 * one per look, the look shown over the rest pose.
 */
#include "contactsheet.h"

#include "spritelibrary.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace vz::art {

namespace {

// One cell of the sheet; pose and look are never both set, and both are empty for backdrops and
// things.
struct Cell {
    QString name;
    QString pose;
    SpriteKind kind;
    QString look; // a figure's look, shown standing
};

constexpr int cellW = 180;
constexpr int cellH = 250;
constexpr int labelH = 22;
constexpr int columns = 8;

} // namespace

// only filters by exact sprite name; names it holds that the library lacks are simply never
// matched.
QImage contactSheet(const SpriteLibrary &library, const QStringList &only)
{
    QList<Cell> cells;
    // Backdrops first, then figures by pose, then things: the order one reviews in.
    for (SpriteKind kind : {SpriteKind::Backdrop, SpriteKind::Figure, SpriteKind::Thing}) {
        for (const QString &name : library.names()) {
            const SpriteInfo *info = library.find(name);
            // info is not null here because the name came from library.names() itself.
            if (info->kind != kind || (!only.isEmpty() && !only.contains(name)))
                continue;
            if (kind == SpriteKind::Figure) {
                for (const QString &pose : library.poses(name))
                    cells.append({name, pose, kind, QString()});
                for (const QString &look : library.looks(name))
                    cells.append({name, QString(), kind, look});
            } else {
                cells.append({name, QString(), kind, QString()});
            }
        }
    }

    // Rounds up: 17 cells make (17 + 7) / 8 = 3 rows, a 1440 x 750 sheet; no cells at all still
    // give one row.
    const int rows = int((cells.size() + columns - 1) / columns);
    QImage sheet(columns * cellW, std::max(1, rows) * cellH, QImage::Format_RGB32);
    sheet.fill(QColor(0xf4, 0xf1, 0xe8));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(14);
    p.setFont(font);

    for (qsizetype i = 0; i < cells.size(); ++i) {
        const Cell &c = cells.at(i);
        const QRect cell(int(i % columns) * cellW, int(i / columns) * cellH, cellW, cellH);
        // The art area leaves 6 px round the cell and room for the label below: 168 x 218 px.
        const QRect art = cell.adjusted(6, 6, -6, -labelH - 4);
        p.setPen(QColor(0xc8, 0xc0, 0xb0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(cell.adjusted(0, 0, -1, -1));

        if (c.kind == SpriteKind::Backdrop) {
            // A 4:3 box as wide as the art area, centred vertically: 168 x 126, starting 46 px
            // down.
            const QRectF thumb(art.left(), art.top() + (art.height() - art.width() * 0.75) / 2, art.width(),
                               art.width() * 0.75);
            p.save();
            p.setClipRect(thumb); // drawings may spill past their 640 x 480 box
            library.renderBackdrop(c.name, &p, thumb);
            p.restore();
        } else {
            // Scale 1 where it fits, so that heights compare across the cast.
            const QStringList looks = c.look.isEmpty() ? QStringList() : QStringList{c.look};
            RenderedSprite s = library.render(c.name, c.pose, 1.0, looks);
            // Poses reach out unevenly from the feet, so fit the wider side.
            const double halfWidth = std::max(s.anchor.x(), s.image.width() - s.anchor.x());
            // fit never exceeds 1, so small sprites are not enlarged. Example: half-width 120 and
            // anchor y 299 give min(1, 80 / 120, 204 / 300) = 0.667.
            const double fit = std::min(
                {1.0, (art.width() / 2.0 - 4) / halfWidth, (art.height() - 14) / (s.anchor.y() + 1)});
            // Re-rendered at the smaller scale, 2% below the fit, rather than shrinking the image.
            if (fit < 1.0)
                s = library.render(c.name, c.pose, fit * 0.98, looks);
            const double groundY = art.bottom() - 8;
            p.setPen(QPen(QColor(0x9a, 0xb8, 0x7a), 2));
            p.drawLine(QPointF(art.left() + 6, groundY), QPointF(art.right() - 6, groundY));
            if (s.shadowWidth > 0) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0, 0, 0, 50));
                p.drawEllipse(QPointF(art.center().x(), groundY - 4), s.shadowWidth / 2, 4);
            }
            // The sprite's anchor lands on the ground line at the cell's middle.
            p.drawImage(QPointF(art.center().x() - s.anchor.x(), groundY - s.anchor.y()), s.image);
        }
        p.setPen(QColor(0x30, 0x2a, 0x24));
        // A look cell reads "name+look" and a pose cell "name:pose", the spelling a draw line
        // uses.
        const QString label = !c.look.isEmpty()  ? c.name + u'+' + c.look
                              : c.pose.isEmpty() ? c.name
                                                 : c.name + u':' + c.pose;
        p.drawText(QRect(cell.left(), cell.bottom() - labelH - 2, cell.width(), labelH), Qt::AlignCenter, label);
    }
    return sheet;
}

} // namespace vz::art
