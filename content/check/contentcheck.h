#pragma once

#include "diagnostic.h"
#include "questiontables.h"
#include "sounds.h"
#include "storysource.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <functional>
#include <vector>

namespace vz {

// What a reading teacher checks in the content and a machine can judge:
// fair word starts, real non-words, words a beginning reader can decode.
// Each rule is a plain function over the tables, so that small fixture
// tables can be fed to it as well as the real ones.

struct ContentSet {
    WordStartTable wordStart;
    SentenceTable sentences;
    std::vector<StorySource> stories;
};

// One way of reading a grapheme: its letters and the sounds it may make.
struct Grapheme {
    QString letters;           // "igh"; "a_e" is a split digraph
    bool finalOnly = false;    // written "y$": only at the end of a word
    QList<QStringList> sounds; // each a run of normalised phonemes (may be empty: silent)
};

// The lists kept with the content (folder content/rules).
struct ContentRules {
    QMap<QString, QString> deny;           // word -> why a child must not make it
    QSet<QString> tricky;                  // exception words taught by this level
    QMap<QString, QString> ambiguousRimes; // ending -> words that read it two ways
    QList<Grapheme> graphemes;             // the correspondences taught by this level
    QList<Diagnostic> errors;
};
// The diagnostics name the files as in the rules folder (deny.tsv ...).
ContentRules parseContentRules(const QString &denyTsv, const QString &trickyTxt, const QString &rimesTsv,
                               const QString &graphemesTsv);
ContentRules loadContentRules(const QString &dir);

struct CheckContext {
    ContentRules rules;
    QSet<QString> spellings;    // every word of the big word list, lower case: a non-word is none of them
    SoundDictionary dictionary; // the British word list by sound, proper nouns included
    Sounds *sounds = nullptr;
};

// What a rule found, at the line of the table or story it is about (line 0
// when it is about a whole table: how often a letter begins a wrong start).
struct Finding {
    QString rule;
    Diagnostic diagnostic;
};

using RuleCheck = std::function<QList<Finding>(const ContentSet &, CheckContext &)>;
struct ContentRule {
    QString id;
    QString summary;
    RuleCheck check;
};
// Every rule, in the order a reviewer would read them.
const QList<ContentRule> &contentRules();
QList<Finding> checkContent(const ContentSet &content, CheckContext &context);

// A start's kind: a single consonant, a blend of consonants or a digraph
// (one sound, two letters); empty when it is none of the starts taught.
QString startKind(const QString &start);

// Whether a word (lower case, letters only) can be sounded out with the
// graphemes, its normalised sound being what espeak-ng says.
bool decodable(const QString &word, const QString &sound, const QList<Grapheme> &graphemes);

// The words of a text shown to the child, as a reader meets them: without
// punctuation and apostrophes, hyphenated words split.
QStringList wordsOf(const QString &text);

} // namespace vz
