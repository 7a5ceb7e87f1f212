/*
 * Checks a set of reading content against a fixed list of rules. Each rule takes the ContentSet
 * and a CheckContext and returns Findings, and checkContent runs them in the order of contentRules
 * and stamps each finding with its rule id. loadContentRules reads four rule files from a folder
 * and parses them into ContentRules, which the rules read through ctx.rules. Rules that need
 * pronunciations first pass every word they will ask about to ctx.sounds->prepare and only then
 * call of(). decodable decides by dynamic programming whether a word's letters can produce its
 * phonemes using the grapheme list.
 */
#include "contentcheck.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vz {

namespace {

QString ending(const WordStartRecord &r)
{
    // This is the target word without its first right start; for the word "ship" with starts[0]
    // "sh" it gives "ip".
    return r.word.mid(r.starts[0].size());
}

QString made(const WordStartRecord &r, size_t i)
{
    // Indexes 0 to 2 are right starts and 3 to 4 wrong ones. With "ship" and "sh", a wrong start
    // "bl" makes "blip".
    return (r.starts[i] + ending(r)).toLower();
}

QString at(const WordStartEntry &e, const WordStartRecord &r)
{
    return u"%1 page %2 (%3)"_s.arg(e.stem).arg(r.page).arg(r.word);
}

// A finding about one question of the word-start table, at its line.
Finding about(const ContentSet &c, const WordStartEntry &e, const WordStartRecord &r, const QString &what)
{
    // The rule id is not set here; checkContent stamps it on every finding.
    return {{}, {c.wordStart.fileName, r.line, at(e, r) + u": "_s + what}};
}

// A finding about a whole table, or about nothing in one (espeak-ng failing).
Finding aboutAll(const QString &file, const QString &what)
{
    return {{}, {file, 0, what}};
}

struct DataLine {
    int line = 0;
    QString text;
};

// Lines of a rules file without comments and blank lines.
QList<DataLine> dataLines(const QString &text)
{
    // Line numbers are 1-based for diagnostics. Only the trimmed copy decides whether a line is
    // kept, so the stored text keeps its tabs and field positions.
    QList<DataLine> out;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString l = lines[i].trimmed();
        if (!l.isEmpty() && !l.startsWith(u'#'))
            out.append({int(i + 1), lines[i]});
    }
    return out;
}

