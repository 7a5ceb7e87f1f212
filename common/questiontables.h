#pragma once

#include <QList>
#include <QString>
#include <array>
#include <vector>

namespace vz {

// The question tables of the games and the story sources they come from,
// read from the plain text files of the content folder. Fields keep their
// spaces: a sentence start ends in two blanks.

struct ContentError {
    int line = 0;
    QString what;
};

struct WordStartRecord {
    int page = 0;
    QString word;
    std::array<QString, 5> starts; // [0] the word's own, [1] [2] good, [3] [4] bad
    QString picture;
    QString part1;
    QString part2;
};

struct WordStartEntry {
    QString stem;
    int pageCount = 0;
    std::vector<WordStartRecord> records; // pages 2 to pageCount - 1, in order
    const WordStartRecord *record(int page) const;
};

struct WordStartTable {
    std::vector<WordStartEntry> entries;
    QList<ContentError> errors;
    // Exact match with the lower-cased stem.
    const WordStartEntry *find(const QString &stem) const;
};
WordStartTable parseWordStartTable(const QString &tsv);

struct SentenceRow {
    QString start;
    QString end;
    QString image;
};

struct SentenceBlock {
    QString stem;
    // By group slot (page number modulo 4): the story's groups 1, 2, 3 and 4
    // are in slots 2, 3, 0 and 1.
    std::array<std::vector<SentenceRow>, 4> slots;
    static int slotOfGroup(int group) { return (group + 1) % 4; }
};

struct SentenceTable {
    std::vector<SentenceBlock> blocks;
    QList<ContentError> errors;
    const SentenceBlock *find(const QString &stem) const;
};
SentenceTable parseSentenceTable(const QString &tsv);

// A story's source: its pages (text, picture, scene) and the extra pictures
// that only questions use.
struct StoryPicture {
    int page = 0; // 0 for an extra picture
    QString name;
    QString text;
    QString scene;
    QString draw;
    int line = 0;
};

struct StorySource {
    QString stem;
    QString title;
    std::vector<StoryPicture> blocks; // in file order
    QList<ContentError> errors;

    int pageCount() const;
    const StoryPicture *page(int page) const;
    const StoryPicture *picture(const QString &name) const; // without regard to case
};
StorySource parseStorySource(const QString &text);

} // namespace vz
