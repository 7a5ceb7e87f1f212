/*
 * Gives the word-start and sentence tables parsed from embedded UTF-8 text. Each is parsed on its
 * first call into a function-local static, and later calls return that same object.
 */
#include "builtin.h"

#include "sentences_tsv.h" // generated from sentences.tsv
#include "wordstart_tsv.h" // generated from wordstart.tsv

namespace vz {

const WordStartTable &builtInWordStartTable()
{
    static const WordStartTable table = parseWordStartTable(QString::fromUtf8(kWordStartTsv));
    return table;
}

const SentenceTable &builtInSentenceTable()
{
    static const SentenceTable table = parseSentenceTable(QString::fromUtf8(kSentencesTsv));
    return table;
}

} // namespace vz
