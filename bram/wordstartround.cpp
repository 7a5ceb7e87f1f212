/*
 * Holds the rules of one word-start page with no window. load resets the round and fills it from
 * the table; clickStart builds words until three are made; chooseWord settles the missing word;
 * progress() reports every click recorded.
 */
#include "wordstartround.h"

#include <utility>

namespace vz {

void WordStartRound::load(const WordStartTable &table, const QString &storyStem, int pageNumber, bool arialFont,
                          const std::function<float()> &random)
{
    Onsets = {};
    Clicks.clear();
    m_wordStart.clear();
    m_phase = Phase::NoQuestion;
    PageCount = 0;
    if (const WordStartEntry *entry = table.find(storyStem)) {
        PageCount = int16_t(entry->pageCount);
        // Only pages 2 to PageCount - 1 have questions. For example, with PageCount 10, pages 1
        // and 10 keep the NoQuestion phase.
        if (const WordStartRecord *r = entry->record(pageNumber); r && pageNumber >= 2 && pageNumber <= PageCount - 1) {
            CorrectWord = r->word;
            Onsets = r->starts;
            m_wordStart = r->starts[0];
            PictureName = r->picture;
            Sentence = {r->part1, r->part2};
            m_phase = Phase::Making;
        }
    }
    // Half the time the second bad start from the table takes the shown slot; BadStart always
    // names whichever one is offered.
    if (random() < 0.5f)
        Onsets[3] = Onsets[4];
    BadStart = Onsets[3];
    QuoteState = 0;
    Sentence[0] = CurlQuotes(Sentence[0], QuoteState, arialFont);
    Sentence[1] = CurlQuotes(Sentence[1], QuoteState, arialFont);
    for (int n = 0; n < 5; ++n) {
        // Indices fall in 0 to 3, so [4] is never moved. When i equals j, that swap changes
        // nothing.
        const auto i = size_t(random() * 4), j = size_t(random() * 4);
        std::swap(Onsets[i], Onsets[j]);
    }
    startAgain();
}

WordStartRound::StartOutcome WordStartRound::clickStart(int i)
{
    if (!startOffered(i))
        return StartOutcome::Ignored;
    // For example, start "sl" with ending "ot" records "slot", marked NotAWord if "sl" is the bad
    // start.
    Clicks.push_back({Onsets[size_t(i)] == BadStart ? ProgressClick::Kind::NotAWord : ProgressClick::Kind::Word,
                      Onsets[size_t(i)] + ending()});
    if (Onsets[size_t(i)] == BadStart)
        return StartOutcome::BadStart;
    m_joined[size_t(i)] = true;
    Made[size_t(WordsMade)] = Onsets[size_t(i)];
    ++WordsMade;
    // The third good start moves the round to Choosing, which stops any further start clicks.
    if (WordsMade < 3)
        return StartOutcome::Joined;
    m_phase = Phase::Choosing;
    return StartOutcome::ThreeMade;
}

void WordStartRound::startAgain()
{
    WordsMade = 0;
    Made = {};
    m_joined = {};
}

WordStartRound::WordOutcome WordStartRound::chooseWord(int r)
{
    // Rows outside 0 to 2, or clicks in any other phase, record nothing.
    if (m_phase != Phase::Choosing || r < 0 || r >= 3)
        return WordOutcome::Ignored;
    if (wordOfRow(r) != CorrectWord) {
        Clicks.push_back({ProgressClick::Kind::WrongChoice, wordOfRow(r)});
        return WordOutcome::Wrong;
    }
    Clicks.push_back({ProgressClick::Kind::Chosen, CorrectWord});
    m_phase = Phase::Solved;
    // The blank's prefix and suffix rebuild the completed line.
    Sentence[size_t(Blank.SentenceWithWord)] = Blank.SentencePrefix + CorrectWord + Blank.SentenceSuffix;
    return WordOutcome::Right;
}

ProgressRecord WordStartRound::progress() const
{
    ProgressRecord r;
    r.program = BlendwiseProgram;
    r.question = ending();
    r.answer = CorrectWord;
    // Only the four shown starts are offered; [4] is left out.
    r.offered = {Onsets[0], Onsets[1], Onsets[2], Onsets[3]};
    r.clicks = Clicks;
    return r;
}

void WordStartRound::blankSentence()
{
    BlankMissingWord(CorrectWord, Sentence, Blank);
}

} // namespace vz
