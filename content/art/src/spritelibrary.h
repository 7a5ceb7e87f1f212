#pragma once

#include "diagnostic.h"
#include "drawline.h"
#include "posetable.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

namespace vz::art {

enum class SpriteKind { Backdrop, Figure, Thing };

struct SpriteInfo {
    QString name;
    SpriteKind kind = SpriteKind::Thing;
    QString rig; // figures: the pose rows it takes (person, quad, ...)
    QByteArray svg;
    QSizeF size;            // px at scale 1
    QStringList parts;      // data-part names, in drawing order
    QString base;           // backdrops: drawn first, under this one (data-base)
    bool boxAnchor = false; // things: x y is the box's bottom centre, not the lowest drawn point
};

struct RenderedSprite {
    QImage image;           // premultiplied ARGB, cropped to what is drawn
    QPointF anchor;         // where the draw line's x y falls, in image pixels
    double shadowWidth = 0; // a lifted figure leaves a shadow this wide on the ground
};

// The SVG drawings of one folder plus its poses.txt. Figures are drawn once,
// in their rest pose, with movable parts; a pose turns, shows and hides parts.
class SpriteLibrary {
public:
    bool load(const QString &dir, QList<Diagnostic> *errors);

    QStringList names() const;
    const SpriteInfo *find(const QString &name) const;
    // A figure's poses, rest pose ("stand") first; empty for everything else.
    QStringList poses(const QString &name) const;
    // A figure's looks (muddy, grin ...), laid over any of its poses.
    QStringList looks(const QString &name) const;

    // Empty when the library can draw it; otherwise what is wrong.
    QString checkBackdrop(const QString &name) const;
    QString checkItem(const DrawItem &item) const;

    QByteArray posedSvg(const QString &name, const QString &pose, const QStringList &looks = {}) const;
    // Figures and things stand with their lowest drawn point on the anchor,
    // so a scene line can say where the feet go whatever the pose does.
    RenderedSprite render(const QString &name, const QString &pose, double scale, const QStringList &looks = {}) const;
    void renderBackdrop(const QString &name, QPainter *painter, const QRectF &target) const;

private:
    // The pose with the looks laid over it; null for a thing or an unknown pose.
    std::optional<Pose> poseWithLooks(const SpriteInfo &info, const QString &pose, const QStringList &looks) const;

    QHash<QString, SpriteInfo> m_sprites;
    PoseTable m_poses;
};

} // namespace vz::art
