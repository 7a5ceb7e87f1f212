#pragma once

#include "diagnostic.h"

#include <QList>
#include <QString>
#include <vector>

namespace vz {

// The source of one story (content/stories/<stem>.txt), read the same way by
// the content build, the content check and the picture tool. The rules:
//
// - Lines starting with '#' (after any spaces) are comments, wherever they
//   are; they neither end a block nor belong to one.
// - Blank lines separate blocks. Every other line is "key: value", and the
//   keys are stem, title, page, picture, text, scene and draw, in lower case;
//   any other line is a mistake.
// - A block with page or picture in it is a page (page: n, n from 1) or an
//   extra picture that only a question uses (picture and no page). A page
//   names its picture, and a picture has its draw line. A key may come once
//   in a block; stem and title come once, in a block of their own.
// - Values are trimmed, except text: it keeps everything after the one
//   space that follows the colon, the two-space gaps between words included.
struct StoryPicture {
    int page = 0; // 0 for an extra picture
    QString name; // the picture; empty only where a mistake is reported
    QString text;
    QString scene;
    QString draw;
    int line = 0; // the block's first line
    int pictureLine = 0;
    int textLine = 0;
    int drawLine = 0; // 0: no draw line
    bool hasDraw() const { return drawLine > 0; }
};

struct StorySource {
    QString fileName;
    QString stem;
    QString title;
    std::vector<StoryPicture> blocks; // in file order
    QList<Diagnostic> errors;         // each names fileName and the line

    int pageCount() const;
    const StoryPicture *page(int page) const;
    const StoryPicture *picture(const QString &name) const; // without regard to case
};

// fileName is what the diagnostics name.
StorySource parseStorySource(const QString &text, const QString &fileName);
StorySource readStorySource(const QString &path);

} // namespace vz