QString readText(const QString &path, QList<Diagnostic> *errors)
{
    // A file that cannot be read adds a diagnostic and yields empty text, so parsing goes on with
    // no data lines from it and does not stop.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        errors->append({path, 0, u"cannot be read"_s});
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

bool isVowelLetter(QChar c)
{
    // Only lowercase a, e, i, o and u count, and y does not.
    return QStringView(u"aeiou").contains(c);
}

// Every text a child reads, with where it is: its file and line, and what
// it is within them.
struct Text {
    // This is where a shown text lives, and finding() builds a finding at that file and line with
    // the place prefixed.
    QString file;
    int line = 0;
    QString where;
    QString text;
    Finding finding(const QString &what) const { return {{}, {file, line, where + u": "_s + what}}; }
};

QList<Text> shownTexts(const ContentSet &c)
{
    // Story blocks on page 0 are skipped. The two parts of a record are joined with two spaces so
    // their edge words do not run together. Sentence rows for groups 1 to 4 are found through
    // slotOfGroup.
    QList<Text> out;
    for (const StorySource &s : c.stories)
        for (const StoryPicture &b : s.blocks)
            if (b.page > 0)
                out.append({s.fileName, b.textLine, u"page %1"_s.arg(b.page), b.text});
    for (const WordStartEntry &e : c.wordStart.entries)
        for (const WordStartRecord &r : e.records)
            out.append({c.wordStart.fileName, r.line, at(e, r), r.part1 + u"  "_s + r.part2});
    for (const SentenceBlock &b : c.sentences.blocks)
        for (int group = 1; group <= 4; ++group)
            for (const SentenceRow &row : b.slots[size_t(SentenceBlock::slotOfGroup(group))])
                out.append(
                    {c.sentences.fileName, row.line, u"%1 group %2"_s.arg(b.stem).arg(group), row.start + row.end});
    return out;
}

// --- the rules -------------------------------------------------------------

QList<Finding> checkStartKinds(const ContentSet &c, CheckContext &)
{
    // The kinds of the three right starts form the allowed set. A wrong start of any other kind is
    // reported: right starts "b", "c" and "d" are single consonants, so a wrong "bl", which is a
    // blend, is a clue. A start with no kind is reported once, and the second loop skips it
    // because its kind is empty.
    QList<Finding> out;
    for (const WordStartEntry &e : c.wordStart.entries)
        for (const WordStartRecord &r : e.records) {
            QSet<QString> goodKinds;
            for (size_t i = 0; i < 5; ++i) {
                const QString kind = startKind(r.starts[i]);
                if (kind.isEmpty())
                    out.append(about(c, e, r, u"'%1' is not a start taught at this level"_s.arg(r.starts[i])));
                else if (i < 3)
                    goodKinds.insert(kind);
            }
            for (size_t i = 3; i < 5; ++i) {
                const QString kind = startKind(r.starts[i]);
                if (!kind.isEmpty() && !goodKinds.contains(kind))
                    out.append(about(
                        c, e, r,
                        u"wrong start '%1' is a %2, unlike the right ones (%3, %4, %5): it gives itself away"_s.arg(
                            r.starts[i], kind, r.starts[0], r.starts[1], r.starts[2])));
            }
        }
    return out;
}

QList<Finding> checkStartSpread(const ContentSet &c, CheckContext &)
{
    // Only non-empty wrong starts count, keyed by their first letter in lower case.
    QMap<QChar, int> byLetter;
    int total = 0;
    for (const WordStartEntry &e : c.wordStart.entries)
        for (const WordStartRecord &r : e.records)
            for (size_t i = 3; i < 5; ++i)
                if (!r.starts[i].isEmpty()) {
                    ++byLetter[r.starts[i][0].toLower()];
                    ++total;
                }
    // Multiplying avoids rounding. With 40 wrong starts, 5 beginning with 's' gives 40, which is
    // not over 40, so it passes; 6 gives 48 and is reported with a limit of 40/8 = 5.
    QList<Finding> out;
    // At most one in eight: a letter that begins more wrong starts is a clue.
    for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it)
        if (it.value() * 8 > total)
            out.append(
                aboutAll(c.wordStart.fileName, u"'%1' begins %2 of the %3 wrong starts (at most %4)"_s.arg(it.key())
                                                   .arg(it.value())
                                                   .arg(total)
                                                   .arg(total / 8)));
    // v and z are also checked as one pool, so 3 'v' and 3 'z' among 40 wrong starts fail together
    // even though each alone passes.
    const int vz = byLetter.value(u'v') + byLetter.value(u'z');
    if (vz * 8 > total)
        out.append(
            aboutAll(c.wordStart.fileName,
                     u"v and z begin %1 of the %2 wrong starts (at most %3)"_s.arg(vz).arg(total).arg(total / 8)));
    return out;
}

QList<Finding> checkRimes(const ContentSet &c, CheckContext &ctx)
{
    QList<Finding> out;
    for (const WordStartEntry &e : c.wordStart.entries)
        for (const WordStartRecord &r : e.records) {
            // The ending is lowercased to match the keys of ambiguousRimes, whose value lists the
            // words that show both sounds.
            const QString end = ending(r).toLower();
            if (ctx.rules.ambiguousRimes.contains(end))
                out.append(about(
                    c, e, r, u"the ending '%1' sounds two ways (%2)"_s.arg(end, ctx.rules.ambiguousRimes.value(end))));
        }
    return out;
}

QList<Finding> checkNonWords(const ContentSet &c, CheckContext &ctx)
{
    QStringList words;
    for (const WordStartEntry &e : c.wordStart.entries)
        for (const WordStartRecord &r : e.records)
            for (size_t i = 0; i < 5; ++i)
                words << made(r, i);
    // All five made words of every record are prepared in one batch before any of() lookup. A
    // failure ends the whole rule with a single finding that has no file.
    if (!ctx.sounds->prepare(words))
        return {aboutAll({}, u"espeak-ng: "_s + ctx.sounds->error())};
    QList<Finding> out;
    for (const WordStartEntry &e : c.wordStart.entries)
        for (const WordStartRecord &r : e.records) {
            const QString target = ctx.sounds->of(made(r, 0));
            for (size_t i = 3; i < 5; ++i) {
                // Each wrong start can give up to three findings: the word is a real spelling, it
                // sounds like dictionary words (only the first six are listed), or its vowel count
                // differs from the target's.
                const QString nonWord = made(r, i);
                const QString sound = ctx.sounds->of(nonWord);
                if (ctx.spellings.contains(nonWord))
                    out.append(about(c, e, r, u"'%1' is a word"_s.arg(nonWord)));
                const QStringList alike = ctx.dictionary.wordsSounding(sound);
                if (!alike.isEmpty())
                    out.append(about(c, e, r,
                                     u"'%1' [%2] sounds like %3"_s.arg(nonWord, sound, alike.mid(0, 6).join(u", "_s))));
                // Said as it is spelt, a non-word has as many syllables as
                // the word it stands beside; espeak-ng spells out what it
                // cannot say.
                if (vowelCount(sound) != vowelCount(target))
                    out.append(about(
                        c, e, r, u"'%1' [%2] does not sound out like '%3' [%4]"_s.arg(nonWord, sound, r.word, target)));
            }
        }
    return out;
}

