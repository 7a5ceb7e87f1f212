/*
 * Turns espeak-ng's British-voice transcriptions into normalised phoneme strings and builds word
 * lookups on them. phonemes strips stress and variant marks, cuts the rest into mnemonics by
 * longest match against kLongSymbols, and passes each through canonical so that merged vowels
 * compare equal. Sounds runs espeak-ng once per prepare over the words it has not cached yet, and
 * of only reads that cache, so prepare must come first. SoundDictionary groups words by normalised
 * sound, either from a word file paired line for line with a stored transcription or from a live
 * Sounds run.
 */
#include "sounds.h"

#include <QFile>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace vz {

namespace {

// espeak-ng's mnemonics of more than one character, longest first.
const QStringList kLongSymbols{u"aI@"_s, u"aU@"_s, u"eI"_s, u"aI"_s, u"OI"_s, u"oU"_s, u"aU"_s, u"i@"_s,
                               u"e@"_s,  u"U@"_s,  u"o@"_s, u"O@"_s, u"A@"_s, u"A:"_s, u"aa"_s, u"i:"_s,
                               u"u:"_s,  u"O:"_s,  u"3:"_s, u"@L"_s, u"@5"_s, u"tS"_s, u"dZ"_s};

// Unknown symbols come back as themselves; a bare length mark ":" maps to nothing and so drops
// out. For example, "aI@" gives "aI" and "@", and "A@" gives "A:".
QStringList canonical(const QString &symbol)
{
    static const QHash<QString, QStringList> map{{u"aI@"_s, {u"aI"_s, u"@"_s}},
                                                 {u"aU@"_s, {u"aU"_s, u"@"_s}},
                                                 // bath, palm and start are one vowel in a British voice
                                                 {u"A@"_s, {u"A:"_s}},
                                                 {u"aa"_s, {u"A:"_s}},
                                                 {u"A"_s, {u"A:"_s}},
                                                 // thought, north, force and (for most speakers) cure
                                                 {u"o@"_s, {u"O:"_s}},
                                                 {u"O@"_s, {u"O:"_s}},
                                                 {u"U@"_s, {u"O:"_s}},
                                                 {u"O"_s, {u"O:"_s}},
                                                 // happY and fleece, goose with and without length
                                                 {u"i"_s, {u"i:"_s}},
                                                 {u"u"_s, {u"u:"_s}},
                                                 // an r-coloured schwa is a plain schwa without the r
                                                 {u"3"_s, {u"@"_s}},
                                                 {u"@L"_s, {u"@"_s, u"l"_s}},
                                                 {u"@5"_s, {u"@"_s, u"l"_s}},
                                                 {u"L"_s, {u"l"_s}},
                                                 {u":"_s, {}}};
    const auto it = map.constFind(symbol);
    return it == map.constEnd() ? QStringList{symbol} : *it;
}

} // namespace

// Traced on "k'A@": the stress mark goes, leaving "kA@"; "k" matches no long symbol and stays;
// "A@" matches and becomes "A:"; the result is "k", "A:".
QStringList phonemes(const QString &espeak)
{
    QString s = espeak;
    // This must run before the marks are stripped, because "-" is itself a mark and stripping it
    // first would leave a stray "r" phoneme.
    s.remove(u"r-"_s); // a linking r, silent in a word said alone
    static const QString marks = u"',%=_|!~-;#2 \t"_s;
    QString clean;
    for (QChar c : s)
        if (!marks.contains(c))
            clean += c;
    QStringList out;
    for (qsizetype i = 0; i < clean.size();) {
        QString symbol = clean.mid(i, 1);
        // kLongSymbols is ordered longest first, so the first match is the longest one, and "aI@"
        // wins over "aI".
        for (const QString &l : kLongSymbols)
            if (clean.mid(i, l.size()) == l) {
                symbol = l;
                break;
            }
        i += symbol.size();
        out += canonical(symbol);
    }
    return out;
}

QString normalisedSound(const QString &espeak)
{
    return phonemes(espeak).join(u' ');
}

// Expects a normalised, space-separated sound. Each phoneme whose first character is a vowel
// letter counts once, so a diphthong counts as one: "aI @" gives 2, and an empty sound gives 0.
int vowelCount(const QString &sound)
{
    static const QString vowelStarts = u"aeiouAEIOUV03@"_s;
    int n = 0;
    for (const QString &p : sound.split(u' ', Qt::SkipEmptyParts))
        n += vowelStarts.contains(p[0]) ? 1 : 0;
    return n;
}

Sounds::Sounds(QString program) : m_program(std::move(program)) {}

