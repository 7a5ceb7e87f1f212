/*
 * Builds and scores the question for one sentence page. LoadSentenceGroup fills a
 * SentenceQuestion's starts, ends and pictures from the story's table, and BuildQuestion, which
 * must come after it, shuffles them, offers three endings and picks the right one. That pick uses
 * a SentenceMemory that outlives pages and stories. answer then takes the child's clicks, and
 * progress turns them into a record.
 */
#include "sentencequestion.h"

#include "texts.h"

namespace vz {

void LoadSentenceGroup(SentenceQuestion &q, const SentenceTable &table, const QString &storyStem, int pageNumber,
                       bool arialFont)
{
    // Clearing first means an unknown story, or a slot with fewer than four rows, leaves empty
    // strings, which BuildQuestion leaves out of its count; the tops go back to zero too.
    q.Starts = {};
    q.Ends = {};
    q.Images = {};
    q.EndingTops = {};
    if (const SentenceBlock *block = table.find(storyStem)) {
        // Page 6 reads slot 2, the same group as page 2.
        const std::vector<SentenceRow> &rows = block->slots[size_t(pageNumber % 4)];
        for (size_t i = 0; i < rows.size() && i < 4; ++i) {
            q.Starts[i] = rows[i].start;
            q.Ends[i] = rows[i].end;
            q.Images[i] = rows[i].image;
        }
    }
    for (size_t i = 0; i < 4; ++i) {
        // A quotation opened in the start closes in the end.
        int16_t quoteState = 0;
        q.Starts[i] = CurlQuotes(q.Starts[i], quoteState, arialFont);
        q.Ends[i] = CurlQuotes(q.Ends[i], quoteState, arialFont);
    }
}

void BuildQuestion(SentenceQuestion &q, SentenceMemory &memory, int pageNumber, const std::function<float()> &random)
{
    q.StartCount = 0;
    q.Answered = 0;
    q.Clicks.clear();
    for (size_t i = 0; i < 4; ++i) {
        q.Label[i].clear();
        if (!q.Starts[i].isEmpty())
            ++q.StartCount;
    }
    // The nine swaps stay among the first StartCount entries, which hold the filled rows because
    // rows load from index 0. Starts, ends and images move together, so each row stays matched.
    for (int n = 0; n < 9; ++n) {
        const auto a = size_t(random() * q.StartCount);
        const auto b = size_t(random() * q.StartCount);
        std::swap(q.Starts[a], q.Starts[b]);
        std::swap(q.Ends[a], q.Ends[b]);
        std::swap(q.Images[a], q.Images[b]);
    }
    for (size_t i = 0; i < 3; ++i) {
        q.Label[i] = q.Ends[i];
        q.EndingTops[i] = int16_t(1890 + 750 * i);
    }
    const QString &firstPass = memory.FirstPassStart[size_t(pageNumber % 4)];
    q.tries = 0;
    do {
        ++q.tries;
        // Draws go on until the answer's start differs from the slot's remembered first-pass start
        // and its picture from the last one shown. After 101 draws, the last draw stands.
        q.AnswerIndex = int16_t(random() * 3);
    } while (!(q.Starts[size_t(q.AnswerIndex)] != firstPass && q.Images[size_t(q.AnswerIndex)] != memory.LastImage)
             && q.tries <= 100);
    memory.LastImage = q.Images[size_t(q.AnswerIndex)];
    // Only pages 1 to 5 record a start, and page 5 overwrites the start page 1 left in slot 1.
    if (pageNumber <= 5)
        memory.FirstPassStart[size_t(pageNumber % 4)] = q.Starts[size_t(q.AnswerIndex)];
    // An empty start (a story the table does not hold) leaves the line as it was.
    const QString &start = q.Starts[size_t(q.AnswerIndex)];
    if (!start.isEmpty())
        q.lblq = start.left(start.size() - 1) + QStringLiteral(" ...");
    for (QString &label : q.Label)
        if (!label.isEmpty())
            label.prepend(QStringLiteral("... "));
}

SentenceQuestion::Answer SentenceQuestion::answer(int index)
{
    if (index < 0 || index > 3 || Label[size_t(index)].isEmpty() || Answered == 1)
        return Answer::Ignored;
    if (index != AnswerIndex) {
        Clicks.push_back({ProgressClick::Kind::WrongChoice, Ends[size_t(index)]});
        return Answer::Wrong;
    }
    Clicks.push_back({ProgressClick::Kind::Chosen, Ends[size_t(index)]});
    Answered = 1;
    EndingTops[size_t(index)] = 870;
    // Dropping four characters removes exactly the "... " that BuildQuestion prepended.
    Label[size_t(index)] = Label[size_t(index)].mid(4); // without its "... "
    lblq = Starts[size_t(index)];
    return Answer::Right;
}

ProgressRecord SentenceQuestion::progress() const
{
    ProgressRecord r;
    r.program = SentencesProgram;
    r.question = Starts[size_t(AnswerIndex)].simplified();
    r.answer = Ends[size_t(AnswerIndex)].simplified();
    for (size_t i = 0; i < 3; ++i)
        if (!Label[i].isEmpty())
            r.offered << Ends[i].simplified();
    r.clicks = Clicks;
    for (ProgressClick &c : r.clicks)
        c.text = c.text.simplified();
    return r;
}

} // namespace vz
