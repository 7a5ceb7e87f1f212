/*
 * Loads a folder of SVG sprites and a pose table, checks them against each other, and renders
 * sprites in a chosen pose and looks. load reads poses.txt into m_poses, then each *.svg file into
 * a SpriteInfo keyed by its file name without ".svg". Size, kind, rig, base and anchor come from
 * attributes of the root svg tag, and part names from the data-part attributes of its group tags.
 * Posing works on the SVG text: poseWithLooks merges a pose row with look rows, posedTag rewrites
 * each part's group tag, and render rasterises the result, crops it and anchors it at the feet.
 * renderBackdrop stacks a variant backdrop over its chain of bases.
 */
#include "spritelibrary.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace vz::art {

namespace {

// The pose used when a draw item names none; load reports a figure without it, and poses() lists
// it first.
const QString restPose = u"stand"_s;

// Reads an attribute from one tag's text by regex, not an XML parser. The required leading
// whitespace keeps "width" from matching inside "stroke-width". A missing attribute gives an empty
// string.
QString attribute(const QString &tag, const QString &name)
{
    const QRegularExpression re(u"\\s%1\\s*=\\s*\"([^\"]*)\""_s.arg(QRegularExpression::escape(name)));
    const auto m = re.match(tag);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Example: "640px" and "640" both give 640; "50%" or an empty string give 0, which load treats as
// no size.
double length(const QString &text)
{
    QString t = text.trimmed();
    if (t.endsWith(u"px"_s))
        t.chop(2);
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

const QRegularExpression &groupTagRe()
{
    // Matches only opening group tags with whitespace after "g", so a plain "<g>" is never posed
    // or counted as a part.
    static const QRegularExpression re(u"<g\\s[^>]*>"_s);
    return re;
}

// Rewrites one <g ...> tag for a pose.
QString posedTag(QString tag, const Pose &pose)
{
    // Groups without data-part pass through unchanged.
    const QString part = attribute(tag, u"data-part"_s);
    if (part.isEmpty())
        return tag;
    static const QRegularExpression displayRe(u"\\sdisplay\\s*=\\s*\"[^\"]*\""_s);
    const auto insertAttr = [&tag](const QString &attr) {
        // Inserts before "/>" on a self-closing tag and before ">" otherwise.
        const qsizetype end = tag.endsWith(u"/>"_s) ? tag.size() - 2 : tag.size() - 1;
        tag.insert(end, u' ' + attr);
    };
    // Hide is tested first, so a part in both lists stays hidden. Removing display on show undoes
    // a display="none" the drawing gave.
    if (pose.hide.contains(part)) {
        tag.remove(displayRe);
        insertAttr(u"display=\"none\""_s);
    } else if (pose.show.contains(part)) {
        tag.remove(displayRe);
    }
    const auto angle = pose.angles.constFind(part);
    if (angle != pose.angles.cend()) {
        const QStringList pivot = attribute(tag, u"data-pivot"_s).split(u' ', Qt::SkipEmptyParts);
        // Example: angle 30 and data-pivot "12 40" give "rotate(30 12 40)".
        const QString rotate = u"rotate(%1 %2 %3)"_s.arg(*angle).arg(pivot.value(0), pivot.value(1));
        static const QRegularExpression transformRe(u"(\\stransform\\s*=\\s*\")([^\"]*)\""_s);
        const auto m = transformRe.match(tag);
        if (m.hasMatch())
            tag.replace(m.capturedStart(), m.capturedLength(), m.captured(1) + rotate + u' ' + m.captured(2) + u'"');
        else
            insertAttr(u"transform=\"%1\""_s.arg(rotate));
    }
    return tag;
}

// Returns the smallest rectangle holding every pixel with any alpha, or an empty rect for a blank
// image. lowestRow gets the lowest row with a pixel at least minAlpha opaque, so faint antialiased
// edges below the feet do not count as ground. With no such pixel it falls back to the lowest
// drawn row.
QRect opaqueBounds(const QImage &img, int minAlpha, int *lowestRow)
{
    int left = img.width(), right = -1, top = img.height(), bottom = -1, ground = -1;
    for (int y = 0; y < img.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int a = qAlpha(row[x]);
            if (a == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
            if (a >= minAlpha)
                ground = y;
        }
    }
    *lowestRow = ground < 0 ? bottom : ground;
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

bool SpriteLibrary::load(const QString &dir, QList<Diagnostic> *errors)
{
    // m_poses is only reparsed when poses.txt opens, so without the file the table from an earlier
    // load stays.
    m_sprites.clear();
    const QDir d(dir);
    if (!d.exists()) {
        // A missing folder stops at once, leaving no sprites.
        errors->append({{}, 0, u"sprite folder \"%1\" does not exist"_s.arg(dir)});
        return false;
    }
    QFile poseFile(d.filePath(u"poses.txt"_s));
    if (poseFile.open(QIODevice::ReadOnly)) {
        Diagnostic error;
        if (!m_poses.parse(QString::fromUtf8(poseFile.readAll()), poseFile.fileName(), &error))
            errors->append(error);
    }

    static const QRegularExpression svgTagRe(u"<svg\\s[^>]*>"_s);
    // Files come in name order, so messages and later checks follow a stable order.
    for (const QString &file : d.entryList({u"*.svg"_s}, QDir::Files, QDir::Name)) {
        QFile f(d.filePath(file));
        if (!f.open(QIODevice::ReadOnly)) {
            errors->append({f.fileName(), 0, u"cannot be read"_s});
            continue;
        }
        SpriteInfo info;
        info.name = file.chopped(4);
        info.svg = f.readAll();
        const QString text = QString::fromUtf8(info.svg);
        const auto root = svgTagRe.match(text);
        QSvgRenderer check(info.svg);
        // Both checks are needed: the regex finds the root tag for the attributes, and the
        // renderer proves the file draws.
        if (!root.hasMatch() || !check.isValid()) {
            errors->append({f.fileName(), 0, u"not a valid SVG drawing"_s});
            continue;
        }
        const QString rootTag = root.captured();
        info.size = QSizeF(length(attribute(rootTag, u"width"_s)), length(attribute(rootTag, u"height"_s)));
        // A missing or non-numeric width or height falls back to the renderer's own size.
        if (info.size.isEmpty())
            info.size = check.defaultSize();
        const QString kind = attribute(rootTag, u"data-kind"_s);
        info.rig = attribute(rootTag, u"data-rig"_s);
        // data-kind="backdrop" wins; otherwise a data-rig makes a figure and its absence a thing.
        info.kind = kind == u"backdrop"_s ? SpriteKind::Backdrop
                    : info.rig.isEmpty()  ? SpriteKind::Thing
                                          : SpriteKind::Figure;
        info.base = attribute(rootTag, u"data-base"_s);
        const QString anchor = attribute(rootTag, u"data-anchor"_s);
        // Wrong attributes are reported, but the sprite is still loaded.
        if (!anchor.isEmpty() && anchor != u"box"_s)
            errors->append({f.fileName(), 0, u"data-anchor must be \"box\", got \"%1\""_s.arg(anchor)});
        info.boxAnchor = anchor == u"box"_s;
        if (info.boxAnchor && info.kind != SpriteKind::Thing)
            errors->append({f.fileName(), 0, u"only a thing may set data-anchor"_s});
        if (!info.base.isEmpty() && info.kind != SpriteKind::Backdrop)
            errors->append({f.fileName(), 0, u"only a backdrop may set data-base"_s});

        QStringList pivoted;
        for (auto it = groupTagRe().globalMatch(text); it.hasNext();) {
            const QString tag = it.next().captured();
            const QString part = attribute(tag, u"data-part"_s);
            if (part.isEmpty())
                continue;
            info.parts.append(part);
            // Only a pivot of exactly two tokens lets a pose turn the part.
            if (attribute(tag, u"data-pivot"_s).split(u' ', Qt::SkipEmptyParts).size() == 2)
                pivoted.append(part);
        }
        if (info.kind == SpriteKind::Figure) {
            const QStringList poses = m_poses.posesOf(info.name, info.rig);
            if (!poses.contains(restPose))
                errors->append(
                    {f.fileName(), 0, u"rig \"%1\" has no \"%2\" pose in poses.txt"_s.arg(info.rig, restPose)});
            QStringList rows = poses;
            for (const QString &look : m_poses.looksOf(info.name, info.rig))
                rows.append(u'+' + look);
            // Checks every pose and look the figure can use, from both the rig's rows and its own,
            // against the parts in the drawing.
            for (const QString &poseName : rows) {
                const Pose *pose = m_poses.find(info.name, info.rig, poseName);
                // pose is not null, since each name in rows came from the same table with the same
                // owners.
                for (auto a = pose->angles.cbegin(); a != pose->angles.cend(); ++a)
                    if (!pivoted.contains(a.key()))
                        errors->append(
                            {f.fileName(), 0,
                             u"pose %1 (poses.txt:%2) turns part \"%3\", which the drawing lacks or gives no data-pivot"_s
                                 .arg(poseName)
                                 .arg(pose->line)
                                 .arg(a.key())});
                for (const QString &part : pose->show + pose->hide)
                    if (!info.parts.contains(part))
                        errors->append({f.fileName(), 0,
                                        u"pose %1 (poses.txt:%2) shows or hides part \"%3\", which the drawing lacks"_s
                                            .arg(poseName)
                                            .arg(pose->line)
                                            .arg(part)});
            }
        }
        // Sprites with pose mistakes are still inserted; only unreadable or invalid files are
        // skipped.
        m_sprites.insert(info.name, info);
    }

    // A variant backdrop (a rainy window) is drawn over its base, so the base
    // must be a backdrop and the chain must end.
    for (const SpriteInfo &info : std::as_const(m_sprites)) {
        // Example: a based on b and b based on a gives chain a, b, then finds a again and reports
        // "a -> b". Each sprite walks its own chain, so a circle is reported once per member.
        QStringList chain{info.name};
        for (const SpriteInfo *at = &info; !at->base.isEmpty();) {
            const SpriteInfo *base = find(at->base);
            // A bad base is reported against the file that names it, which may be further along
            // the chain than info.
            if (!base || base->kind != SpriteKind::Backdrop) {
                errors->append(
                    {d.filePath(at->name + u".svg"_s), 0, u"data-base \"%1\" is not a backdrop"_s.arg(at->base)});
                break;
            }
            if (chain.contains(base->name)) {
                errors->append({d.filePath(info.name + u".svg"_s), 0,
                                u"data-base goes round in a circle (%1)"_s.arg(chain.join(u" -> "_s))});
                break;
            }
            chain.append(base->name);
            at = base;
        }
    }
    // The result is whether errors is empty at the end, so entries already in it when called also
    // make load return false.
    return errors->isEmpty();
}

QStringList SpriteLibrary::names() const
{
    // Sorted because the hash keeps no order; contactSheet's cells follow this order.
    QStringList out = m_sprites.keys();
    out.sort();
    return out;
}

const SpriteInfo *SpriteLibrary::find(const QString &name) const
{
    const auto it = m_sprites.constFind(name);
    return it == m_sprites.cend() ? nullptr : &*it;
}

QStringList SpriteLibrary::poses(const QString &name) const
{
    const SpriteInfo *info = find(name);
    if (!info || info->kind != SpriteKind::Figure)
        return {};
    // The rest pose is moved to the front, and added even when no row defines it, so a figure
    // always lists at least one pose.
    QStringList out = m_poses.posesOf(name, info->rig);
    out.removeAll(restPose);
    out.prepend(restPose);
    return out;
}

QStringList SpriteLibrary::looks(const QString &name) const
{
    const SpriteInfo *info = find(name);
    if (!info || info->kind != SpriteKind::Figure)
        return {};
    return m_poses.looksOf(name, info->rig);
}

QString SpriteLibrary::checkBackdrop(const QString &name) const
{
    const SpriteInfo *info = find(name);
    if (!info)
        return u"unknown backdrop \"%1\""_s.arg(name);
    if (info->kind != SpriteKind::Backdrop)
        return u"\"%1\" is not a backdrop; a draw line starts with one"_s.arg(name);
    return {};
}

QString SpriteLibrary::checkItem(const DrawItem &item) const
{
    const SpriteInfo *info = find(item.name);
    if (!info)
        return u"unknown sprite \"%1\" in \"%2\""_s.arg(item.name, item.text);
    if (info->kind == SpriteKind::Backdrop)
        return u"backdrop \"%1\" used as a sprite in \"%2\"; only the first item is a backdrop"_s.arg(item.name,
                                                                                                      item.text);
    // poses() always holds the rest pose for a figure, so known is empty only for a sprite that is
    // not a figure.
    if (!item.pose.isEmpty() && !poses(item.name).contains(item.pose)) {
        const QStringList known = poses(item.name);
        return known.isEmpty() ? u"\"%1\" takes no pose, got \"%2\" in \"%3\""_s.arg(item.name, item.pose, item.text)
                               : u"unknown pose \"%1\" for %2 in \"%3\" (poses: %4)"_s.arg(item.pose, item.name,
                                                                                           item.text, known.join(u' '));
    }
    const QStringList known = looks(item.name);
    // Only the first unknown look is reported.
    for (const QString &look : item.looks) {
        if (known.contains(look))
            continue;
        return known.isEmpty() ? u"\"%1\" takes no look, got \"+%2\" in \"%3\""_s.arg(item.name, look, item.text)
                               : u"unknown look \"+%1\" for %2 in \"%3\" (looks: %4)"_s.arg(look, item.name, item.text,
                                                                                            known.join(u' '));
    }
    return {};
}

// Gives nullopt for non-figures and for a pose with no row; render then draws the plain drawing.
std::optional<Pose> SpriteLibrary::poseWithLooks(const SpriteInfo &info, const QString &poseName,
                                                 const QStringList &looks) const
{
    if (info.kind != SpriteKind::Figure)
        return std::nullopt;
    // An empty pose name means the rest pose.
    const Pose *found = m_poses.find(info.name, info.rig, poseName.isEmpty() ? restPose : poseName);
    if (!found)
        return std::nullopt;
    Pose pose = *found;
    // A look has the last word over the pose: a grin replaces the running face.
    for (const QString &look : looks) {
        const Pose *l = m_poses.find(info.name, info.rig, u'+' + look);
        if (!l)
            continue;
        for (const QString &part : l->show) {
            pose.hide.removeAll(part);
            pose.show.append(part);
        }
        for (const QString &part : l->hide) {
            pose.show.removeAll(part);
            pose.hide.append(part);
        }
    }
    return pose;
}

// Keeps the SVG text unchanged outside group tags, replacing only the matched tags by their posed
// form. An unknown name gives an empty array.
QByteArray SpriteLibrary::posedSvg(const QString &name, const QString &poseName, const QStringList &looks) const
{
    const SpriteInfo *info = find(name);
    if (!info)
        return {};
    const std::optional<Pose> pose = poseWithLooks(*info, poseName, looks);
    if (!pose)
        return info->svg;
    const QString text = QString::fromUtf8(info->svg);
    QString out;
    out.reserve(text.size() + 512);
    qsizetype at = 0;
    for (auto it = groupTagRe().globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(text).mid(at, m.capturedStart() - at);
        out += posedTag(m.captured(), *pose);
        at = m.capturedEnd();
    }
    out += QStringView(text).mid(at);
    return out.toUtf8();
}

RenderedSprite SpriteLibrary::render(const QString &name, const QString &poseName, double scale,
                                     const QStringList &looks) const
{
    RenderedSprite out;
    const SpriteInfo *info = find(name);
    // An unknown sprite or a non-positive scale gives an empty RenderedSprite.
    if (!info || scale <= 0)
        return out;
    const std::optional<Pose> pose = poseWithLooks(*info, poseName, looks);

    QSvgRenderer renderer(posedSvg(name, poseName, looks));
    const QRectF box = renderer.viewBoxF();
    const double w = info->size.width();
    const double h = info->size.height();
    // Raised arms and tilted bodies reach outside the drawing's own box.
    const double margin = info->kind == SpriteKind::Figure ? std::max(w, h) : 0.25 * std::max(w, h) + 4;
    // kx and ky turn drawing pixels into viewBox units, so the widened viewBox keeps the drawing's
    // scale.
    const double kx = box.width() / w;
    const double ky = box.height() / h;
    renderer.setViewBox(box.adjusted(-margin * kx, -margin * ky, margin * kx, margin * ky));

    const QSizeF target((w + 2 * margin) * scale, (h + 2 * margin) * scale);
    QImage img(QSize(int(std::ceil(target.width())), int(std::ceil(target.height()))),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // foot is the bottom centre of the drawing's own box inside the margin: (250, 400) in the
    // example above.
    const QPointF foot((margin + w / 2) * scale, (margin + h) * scale);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Tilt turns the whole image about the foot, so the figure pivots where it stands.
        if (pose && pose->tilt != 0) {
            p.translate(foot);
            p.rotate(pose->tilt);
            p.translate(-foot);
        }
        renderer.render(&p, QRectF(QPointF(0, 0), target));
    }

    int ground = -1;
    // Ground ignores pixels less than half opaque (alpha under 128).
    const QRect drawn = opaqueBounds(img, 128, &ground);
    if (drawn.isEmpty())
        return out;
    const double lift = pose ? pose->lift * scale : 0.0;
    out.image = img.copy(drawn);
    // An overlay (rain over the whole picture) keeps its box where it is put.
    out.anchor = info->boxAnchor ? foot - QPointF(drawn.topLeft())
                                 : QPointF(foot.x() - drawn.left(), ground + 1 + lift - drawn.top());
    // A leaning or lying figure no longer has its feet under its middle;
    // x then names the middle of what is drawn.
    if (pose && pose->tilt != 0)
        out.anchor.setX(drawn.width() / 2.0);
    // Only a lifted sprite gets a shadow, 55% of the drawing's scaled width.
    if (lift > 0)
        out.shadowWidth = 0.55 * w * scale;
    return out;
}

// Does nothing for an unknown name; each layer is scaled whole into target.
void SpriteLibrary::renderBackdrop(const QString &name, QPainter *painter, const QRectF &target) const
{
    const SpriteInfo *info = find(name);
    if (!info)
        return;
    // load() made sure the chain of bases ends; the depth check only guards
    // a library that failed to load and is drawn regardless.
    QList<const SpriteInfo *> layers{info};
    // Stops at a missing or non-backdrop base, drawing the layers found so far.
    while (!layers.last()->base.isEmpty() && layers.size() < 8) {
        const SpriteInfo *base = find(layers.last()->base);
        if (!base || base->kind != SpriteKind::Backdrop)
            break;
        layers.append(base);
    }
    // Drawn base first, so each variant paints over the layer it is based on.
    for (auto it = layers.crbegin(); it != layers.crend(); ++it) {
        QSvgRenderer renderer((*it)->svg);
        renderer.render(painter, target);
    }
}

} // namespace vz::art
