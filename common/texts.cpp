/*
 * Small text transforms for display: curling straight quotes, widening spaces, and cutting a word
 * out of a two-line sentence.
 */
#include "texts.h"

namespace vz {

QString CurlQuotes(const QString &text, int16_t &quoteState, bool arialFont)
{
    if (!arialFont)
        return text;
    QString out = text;
    // Each straight quote flips quoteState before it is replaced, so from state 0 the text a "b" c
    // becomes a “b” c and ends back at state 0.
    for (qsizetype p = out.indexOf(u'"'); p >= 0; p = out.indexOf(u'"', p + 1)) {
        quoteState = int16_t(1 - quoteState);
        out[p] = quoteState == 1 ? QChar(0x201C) : QChar(0x201D);
    }
    return out;
}

bool IsQuoteChar(QChar c)
{
    return c == u'"' || c == QChar(0x201C) || c == QChar(0x201D);
}

QString AddSpaces(const QString &text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        out.append(c);
        if (c == u' ')
            out.append(c);
    }
    qsizetype p;
    // Doubling turns a run of n spaces into 2n, then each run of three loses one space until only
    // two are left. Example: two spaces become four, then three, then two.
    while ((p = out.indexOf(QStringLiteral("   "))) >= 0)
        out.remove(p + 1, 1);
    return out;
}

void BlankMissingWord(const QString &correctWord, std::array<QString, 2> &lblsentence, BlankedSentence &state)
{
    if (correctWord.isEmpty())
        return;
    // An underscore in either line means a word is already blanked, so a second call leaves the
    // lines and state as they are.
    if (lblsentence[0].contains(u'_') || lblsentence[1].contains(u'_'))
        return;
    qsizetype p = lblsentence[1].indexOf(correctWord);
    if (p >= 0) {
        state.SentenceWithWord = 1;
    } else {
        state.SentenceWithWord = 0;
        p = lblsentence[0].indexOf(correctWord);
    }
    // A word found in neither line leaves the sentence as it is.
    if (p < 0)
        return;
    const QString &s = lblsentence[size_t(state.SentenceWithWord)];
    state.SentencePrefix = s.left(p);
    state.SentenceSuffix = s.mid(p + correctWord.size());
    // Only the first occurrence is replaced, by as many underscores as the word has characters;
    // the prefix and suffix are kept in state.
    lblsentence[size_t(state.SentenceWithWord)] = state.SentencePrefix + QString(correctWord.size(), u'_')
                                                  + state.SentenceSuffix;
}

} // namespace vz
