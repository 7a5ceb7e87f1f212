#pragma once

#include <QPixmap>
#include <QString>

#include <memory>
#include <vector>

class QSvgRenderer;

namespace vz {

// A strip of button pictures cut into equal cells, numbered from 0.
class PictureClip {
public:
    PictureClip(const QString &svgResource, int cells);
    // Cell i drawn to fit size (kept square, centred).
    QPixmap cell(int index, QSize size) const;
    int cells() const { return m_cells; }

private:
    QString m_resource;
    int m_cells;
    mutable std::shared_ptr<QSvgRenderer> m_renderer; // read once, when first drawn
    mutable int m_side = 0;                           // the cell size last asked for
    mutable std::vector<QPixmap> m_drawn;             // the cells drawn at that size
};

} // namespace vz