QList<Finding> checkDenyList(const ContentSet &c, CheckContext &ctx)
{
    // The deny words go into the same batch so their own sounds can be looked up below.
    QStringList words = ctx.rules.deny.keys();
    for (const WordStartEntry &e : c.wordStart.entries)
        for (const WordStartRecord &r : e.records)
            for (size_t i = 0; i < 5; ++i)
                words << made(r, i);
    if (!ctx.sounds->prepare(words))
        return {aboutAll({}, u"espeak-ng: "_s + ctx.sounds->error())};
    // If two deny words sound the same, insert keeps only one of them for that sound, and which
    // one follows the order of deny.
    QHash<QString, QString> denyBySound;
    for (auto it = ctx.rules.deny.cbegin(); it != ctx.rules.deny.cend(); ++it)
        denyBySound.insert(ctx.sounds->of(it.key()), it.key());
    QList<Finding> out;
    for (const WordStartEntry &e : c.wordStart.entries)
        for (const WordStartRecord &r : e.records)
            for (size_t i = 0; i < 5; ++i) {
                const QString w = made(r, i);
                // An exact spelling match comes first, and a match by sound only after it. The
                // message then reads "'w' is on the deny list: reason" or "'w' sounds like 'd',
                // which is on the deny list: reason".
                QString denied = ctx.rules.deny.contains(w) ? w : denyBySound.value(ctx.sounds->of(w));
                if (!denied.isEmpty())
                    out.append(about(c, e, r,
                                     u"'%1'%2 is on the deny list: %3"_s.arg(
                                         w, denied == w ? QString() : u" sounds like '%1', which"_s.arg(denied),
                                         ctx.rules.deny.value(denied))));
            }
    return out;
}

QList<Finding> checkRepeats(const ContentSet &c, CheckContext &)
{
    // The key is the lowercased target word, so "Ship" and "ship" count together. The map orders
    // the findings alphabetically, one per word with all of its places.
    QMap<QString, QStringList> pages;
    for (const WordStartEntry &e : c.wordStart.entries)
        for (const WordStartRecord &r : e.records)
            pages[r.word.toLower()] << u"%1 page %2"_s.arg(e.stem).arg(r.page);
    QList<Finding> out;
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
        if (it.value().size() > 3)
            out.append(
                aboutAll(c.wordStart.fileName, u"'%1' is the missing word %2 times (at most 3): %3"_s.arg(it.key())
                                                   .arg(it.value().size())
                                                   .arg(it.value().join(u", "_s))));
    return out;
}

QList<Finding> checkPageLength(const ContentSet &c, CheckContext &)
{
    QList<Finding> out;
    for (const StorySource &s : c.stories)
        for (const StoryPicture &b : s.blocks) {
            // Words are counted by spaces only, so "ice-cream" counts as one here though wordsOf
            // splits it. Blocks on page 0 are not limited.
            const qsizetype n = b.text.split(u' ', Qt::SkipEmptyParts).size();
            if (b.page > 0 && n > 17)
                out.append({{}, {s.fileName, b.textLine, u"page %1: %2 words (at most 17)"_s.arg(b.page).arg(n)}});
        }
    return out;
}

