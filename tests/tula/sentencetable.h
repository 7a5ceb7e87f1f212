/*
 * Supplies shared fixtures for the sentence game tests: a parsed sentence table for one story, and
 * scripted random sources that return queued numbers in order. A helper puts draws in front that
 * leave the sentence order unshuffled.
 */
#pragma once

#include "questiontables.h"

#include <deque>
#include <functional>
#include <memory>

namespace vz::test {

// A sentence table of one story whose groups show the rules: three and four
// sentences, quotes, a long ending, pictures that repeat.
inline const char kSentenceTable[] =
    "story\t49ship\n"
    "group\t1\n"
    "sentence\tMeg  ran  to  the  \tshop.\tCOL02\n"
    "sentence\tSam  had  a  big  \tred  bus.\tCOL03\n"
    "sentence\t\"Hop  on!\"  said  \tDad.\tCOL04\n"
    "group\t2\n"
    "sentence\tThe  cat  sat  on  \tthe  mat.\tCOL05\n"
    "sentence\tRex  dug  in  \tthe  mud.\tCOL06\n"
    "sentence\tGran  had  \ta  hat.\tCOL07\n"
    "group\t3\n"
    "sentence\tOne  \ta.\tBIG\n"
    "sentence\tTwo  \tb.\tWIDE\n"
    "sentence\tThree  \tc.\tBAD\n"
    "sentence\tFour  \td.\tCOL02\n"
    "group\t4\n"
    "sentence\tMeg  said,  \t\"It  is  a  very  long  ending  that  goes  on  and  on  and  on  and  on  "
    "and  on  and  on  and  on.\"\tCOL03\n"
    "sentence\tSam  said,  \t\"Hi!\"\tCOL04\n"
    "sentence\tA  \tb.\tCOL05\n"
    "sentence\tC  \td.\tCOL06\n";

inline const SentenceTable &table()
{
    // Parsed once on first call and kept for the life of the program, so every test reads the same
    // table.
    static const SentenceTable t = parseSentenceTable(QString::fromUtf8(kSentenceTable));
    return t;
}

inline std::function<float()> script(std::deque<float> values)
{
    // Held by a shared pointer so every copy of the returned function draws from one queue; once
    // it is empty each call yields 0, e.g. script({0.5f}) gives 0.5, then 0, 0 and so on.
    auto queue = std::make_shared<std::deque<float>>(std::move(values));
    return [queue] {
        if (queue->empty())
            return 0.0f;
        const float v = queue->front();
        queue->pop_front();
        return v;
    };
}

inline std::deque<float> noShuffle(std::deque<float> answerDraws)
{
    std::deque<float> d(18, 0.0f); // nine swaps of place 0 with itself
    // The caller's draws come after the 18 shuffle draws, so they are the ones the answer pick
    // consumes.
    d.insert(d.end(), answerDraws.begin(), answerDraws.end());
    return d;
}

} // namespace vz::test
