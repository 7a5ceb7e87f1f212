#pragma once

#include "installation.h"
#include "progressfile.h"
#include "readingtime.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace vz {

// The progress files read together: every record, and what could not be
// read as one, counted for each file.
struct ProgressFileState {
    QString source;
    int records = 0;
    int damaged = 0;    // rows kept as they are: not records, nor known rows
    int unfinished = 0; // a last row with no line end (being written, or cut short)
    int notWritten = 0; // records the games said they could not write
    qint64 bytes = 0;
};

// A row of a game that could not write some of a child's records.
struct ProgressLoss {
    QDateTime when;
    QString child;
    QString program;
    int count = 0;
};

struct ProgressBook {
    std::vector<ProgressRecord> records;
    std::vector<ProgressLoss> losses;
    std::vector<ProgressFileState> files;

    void add(QByteArrayView bytes, const QString &source);
    QStringList children() const;                    // with records or losses, in order of first appearance
    int recordsOf(const QString &child) const;       // in every file
    int notWritten(const QString &child = {}) const; // empty: the class's
};

// A thing a child found hard, and how often.
struct HardThing {
    QString text;        // the word ending, the missing word or the sentence ending
    int times = 0;       // bad starts on it, wrong choices of it, or times it was chosen wrongly
    int questions = 0;   // questions that asked it (a sentence ending: offered it)
    QStringList details; // the non-words made, the words chosen instead, or the starts it was chosen for
};

struct StoryFirstTry {
    QString story; // the stem
    QString title; // the catalogue's, or the stem
    QString program;
    int questions = 0;
    int firstTry = 0;
};

struct WeekFirstTry {
    QDate week; // its Monday
    int questions = 0;
    int firstTry = 0;
    int mistakes = 0; // bad starts and wrong choices
};

// What one child (or the class) found hard in a period, most often first.
struct HardFigures {
    QString child; // empty: the class
    int questions = 0;
    int firstTry = 0;
    int badStarts = 0;
    int wrongChoices = 0;
    int seconds = 0;
    int notWritten = 0;
    std::vector<HardThing> endings;         // Blendwise: bad starts on each word ending
    std::vector<HardThing> words;           // Blendwise: wrong choices for each missing word
    std::vector<HardThing> sentenceEndings; // Sentences: the endings chosen wrongly
    std::vector<StoryFirstTry> stories;     // in story order
    std::vector<WeekFirstTry> weeks;        // every week of the period
};

// child: empty for the whole class.
HardFigures hardFigures(const ProgressBook &book, const QString &child, const Period &period);

// The weeks from the first with a question on, as the desk and the sheet
// chart them: a school year starts with the summer holiday.
std::vector<WeekFirstTry> weeksFromFirstQuestion(const std::vector<WeekFirstTry> &weeks);

// The span of the records, up to today at least.
Period wholeProgress(const ProgressBook &book, const QDate &today);

// Deletes a child's records (and the rows saying how many of theirs were not
// written) from every progress file, each rewritten under the lock; every
// other row, damaged ones included, stays as it was.
struct ProgressDeletion {
    UpdateResult result = UpdateResult::Unchanged; // the worst of the files'
    int removed = 0;
    QStringList notChanged; // files that could not be rewritten
};
ProgressDeletion deleteChildProgress(Installation &installation, const QString &child);

// Per cent, rounded, of a part of a whole (0 of nothing).
int percent(int part, int whole);

} // namespace vz