QList<Finding> checkDecoding(const ContentSet &c, CheckContext &ctx)
{
    struct Use {
        Text at;
        QString word;
    };
    // Every word of every shown text is used, plus the words made with right starts 1 and 2. Start
    // 0, the target word, is not added by this loop.
    QList<Use> uses;
    for (const Text &t : shownTexts(c))
        for (const QString &w : wordsOf(t.text))
            uses.append({t, w});
    // The words a child makes are read too.
    for (const WordStartEntry &e : c.wordStart.entries)
        for (const WordStartRecord &r : e.records)
            for (size_t i = 1; i < 3; ++i)
                uses.append(
                    {{c.wordStart.fileName, r.line, u"%1, start '%2'"_s.arg(at(e, r), r.starts[i]), {}}, made(r, i)});
    QStringList words;
    for (const Use &u : uses)
        words << u.word;
    if (!ctx.sounds->prepare(words))
        return {aboutAll({}, u"espeak-ng: "_s + ctx.sounds->error())};
    QList<Finding> out;
    QSet<QString> reported;
    for (const Use &u : uses) {
        const QString w = u.word.toLower();
        // Deduplicating by place and lowercased word reports a bad word once per page or row, not
        // once per occurrence. Words on the tricky list are never reported.
        const QString key = u.at.file + u.at.where + w;
        if (ctx.rules.tricky.contains(w) || reported.contains(key))
            continue;
        const QString sound = ctx.sounds->of(w);
        // The check uses the lowercased word, while the message keeps the spelling as written.
        if (!decodable(w, sound, ctx.rules.graphemes)) {
            reported.insert(key);
            out.append(u.at.finding(u"'%1' [%2] is neither decodable nor a tricky word"_s.arg(u.word, sound)));
        }
    }
    return out;
}

// Why the quotes of one whole sentence do not pair up, or empty: each
// opening mark begins a word, each closing one ends a word, in turn.
QString quoteProblem(const QString &text)
{
    // Only straight double quotes are tracked. Opening needs a space or the text start before and
    // a non-space after, and closing needs the reverse. In `He said "hi."` the first mark opens
    // and the last, at the end, closes. In `a"b` the mark has no space before it while nothing is
    // open, so it is reported as never opened, with a 1-based position.
    bool open = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'"')
            continue;
        const bool spaceBefore = i == 0 || text[i - 1].isSpace();
        const bool spaceAfter = i + 1 == text.size() || text[i + 1].isSpace();
        if (!open && (!spaceBefore || spaceAfter))
            return u"a quote closes at character %1 that was never opened"_s.arg(i + 1);
        if (open && (spaceBefore || !spaceAfter))
            return u"a quote opens at character %1 inside a quotation"_s.arg(i + 1);
        open = !open;
    }
    return open ? u"a quotation is not closed"_s : QString();
}

QList<Finding> checkQuotes(const ContentSet &c, CheckContext &)
{
    QList<Finding> out;
    for (const Text &t : shownTexts(c)) {
        // Trimming makes a mark at the edge of the text count as the start or end, and the message
        // shows that trimmed text.
        const QString problem = quoteProblem(t.text.trimmed());
        if (!problem.isEmpty())
            out.append(t.finding(u"'%1': %2"_s.arg(t.text.trimmed(), problem)));
    }
    return out;
}

} // namespace

// The lookup ignores case, so "Sh" is a digraph. Vowels, a lone "q" or "x", and anything not
// listed return empty, which the rules read as not taught at this level.
QString startKind(const QString &start)
{
    static const QSet<QString> singles{u"b"_s, u"c"_s, u"d"_s, u"f"_s, u"g"_s, u"h"_s, u"j"_s, u"k"_s, u"l"_s, u"m"_s,
                                       u"n"_s, u"p"_s, u"r"_s, u"s"_s, u"t"_s, u"v"_s, u"w"_s, u"y"_s, u"z"_s};
    static const QSet<QString> digraphs{u"ch"_s, u"sh"_s, u"th"_s, u"wh"_s, u"qu"_s};
    static const QSet<QString> blends{u"bl"_s,  u"br"_s,  u"cl"_s,  u"cr"_s,  u"dr"_s,  u"fl"_s,  u"fr"_s,
                                      u"gl"_s,  u"gr"_s,  u"pl"_s,  u"pr"_s,  u"sc"_s,  u"sk"_s,  u"sl"_s,
                                      u"sm"_s,  u"sn"_s,  u"sp"_s,  u"st"_s,  u"sw"_s,  u"tr"_s,  u"tw"_s,
                                      u"scr"_s, u"spl"_s, u"spr"_s, u"str"_s, u"shr"_s, u"thr"_s, u"squ"_s};
    const QString s = start.toLower();
    if (singles.contains(s))
        return u"single consonant"_s;
    if (digraphs.contains(s))
        return u"digraph"_s;
    if (blends.contains(s))
        return u"blend"_s;
    return {};
}

