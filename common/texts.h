#pragma once

#include <QString>
#include <array>

namespace vz {

// Straight double quotes become typographic ones, opening and closing in
// turn; quoteState carries over from one text to the next, so a quotation
// opened in one line closes in the next. Only done for Arial, whose quotes
// the layout measures.
QString CurlQuotes(const QString &text, int16_t &quoteState, bool arialFont);

// The straight double quote or either typographic one.
bool IsQuoteChar(QChar c);

// Every run of spaces becomes exactly two, as all text shown to a child.
QString AddSpaces(const QString &text);

// Cuts the target word out of the sentence shown with a word-start question,
// searching the second line first. Does nothing once a line is blanked.
struct BlankedSentence {
    int16_t SentenceWithWord = 0;
    QString SentencePrefix;
    QString SentenceSuffix;
};
void BlankMissingWord(const QString &correctWord, std::array<QString, 2> &lblsentence, BlankedSentence &state);

} // namespace vz
