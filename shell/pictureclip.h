#pragma once

#include <QPixmap>
#include <QString>

#include <memory>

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
    mutable QPixmap m_strip;                          // the strip last drawn, at its cell size
};

} // namespace vz
