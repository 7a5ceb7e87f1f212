#pragma once

#include "diagnostic.h"
#include "drawline.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace vz::art {

class SpriteLibrary;

inline constexpr QSize canvasSize(640, 480);

// Names, poses and the backdrop checked against the library; empty when fine.
// The messages name the bad token; composeStory adds the story's file and line.
QStringList checkDrawLine(const SpriteLibrary &library, const DrawLine &line);

// Draws the line on the 640 x 480 canvas. A sprite that lands wholly off the
// canvas is an error rather than a silently missing figure.
QImage composeScene(const SpriteLibrary &library, const DrawLine &line, QStringList *errors);

// Parses, checks and composes one draw line text; errors name the bad token.
QImage composeDrawText(const SpriteLibrary &library, const QString &text, QStringList *errors);

// 24-bit BMP, smoothly scaled from the canvas when size differs.
bool writeBmp(const QImage &canvas, const QSize &size, const QString &path);

struct StoryComposeReport {
    QStringList written;      // paths of the BMP files
    QList<Diagnostic> errors; // the story's line, "picture NAME: what"
};

// Every picture block of a story file as OUTDIR/<NAME upper-cased>.BMP; the
// page-1 picture is the title picture and is written at titleSize.
StoryComposeReport composeStory(const SpriteLibrary &library, const QString &storyPath, const QString &outDir,
                                const QSize &titleSize);

} // namespace vz::art