// The text is split on spaces, then on hyphens, and only letters are kept. "ice-cream," gives
// "ice" and "cream", and "don't" gives "dont"; pieces with no letters, such as "42", are dropped.
QStringList wordsOf(const QString &text)
{
    QStringList out;
    for (const QString &token : text.split(u' ', Qt::SkipEmptyParts))
        for (const QString &part : token.split(u'-', Qt::SkipEmptyParts)) {
            QString w;
            for (QChar ch : part)
                if (ch.isLetter())
                    w += ch;
            if (!w.isEmpty())
                out << w;
        }
    return out;
}

// The sound is a list of space-separated phonemes. An empty word or sound is never decodable. Each
// grapheme read at letter i advances j by the length of one of its sound alternatives, and an
// empty alternative makes its letters silent. If "sh", "i" and "p" each say one phoneme of a
// three-phoneme sound, then "ship" reaches (0,0), (2,1), (3,2) and (4,3), which is true.
bool decodable(const QString &word, const QString &sound, const QList<Grapheme> &graphemes)
{
    const QString w = word.toLower();
    const QStringList target = sound.split(u' ', Qt::SkipEmptyParts);
    const qsizetype n = w.size(), m = target.size();
    if (n == 0 || m == 0)
        return false;
    // reach[i][j]: the first i letters can say the first j phonemes.
    std::vector<std::vector<char>> reach(size_t(n + 1), std::vector<char>(size_t(m + 1), 0));
    reach[0][0] = 1;
    auto says = [&](qsizetype j, const QStringList &run) {
        // The length check comes before any comparison, so a run longer than the phonemes left
        // never reads past target.
        if (j + run.size() > m)
            return false;
        for (qsizetype k = 0; k < run.size(); ++k)
            if (target[j + k] != run[k])
                return false;
        return true;
    };
    // With graphemes from parseContentRules, letters are never empty, so every step moves to a
    // larger i. Each row is therefore complete before the loop reads it.
    for (qsizetype i = 0; i < n; ++i)
        for (qsizetype j = 0; j <= m; ++j) {
            if (!reach[size_t(i)][size_t(j)])
                continue;
            for (const Grapheme &g : graphemes) {
                if (g.letters.size() == 3 && g.letters[1] == u'_') {
                    // Split digraph: vowel, one consonant grapheme, a silent e
                    // that ends the word or comes before -s or -d.
                    if (w[i] != g.letters[0])
                        continue;
                    // The middle must be a consonant grapheme that can stand anywhere. In "cakes",
                    // the "a" at 1 takes "k" at 2 and the "e" at 3, with "s" left, so it reaches
                    // row 4 with the vowel and consonant phonemes and the e silent. The "s" is
                    // then matched by an ordinary grapheme.
                    for (const Grapheme &cons : graphemes) {
                        if (cons.finalOnly || cons.letters.contains(u'_')
                            || std::any_of(cons.letters.begin(), cons.letters.end(), isVowelLetter)
                            || QStringView(w).mid(i + 1, cons.letters.size()) != cons.letters)
                            continue;
                        const qsizetype e = i + 1 + cons.letters.size();
                        const QStringView rest = QStringView(w).mid(e + 1);
                        // e < n is tested before w[e] is read. Only "", "s" or "d" may follow the
                        // silent e.
                        if (e >= n || w[e] != u'e' || !(rest.isEmpty() || rest == u"s" || rest == u"d"))
                            continue;
                        for (const QStringList &v : g.sounds)
                            for (const QStringList &cs : cons.sounds)
                                if (says(j, v + cs))
                                    reach[size_t(e + 1)][size_t(j + v.size() + cs.size())] = 1;
                    }
                    continue;
                }
                const qsizetype len = g.letters.size();
                if (QStringView(w).mid(i, len) != g.letters || (g.finalOnly && i + len != n))
                    continue;
                for (const QStringList &s : g.sounds)
                    if (says(j, s))
                        reach[size_t(i + len)][size_t(j + s.size())] = 1;
            }
        }
    return reach[size_t(n)][size_t(m)];
}

