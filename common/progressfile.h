#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vz {

// The progress file: what each child did on each question page, one file
// for each school year (from 1 August), beside the log. It is CSV that a
// spreadsheet opens (see csv.h), a header row first, then one row a record:
//
//   When, Child, Program, Story, Page, Question, Answer, Offered, Clicks,
//   Bad starts, Wrong choices, Seconds
//
// Blendwise asks for a word ending (Question) and the missing word (Answer)
// and offers four starts; Sentences asks for the ending (Answer) of a
// sentence start (Question) and offers three endings. Offered and Clicks
// are lists joined by " | "; a click is the word a start made ("ship"), a
// start that made no word ("zzip (not a word)"), or a choice ("chose dip
// (wrong)", "chose ship" in Blendwise; the ending itself in Sentences, a
// wrong one followed by " (wrong)"). The two counts are the clicks' own.
//
// A row "records not written: N" in the Question column, with no story,
// says that a program lost N records of the child before it (see
// ProgressRecorder).

// A file grows by about 200 bytes a record: a class of 30 playing every
// day of a school year stays far below this, and the desk still reads the
// whole of it in a moment.
inline constexpr qint64 MaxProgressFileBytes = 32 * 1024 * 1024;
// From here on the desk says that the file is nearly full.
inline constexpr qint64 NearlyFullProgressBytes = MaxProgressFileBytes / 10 * 9;

inline const QString BlendwiseProgram = QStringLiteral("Blendwise");
inline const QString SentencesProgram = QStringLiteral("Sentences");

struct ProgressClick {
    enum class Kind {
        Word,        // a start that made a word
        NotAWord,    // the bad start
        WrongChoice, // a wrong missing word or ending
        Chosen,      // the right one, which ends the question
    };
    Kind kind = Kind::Word;
    QString text; // the word made or chosen, or the ending clicked
    bool operator==(const ProgressClick &) const = default;
};

// One question page played to its answer.
struct ProgressRecord {
    QDateTime when; // the answer's
    QString child;
    QString program; // BlendwiseProgram or SentencesProgram
    QString story;   // the story's stem, as the catalogue has it
    int page = 0;
    QString question;
    QString answer;
    QStringList offered;
    std::vector<ProgressClick> clicks;
    int seconds = 0; // from the page shown to the answer

    int badStarts() const { return count(ProgressClick::Kind::NotAWord); }
    int wrongChoices() const { return count(ProgressClick::Kind::WrongChoice); }
    bool firstTry() const { return badStarts() == 0 && wrongChoices() == 0; }
    int count(ProgressClick::Kind kind) const;
    bool operator==(const ProgressRecord &) const = default;
};

// "PROGRESS-2026-2027.CSV" for every day from 1 August 2026 to 31 July 2027.
QString progressFileName(const QDate &day);
// The progress files made ahead for games that may not make files: this
// school year's and the next, so that records go on from 1 August even if
// nobody opens the class in the summer holiday.
QStringList progressFilesToMake(const QDate &today);
// The year a progress file's school year starts in, from its name.
std::optional<int> progressFileYear(const QString &fileName);

QByteArray progressHeader();
QByteArray progressRow(const ProgressRecord &record);
QByteArray progressLossRow(const QDateTime &when, const QString &child, const QString &program, int lost);

// A progress file cut into its rows. Laid end to end, the rows' bytes give
// the file back byte for byte.
struct ProgressRow {
    enum class Kind {
        Header,
        Record,
        Loss,       // "records not written: N"
        Damaged,    // anything else: kept as it is, and counted
        Unfinished, // the last bytes, with no line end: being written, or cut short
        Blank,
    };
    Kind kind = Kind::Damaged;
    QByteArray bytes; // with its line end
    ProgressRecord record;
    int lost = 0; // of a Loss row; its child, program and time are in record
};
std::vector<ProgressRow> parseProgressRows(QByteArrayView bytes);

// The file without the records and loss rows of one child; every other row
// as it was. removed: the records taken out.
QByteArray progressWithoutChild(QByteArrayView bytes, const QString &child, int *removed = nullptr);

} // namespace vz
