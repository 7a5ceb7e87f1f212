#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vz::art {

struct StoryPicture {
    QString name;
    int page = 0; // 0: a picture block of its own, not tied to a page
    int line = 0; // line of the draw line, or of the block when it has none
    QString draw;
    bool hasDraw = false;
};

struct Story {
    QString fileName;
    QString stem;
    QString title;
    QList<StoryPicture> pictures; // in file order, one entry per block with a picture
};

struct StoryResult {
    Story story;
    QStringList errors; // "file:line: ..." each
};

// Reads the blocks of a story text; only the picture side (page, picture,
// draw) is checked here, the words belong to the story author.
StoryResult parseStory(const QString &text, const QString &fileName);
StoryResult readStory(const QString &path);

} // namespace vz::art