ContentRules parseContentRules(const QString &denyTsv, const QString &trickyTxt, const QString &rimesTsv,
                               const QString &graphemesTsv)
{
    // Diagnostics carry bare file names here; loadContentRules prefixes the folder. Bad lines are
    // recorded and skipped, and a later duplicate deny or rime key overwrites the earlier one.
    ContentRules r;
    for (const DataLine &line : dataLines(denyTsv)) {
        const QStringList f = line.text.split(u'\t');
        if (f.size() != 2 || f[0].trimmed().isEmpty() || f[1].trimmed().isEmpty())
            r.errors.append({u"deny.tsv"_s, line.line, u"'%1' is not 'word<TAB>reason'"_s.arg(line.text)});
        else
            r.deny.insert(f[0].trimmed().toLower(), f[1].trimmed());
    }
    for (const DataLine &line : dataLines(trickyTxt))
        for (const QString &w : line.text.split(u' ', Qt::SkipEmptyParts))
            r.tricky.insert(w.toLower());
    for (const DataLine &line : dataLines(rimesTsv)) {
        const QStringList f = line.text.split(u'\t');
        if (f.size() != 2 || f[0].trimmed().isEmpty())
            r.errors.append({u"rimes.tsv"_s, line.line, u"'%1' is not 'ending<TAB>words'"_s.arg(line.text)});
        else
            r.ambiguousRimes.insert(f[0].trimmed().toLower(), f[1].trimmed());
    }
    // Names are lowercase letters with an optional "$" for word-final use only, as in "y$", or a
    // vowel, "_" and "e", as in "a_e". Only the first two fields are used.
    static const QRegularExpression graphemeName(u"^[a-z]+\\$?$|^[aeiou]_e$"_s);
    for (const DataLine &line : dataLines(graphemesTsv)) {
        const QStringList f = line.text.split(u'\t');
        Grapheme g;
        if (f.size() < 2 || !graphemeName.match(f[0].trimmed()).hasMatch()) {
            r.errors.append(
                {u"graphemes.tsv"_s, line.line, u"'%1' is not 'grapheme<TAB>sounds<TAB>examples'"_s.arg(line.text)});
            continue;
        }
        g.letters = f[0].trimmed();
        if (g.letters.endsWith(u'$')) {
            g.finalOnly = true;
            g.letters.chop(1);
        }
        // Alternatives are separated by "|", each is a list of space-separated phonemes, and "-"
        // stands for a silent grapheme.
        for (const QString &alternative : f[1].split(u'|')) {
            const QString a = alternative.trimmed();
            g.sounds.append(a == u"-" ? QStringList{} : a.split(u' ', Qt::SkipEmptyParts));
        }
        r.graphemes.append(g);
    }
    return r;
}

ContentRules loadContentRules(const QString &dir)
{
    // Missing files yield empty text, so rules still come back. Read errors are listed first, then
    // parse errors with the folder prefixed.
    QList<Diagnostic> errors;
    const QString deny = readText(dir + u"/deny.tsv"_s, &errors);
    const QString tricky = readText(dir + u"/tricky.txt"_s, &errors);
    const QString rimes = readText(dir + u"/rimes.tsv"_s, &errors);
    const QString graphemes = readText(dir + u"/graphemes.tsv"_s, &errors);
    ContentRules r = parseContentRules(deny, tricky, rimes, graphemes);
    for (Diagnostic &d : r.errors)
        d.file = dir + u'/' + d.file;
    r.errors = errors + r.errors;
    return r;
}

const QList<ContentRule> &contentRules()
{
    // This order is the order in which checkContent reports findings, and each id is stamped on
    // its rule's findings.
    static const QList<ContentRule> rules{
        {u"start-kind"_s, u"wrong starts are single consonants, blends or digraphs like the right ones"_s,
         checkStartKinds},
        {u"start-spread"_s, u"no letter begins more than one in eight wrong starts; v and z together neither"_s,
         checkStartSpread},
        {u"rime"_s, u"endings have one clear sound"_s, checkRimes},
        {u"non-word"_s, u"non-words are no word, do not sound like one and sound out like the target"_s, checkNonWords},
        {u"deny"_s, u"no combination is on the deny list or sounds like a word on it"_s, checkDenyList},
        {u"repeats"_s, u"no target word more than three times"_s, checkRepeats},
        {u"page-length"_s, u"at most 17 words a page"_s, checkPageLength},
        {u"decoding"_s, u"every word decodable at this level or a tricky word on the list"_s, checkDecoding},
        {u"quotes"_s, u"every quotation of a whole sentence opens and closes"_s, checkQuotes},
    };
    return rules;
}

QList<Finding> checkContent(const ContentSet &content, CheckContext &context)
{
    QList<Finding> all;
    for (const ContentRule &rule : contentRules())
        for (Finding f : rule.check(content, context)) {
            f.rule = rule.id;
            all.append(f);
        }
    return all;
}

} // namespace vz