// Needs a non-null error whenever words is non-empty, since failures write through it. The result
// is either one line per word or empty.
QStringList Sounds::transcribe(const QString &program, const QStringList &words, QString *error)
{
    if (words.isEmpty())
        return {};
    // One word a sentence: the full stop keeps espeak-ng from running words
    // together, so that it answers one line a word.
    QByteArray input;
    for (const QString &w : words)
        input += w.toUtf8() + ".\n";
    QProcess p;
    // The en-gb voice, quiet (no audio), phoneme mnemonics, words read from standard input.
    p.start(program, {u"-v"_s, u"en-gb"_s, u"-q"_s, u"-x"_s, u"--stdin"_s});
    if (!p.waitForStarted(10000)) {
        *error = u"%1 cannot be run (install the Debian package espeak-ng)"_s.arg(program);
        return {};
    }
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        *error = u"%1 failed: %2"_s.arg(program, QString::fromUtf8(p.readAllStandardError()));
        return {};
    }
    QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
    // The output ends in a newline, which splits into an empty last element; drop it so that the
    // counts can match.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() == words.size())
        return lines;
    // A single word that answers with the wrong number of lines cannot be split further, so the
    // error names it.
    if (words.size() == 1) {
        *error = u"%1 said %2 lines for \"%3\""_s.arg(program).arg(lines.size()).arg(words[0]);
        return {};
    }
    // Out of step somewhere: halve until the culprit speaks alone.
    const qsizetype half = words.size() / 2;
    const QStringList a = transcribe(program, words.mid(0, half), error);
    const QStringList b = a.isEmpty() ? QStringList{} : transcribe(program, words.mid(half), error);
    return a.isEmpty() || b.isEmpty() ? QStringList{} : a + b;
}

// Each new word is lower-cased and queued only once. With nothing missing, it returns true without
// running espeak-ng.
bool Sounds::prepare(const QStringList &words)
{
    QStringList missing;
    QSet<QString> seen;
    for (const QString &w : words) {
        const QString key = w.toLower();
        if (!key.isEmpty() && !m_known.contains(key) && !seen.contains(key)) {
            seen.insert(key);
            missing << key;
        }
    }
    if (missing.isEmpty())
        return true;
    const QStringList raw = transcribe(m_program, missing, &m_error);
    // transcribe returns all the lines or none, so a short result means m_error is set and nothing
    // is cached.
    if (raw.size() != missing.size())
        return false;
    for (qsizetype i = 0; i < missing.size(); ++i)
        m_known.insert(missing[i], normalisedSound(raw[i]));
    return true;
}

QString Sounds::of(const QString &word) const
{
    return m_known.value(word.toLower());
}

// m_words counts every call, duplicates included, so size() is the number of lines added, not of
// distinct words. Within one sound, each word is listed once.
void SoundDictionary::add(const QString &word, const QString &sound)
{
    ++m_words;
    QStringList &words = m_bySound[sound];
    if (!words.contains(word))
        words << word;
}

// On a read failure or a line-count mismatch, the dictionary comes back empty with error set.
SoundDictionary SoundDictionary::fromFiles(const QString &wordsPath, const QString &espeakPath, QString *error)
{
    SoundDictionary d;
    QFile wf(wordsPath), ef(espeakPath);
    if (!wf.open(QIODevice::ReadOnly) || !ef.open(QIODevice::ReadOnly)) {
        *error = u"cannot read %1 or %2"_s.arg(wordsPath, espeakPath);
        return d;
    }
    QStringList words = QString::fromUtf8(wf.readAll()).split(u'\n');
    QStringList sounds = QString::fromUtf8(ef.readAll()).split(u'\n');
    for (QStringList *l : {&words, &sounds})
        if (!l->isEmpty() && l->last().isEmpty())
            l->removeLast();
    if (words.size() != sounds.size()) {
        *error = u"%1 has %2 lines for the %3 words of %4: transcribe it again"_s.arg(espeakPath)
                     .arg(sounds.size())
                     .arg(words.size())
                     .arg(wordsPath);
        return d;
    }
    for (qsizetype i = 0; i < words.size(); ++i)
        d.add(words[i], normalisedSound(sounds[i]));
    return d;
}

// The result of prepare is ignored: words espeak-ng failed on get the empty sound and are grouped
// under it.
SoundDictionary SoundDictionary::fromWords(const QStringList &words, Sounds &sounds)
{
    SoundDictionary d;
    sounds.prepare(words);
    for (const QString &w : words)
        d.add(w, sounds.of(w));
    return d;
}

// An unreadable file sets error but later files are still read, so error holds only the last
// failure. Lines are trimmed, which also drops a trailing carriage return, and blank lines are
// skipped.
QSet<QString> loadSpellings(const QStringList &paths, QString *error)
{
    QSet<QString> words;
    for (const QString &path : paths) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = u"cannot read %1"_s.arg(path);
            continue;
        }
        for (const QByteArray &line : f.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                words.insert(QString::fromUtf8(line.trimmed()).toLower());
    }
    return words;
}

} // namespace vz
