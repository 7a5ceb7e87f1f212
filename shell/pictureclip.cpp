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
    // The whole strip at the cell's size, then the one cell cut out of it.
    // Every button of a page asks for the same size: draw the strip once.
    // (Drawing one cell costs as much as the strip: every shape is drawn.)
    if (m_strip.height() != side) {
        // Read once: a resize asks for a new size at every step.
        if (!m_renderer)
            m_renderer = std::make_shared<QSvgRenderer>(m_resource);
        QPixmap strip(side * m_cells, side);
        strip.fill(Qt::transparent);
        QPainter painter(&strip);
        m_renderer->render(&painter, QRectF(0, 0, side * m_cells, side));
        painter.end();
        m_strip = strip;
    }
    return m_strip.copy(index * side, 0, side, side);
}

} // namespace vz
