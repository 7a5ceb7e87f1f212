#pragma once

#include "progressfile.h"
#include "questiontables.h"

#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace vz {

// What the sentence game remembers for the whole run, across stories: the
// start chosen on each group's first-pass page and the last picture shown.
struct SentenceMemory {
    std::array<QString, 6> FirstPassStart;
    QString LastImage;
};

// The question of one page: its group's sentences, the three endings offered
// and which of them is right.
struct SentenceQuestion {
    std::array<QString, 4> Starts;
    std::array<QString, 4> Ends;
    std::array<QString, 4> Images;
    std::array<int16_t, 6> EndingTops{};
    int16_t StartCount = 0;
    int16_t AnswerIndex = 0;
    int16_t Answered = 0;
    int tries = 0; // draws the right-ending choice took

    // Captions: the ending labels and the question line.
    std::array<QString, 4> Label;
    QString lblq;

    // A click on ending index: ignored once answered (and for no ending);
    // the right one moves up under the start, which becomes the question
    // line whole.
    enum class Answer { Ignored, Wrong, Right };
    Answer answer(int index);

    // The endings clicked since the question was built, in order.
    std::vector<ProgressClick> Clicks;
    // What the page asked and what the child clicked, for the progress file.
    ProgressRecord progress() const;
};

// Takes the group of the page's slot (page number modulo 4) for the story,
// with typographic quotes when the labels are in Arial.
void LoadSentenceGroup(SentenceQuestion &q, const SentenceTable &table, const QString &storyStem, int pageNumber,
                       bool arialFont);

// Shuffles the group, offers three endings and chooses the right one: not
// the picture of the question before, and on pages 6 to 9 not the start of
// the group's first pass, within 101 draws.
void BuildQuestion(SentenceQuestion &q, SentenceMemory &memory, int pageNumber, const std::function<float()> &random);

} // namespace vz
