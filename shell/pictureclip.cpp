#include "pictureclip.h"

#include <QPainter>
#include <QSvgRenderer>

// Resources of a static library are not linked in unless asked for.
static void initShellResources()
{
    Q_INIT_RESOURCE(shell);
}

namespace vz {

PictureClip::PictureClip(const QString &svgResource, int cells) : m_resource(svgResource), m_cells(cells)
{
    initShellResources();
}

QPixmap PictureClip::cell(int index, QSize size) const
{
    const int side = std::max(1, std::min(size.width(), size.height()));
    if (index < 0 || index >= m_cells)
        return {};
    // Every button of a page asks for the same size, and a resize for a new
    // one: each cell is drawn once for each size, and only the cells asked for.
    if (m_side != side) {
        m_drawn.assign(size_t(m_cells), QPixmap());
        m_side = side;
    }
    QPixmap &drawn = m_drawn[size_t(index)];
    if (drawn.isNull()) {
        if (!m_renderer)
            m_renderer = std::make_shared<QSvgRenderer>(m_resource);
        QPixmap picture(side, side);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        // The whole strip, placed so that this cell falls on the picture.
        m_renderer->render(&painter, QRectF(-index * side, 0, side * m_cells, side));
        painter.end();
        drawn = picture;
    }
    return drawn;
}

} // namespace vz
