#pragma once

#include "progressfile.h"
#include "questiontables.h"
#include "texts.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace vz {

// The rules of one page of the word-start game, with no window: four starts
// joined to a word's ending, three of which make words and one not; once the
// three words are made, the word missing from a sentence of the story is
// chosen among them. The window shows what each operation answers.
class WordStartRound {
public:
    enum class Phase {
        NoQuestion, // a title or end page, or a page the table lacks
        Making,     // starts are joined to the ending
        Choosing,   // three words made: which is the missing one?
        Solved,
    };
    enum class StartOutcome { Ignored, Joined, ThreeMade, BadStart };
    enum class WordOutcome { Ignored, Wrong, Right };

    // The page's question from the table. Every page draws from random, the
    // title and end pages too: which bad start is offered, then five swaps
    // of the starts. A page the table lacks keeps the previous question's
    // word, picture and sentence, as the window shows them.
    void load(const WordStartTable &table, const QString &storyStem, int pageNumber, bool arialFont,
              const std::function<float()> &random);

    // A click on start i (as the starts are shown, 0 to 3).
    StartOutcome clickStart(int i);
    // After a bad start: every start is offered again, no word is made.
    void startAgain();
    // A click on the word in row r of the words made (0 to 2).
    WordOutcome chooseWord(int r);

    // Cuts the missing word out of the sentence. A sentence that has a blank
    // already is left alone; one that was completed is blanked again (the
    // page is laid out afresh after a resize).
    void blankSentence();

    // What the page asked and what the child clicked, for the progress file.
    ProgressRecord progress() const;

    Phase phase() const { return m_phase; }
    bool startOffered(int i) const { return m_phase == Phase::Making && !m_joined[size_t(i)]; }
    QString ending() const { return CorrectWord.mid(m_wordStart.size()); }
    QString wordOfRow(int r) const { return Made[size_t(r)] + ending(); }

    int16_t PageCount = 0; // of the story, from the table; 0 when it has none
    QString CorrectWord;
    std::array<QString, 5> Onsets; // as shown: [0] to [3]; [4] the bad start not offered
    QString BadStart;
    QString PictureName;
    int16_t WordsMade = 0;
    std::array<QString, 3> Made;     // the starts of the words made, in order
    std::array<QString, 2> Sentence; // its two lines as shown
    int16_t QuoteState = 0;
    BlankedSentence Blank;
    // Every click that counted since the page was loaded, in order: the
    // words made, the bad starts, the words chosen.
    std::vector<ProgressClick> Clicks;

private:
    Phase m_phase = Phase::NoQuestion;
    QString m_wordStart; // the start of CorrectWord, which the ending follows
    std::array<bool, 4> m_joined{};
};

} // namespace vz
