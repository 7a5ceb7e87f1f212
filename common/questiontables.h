#pragma once

#include "diagnostic.h"

#include <QList>
#include <QString>
#include <array>
#include <vector>

namespace vz {

// The question tables of the games, read from the plain text files of the
// content folder. Fields keep their spaces: a sentence start ends in two
// blanks. Lines are kept for the content check's diagnostics.

struct WordStartRecord {
    int page = 0;
    QString word;
    std::array<QString, 5> starts; // [0] the word's own, [1] [2] good, [3] [4] bad
    QString picture;
    QString part1;
    QString part2;
    int line = 0;
};

struct WordStartEntry {
    QString stem;
    int pageCount = 0;
    std::vector<WordStartRecord> records; // pages 2 to pageCount - 1, in order
    int line = 0;
    const WordStartRecord *record(int page) const;
};

struct WordStartTable {
    QString fileName;
    std::vector<WordStartEntry> entries;
    QList<Diagnostic> errors;
    // Exact match with the lower-cased stem.
    const WordStartEntry *find(const QString &stem) const;
};
// fileName is what the diagnostics name.
WordStartTable parseWordStartTable(const QString &tsv, const QString &fileName = QStringLiteral("wordstart.tsv"));

struct SentenceRow {
    QString start;
    QString end;
    QString image;
    int line = 0;
};

struct SentenceBlock {
    QString stem;
    // By group slot (page number modulo 4): the story's groups 1, 2, 3 and 4
    // are in slots 2, 3, 0 and 1.
    std::array<std::vector<SentenceRow>, 4> slots;
    static int slotOfGroup(int group) { return (group + 1) % 4; }
};

struct SentenceTable {
    QString fileName;
    std::vector<SentenceBlock> blocks;
    QList<Diagnostic> errors;
    const SentenceBlock *find(const QString &stem) const;
};
SentenceTable parseSentenceTable(const QString &tsv, const QString &fileName = QStringLiteral("sentences.tsv"));

} // namespace vz
