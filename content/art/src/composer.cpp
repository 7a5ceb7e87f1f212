/*
 * Turns draw lines into pictures. Each line is checked against the sprite library, then a white
 * canvas gets the backdrop and each item's sprite at its anchor point, with an optional ground
 * shadow. composeStory checks that each picture name is drawn the same wherever it appears, and
 * writes one BMP for each distinct name. Errors are collected instead of stopping the run, and a
 * picture with any error is not written.
 */
#include "composer.h"

#include "spritelibrary.h"
#include "storysource.h"

#include <QDir>
#include <QHash>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace vz::art {

QStringList checkDrawLine(const SpriteLibrary &library, const DrawLine &line)
{
    QStringList errors;
    const QString b = library.checkBackdrop(line.backdrop);
    if (!b.isEmpty())
        errors.append(b);
    for (const DrawItem &item : line.items) {
        const QString e = library.checkItem(item);
        if (!e.isEmpty())
            errors.append(e);
    }
    return errors;
}

// errors is appended to without a check, so it must not be null. Every item is tried so that all
// problems are listed, but any failed item makes the result a null image.
QImage composeScene(const SpriteLibrary &library, const DrawLine &line, QStringList *errors)
{
    const QStringList problems = checkDrawLine(library, line);
    if (!problems.isEmpty()) {
        *errors += problems;
        return {};
    }
    QImage canvas(canvasSize, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    library.renderBackdrop(line.backdrop, &p, QRectF(QPointF(0, 0), QSizeF(canvasSize)));

    const QRect canvasRect(QPoint(0, 0), canvasSize);
    bool failed = false;
    for (const DrawItem &item : line.items) {
        RenderedSprite s = library.render(item.name, item.pose, item.scale, item.looks);
        if (s.image.isNull()) {
            errors->append(u"\"%1\" draws nothing"_s.arg(item.text));
            failed = true;
            continue;
        }
        // The anchor is mirrored too: an anchor 10 pixels from the left of a sprite 100 wide
        // becomes 90.
        if (item.flip) {
            s.image = s.image.mirrored(true, false);
            s.anchor.setX(s.image.width() - s.anchor.x());
        }
        // The anchor lands on (x, y), rounded; for example, x of 320.4 with an anchor x of 30
        // gives a left edge of 290. Later items are drawn over earlier ones.
        const QPoint topLeft(int(std::lround(item.x - s.anchor.x())), int(std::lround(item.y - s.anchor.y())));
        const QRect dest(topLeft, s.image.size());
        // A sprite partly off the canvas is clipped; only a sprite with no overlap at all is an
        // error.
        if (!dest.intersects(canvasRect)) {
            errors->append(u"\"%1\" lies wholly outside the 640 x 480 picture"_s.arg(item.text));
            failed = true;
            continue;
        }
        // A translucent ellipse shadowWidth wide and 8 × scale high, with its bottom edge on the
        // anchor's y, is painted before the sprite so the sprite covers it.
        if (s.shadowWidth > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 50));
            p.drawEllipse(QPointF(item.x, item.y - 4 * item.scale), s.shadowWidth / 2, 4 * item.scale);
        }
        p.drawImage(topLeft, s.image);
    }
    p.end();
    if (failed)
        return {};
    return canvas.convertToFormat(QImage::Format_RGB32);
}

QImage composeDrawText(const SpriteLibrary &library, const QString &text, QStringList *errors)
{
    const DrawLineResult parsed = parseDrawLine(text);
    if (!parsed.ok) {
        errors->append(parsed.error);
        return {};
    }
    return composeScene(library, parsed.line, errors);
}

bool writeBmp(const QImage &canvas, const QSize &size, const QString &path)
{
    // Scales only when the size differs, stretching without keeping the aspect ratio.
    QImage out = canvas.size() == size ? canvas : canvas.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return out.convertToFormat(QImage::Format_RGB888).save(path, "BMP");
}

StoryComposeReport composeStory(const SpriteLibrary &library, const QString &storyPath, const QString &outDir,
                                const QSize &titleSize)
{
    StoryComposeReport report;
    const StorySource story = readStorySource(storyPath);
    report.errors += story.errors;
    const auto error = [&](const StoryPicture &pic, const QString &what) {
        report.errors.append(
            {storyPath, pic.hasDraw() ? pic.drawLine : pic.pictureLine, u"picture %1: %2"_s.arg(pic.name, what)});
    };

    // One picture may serve several blocks; it must be drawn the same each time.
    QHash<QString, const StoryPicture *> seen;
    QString titlePicture;
    for (const StoryPicture &pic : story.blocks) {
        if (pic.name.isEmpty())
            continue;
        // When several blocks are on page 1, the last one's name becomes the title picture.
        if (pic.page == 1)
            titlePicture = pic.name.toUpper();
        // Names are compared upper-cased and draw texts with whitespace collapsed. The first block
        // with a name is kept, and each later block that differs is reported against it.
        const QString key = pic.name.toUpper();
        const auto it = seen.constFind(key);
        if (it != seen.cend() && (*it)->draw.simplified() != pic.draw.simplified())
            error(pic, u"drawn differently on line %1"_s.arg((*it)->hasDraw() ? (*it)->drawLine : (*it)->pictureLine));
        if (it == seen.cend())
            seen.insert(key, &pic);
    }

    // Ends the run with the errors found so far.
    if (!QDir().mkpath(outDir)) {
        report.errors.append({{}, 0, u"cannot create folder %1"_s.arg(outDir)});
        return report;
    }
    for (const StoryPicture &pic : story.blocks) {
        const QString key = pic.name.toUpper();
        // Only the first block with a name is drawn, and only if it has a draw text; a later block
        // with the same name is never drawn, even when the first has no draw text.
        if (pic.name.isEmpty() || !pic.hasDraw() || seen.value(key) != &pic)
            continue;
        QStringList errors;
        const QImage canvas = composeDrawText(library, pic.draw, &errors);
        for (const QString &e : errors)
            error(pic, e);
        if (canvas.isNull())
            continue;
        const QString path = QDir(outDir).filePath(key + u".BMP"_s);
        // The title picture is scaled to titleSize; every other picture keeps the canvas size.
        if (!writeBmp(canvas, key == titlePicture ? titleSize : canvasSize, path))
            report.errors.append({storyPath, 0, u"picture %1: cannot write %2"_s.arg(pic.name, path)});
        else
            report.written.append(path);
    }
    return report;
}

} // namespace vz::art
