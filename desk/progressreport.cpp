/*
 * Gathers the rows of progress files into a ProgressBook, then works out from it what a child or
 * the class found hard in a period. ProgressBook::add sorts each parsed row into records or losses
 * and counts, for each file, the rows that were not records. hardFigures filters the book's
 * records by child and period and tallies word endings, missing words, sentence endings, stories
 * and weeks in maps, then turns those maps into sorted lists. deleteChildProgress rewrites each
 * progress file through the installation, and percent gives the rounded shares shown beside the
 * counts.
 */
#include "progressreport.h"

#include "catalogue.h"

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace vz {
namespace {

// Adds a detail once, keeping the order of first appearance.
void note(QStringList &details, const QString &detail)
{
    // Empty details are skipped, and a repeated detail is kept once, at its first place.
    if (!detail.isEmpty() && !details.contains(detail))
        details << detail;
}

// The things counted, most often first (then in the order of the text), the
// ones never got wrong left out.
std::vector<HardThing> mostFirst(std::map<QString, HardThing> &things)
{
    std::vector<HardThing> list;
    // Only things got wrong at least once are listed. They are moved out of the map, leaving
    // moved-from entries behind, so the map is not read afterwards.
    for (auto &[key, thing] : things)
        if (thing.times > 0)
            list.push_back(std::move(thing));
    std::stable_sort(list.begin(), list.end(), [](const HardThing &a, const HardThing &b) {
        // Higher counts come first. Equal counts go by a locale-aware compare of the text, and the
        // stable sort keeps map order where that compare finds two texts equal.
        if (a.times != b.times)
            return a.times > b.times;
        return a.text.localeAwareCompare(b.text) < 0;
    });
    return list;
}

HardThing &thing(std::map<QString, HardThing> &things, const QString &text)
{
    // operator[] makes the entry on first use, so a thing exists as soon as it is asked or got
    // wrong once; its text is set on every call for that reason.
    HardThing &t = things[text];
    t.text = text;
    return t;
}

} // namespace

void ProgressBook::add(QByteArrayView bytes, const QString &source)
{
    ProgressFileState state;
    state.source = source;
    state.bytes = bytes.size();
    // Each parsed row falls in exactly one case. Records and losses are kept, damaged and
    // unfinished rows are only counted for the file, and header and blank rows are passed over.
    for (ProgressRow &row : parseProgressRows(bytes)) {
        switch (row.kind) {
        case ProgressRow::Kind::Record:
            ++state.records;
            records.push_back(std::move(row.record));
            break;
        case ProgressRow::Kind::Loss:
            state.notWritten += row.lost;
            // A loss row's count goes both to its file's state and, with its time, child and
            // program, to the book's losses.
            losses.push_back({row.record.when, row.record.child, row.record.program, row.lost});
            break;
        case ProgressRow::Kind::Damaged: ++state.damaged; break;
        case ProgressRow::Kind::Unfinished: ++state.unfinished; break;
        case ProgressRow::Kind::Header:
        case ProgressRow::Kind::Blank: break;
        }
    }
    files.push_back(state);
}

QStringList ProgressBook::children() const
{
    // Children with records come first, in record order, then the children known only from loss
    // rows.
    QStringList names;
    for (const ProgressRecord &r : records)
        if (!names.contains(r.child))
            names << r.child;
    for (const ProgressLoss &l : losses)
        if (!names.contains(l.child))
            names << l.child;
    return names;
}

int ProgressBook::recordsOf(const QString &child) const
{
    return int(
        std::count_if(records.begin(), records.end(), [&](const ProgressRecord &r) { return r.child == child; }));
}

int ProgressBook::notWritten(const QString &child) const
{
    int n = 0;
    // An empty child sums everyone's losses.
    for (const ProgressLoss &l : losses)
        if (child.isEmpty() || l.child == child)
            n += l.count;
    return n;
}

HardFigures hardFigures(const ProgressBook &book, const QString &child, const Period &period)
{
    HardFigures f;
    f.child = child;
    // There is one slot per week, from the week of the period's start to its end, stepping seven
    // days. An invalid start leaves no weeks, and records then go uncharted.
    for (QDate w = weekStart(period.from); period.from.isValid() && w <= period.to; w = w.addDays(7))
        f.weeks.push_back({w, 0, 0, 0});
    std::map<QString, HardThing> endings, words, sentenceEndings;
    std::map<std::pair<int, QString>, StoryFirstTry> stories; // by story number, then program
    for (const ProgressRecord &r : book.records) {
        // An empty child takes every record. A record dated outside the period is skipped before
        // anything is counted.
        if ((!child.isEmpty() && r.child != child) || !period.contains(r.when.date()))
            continue;
        ++f.questions;
        f.firstTry += r.firstTry() ? 1 : 0;
        f.badStarts += r.badStarts();
        f.wrongChoices += r.wrongChoices();
        f.seconds += r.seconds;
        if (r.program == BlendwiseProgram) {
            // In Blendwise a record's question keys the word ending and its answer the missing
            // word. A not-a-word click counts on the ending and a wrong choice on the word, each
            // keeping the click's text as a detail.
            HardThing &ending = thing(endings, r.question);
            ++ending.questions;
            HardThing &word = thing(words, r.answer);
            ++word.questions;
            for (const ProgressClick &c : r.clicks) {
                if (c.kind == ProgressClick::Kind::NotAWord) {
                    ++ending.times;
                    note(ending.details, c.text);
                } else if (c.kind == ProgressClick::Kind::WrongChoice) {
                    ++word.times;
                    note(word.details, c.text);
                }
            }
        } else {
            // In the other programs, every offered option but the answer counts as a question for
            // that ending. Each wrong choice counts against the ending chosen and notes the
            // question it was chosen for.
            for (const QString &offered : r.offered)
                if (offered != r.answer)
                    ++thing(sentenceEndings, offered).questions;
            for (const ProgressClick &c : r.clicks)
                if (c.kind == ProgressClick::Kind::WrongChoice) {
                    HardThing &fooled = thing(sentenceEndings, c.text);
                    ++fooled.times;
                    note(fooled.details, r.question);
                }
        }
        const CatalogueRow *row = Catalogue::builtIn().find(r.story);
        // The key is the story number, then the stem and program joined with a newline, so each
        // story and program pair is one row and rows come in story order.
        StoryFirstTry &story = stories[{storyNumber(r.story), r.story + u'\n' + r.program}];
        story.story = r.story;
        story.title = row ? row->title : r.story;
        story.program = r.program;
        ++story.questions;
        story.firstTry += r.firstTry() ? 1 : 0;
        if (!f.weeks.empty()) {
            // The index counts whole weeks from the first week's start: a record ten days in gives
            // 10 / 7 = 1, the second week.
            const qint64 week = f.weeks.front().week.daysTo(r.when.date()) / 7;
            if (week >= 0 && week < qint64(f.weeks.size())) {
                WeekFirstTry &w = f.weeks[size_t(week)];
                ++w.questions;
                w.firstTry += r.firstTry() ? 1 : 0;
                w.mistakes += r.badStarts() + r.wrongChoices();
            }
        }
    }
    // Losses pass the same child and period filter but are only summed.
    for (const ProgressLoss &l : book.losses)
        if ((child.isEmpty() || l.child == child) && period.contains(l.when.date()))
            f.notWritten += l.count;
    f.endings = mostFirst(endings);
    f.words = mostFirst(words);
    f.sentenceEndings = mostFirst(sentenceEndings);
    for (auto &[key, story] : stories)
        f.stories.push_back(std::move(story));
    return f;
}

std::vector<WeekFirstTry> weeksFromFirstQuestion(const std::vector<WeekFirstTry> &weeks)
{
    // Leading weeks without questions are dropped; a period with no questions gives no weeks.
    const auto first = std::find_if(weeks.begin(), weeks.end(), [](const WeekFirstTry &w) { return w.questions > 0; });
    return {first, weeks.end()};
}

Period wholeProgress(const ProgressBook &book, const QDate &today)
{
    // Both ends start at today, so the span always reaches today; an empty book gives today to
    // today.
    QDate first = today, last = today;
    for (const ProgressRecord &r : book.records) {
        first = std::min(first, r.when.date());
        last = std::max(last, r.when.date());
    }
    return {first, last};
}

ProgressDeletion deleteChildProgress(Installation &installation, const QString &child)
{
    ProgressDeletion deletion;
    for (const QString &file : installation.progressFiles()) {
        // removed starts again at zero for each file and is added only when that file was written.
        int removed = 0;
        const UpdateResult result = installation.changeProgressFile(
            file, [&](const QByteArray &bytes) { return std::optional(progressWithoutChild(bytes, child, &removed)); });
        if (result == UpdateResult::Written) {
            deletion.removed += removed;
            // Unchanged becomes Written on the first rewrite, but Written never replaces a
            // failure.
            if (deletion.result == UpdateResult::Unchanged)
                deletion.result = UpdateResult::Written;
        } else if (result != UpdateResult::Unchanged) {
            // Once the result is Busy it stays Busy; any other failure replaces Written or an
            // earlier failure that was not Busy.
            deletion.notChanged << file;
            // Busy first: the desk waits and tries again.
            if (deletion.result != UpdateResult::Busy)
                deletion.result = result;
        }
    }
    return deletion;
}

int percent(int part, int whole)
{
    // Adding half the whole before dividing rounds halves up: 1 of 8 is (200 + 8) / 16 = 13, and 2
    // of 3 is 403 / 6 = 67. The 64-bit arithmetic keeps 200 times a large part from overflowing.
    return whole > 0 ? int((200LL * part + whole) / (2LL * whole)) : 0;
}

} // namespace vz
