#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace vz {

// How words sound, from espeak-ng's British voice (phoneme mnemonics, -x).
// Transcriptions are normalised to space-separated phonemes: stress, length
// and the voice's variant marks are dropped and the vowels that a British
// speaker does not tell apart (bath/start, thought/force/cure, happy/fleece,
// lettER/schwa) are merged, so that near-identical transcriptions compare equal.
QStringList phonemes(const QString &espeak);
QString normalisedSound(const QString &espeak);
int vowelCount(const QString &sound);

// Runs espeak-ng on many words at once and keeps what it said.
class Sounds {
public:
    explicit Sounds(QString program = QStringLiteral("espeak-ng"));

    // Transcribes the words not known yet, in one run. False, with error()
    // set, when espeak-ng cannot be run or answers out of step.
    bool prepare(const QStringList &words);
    // The normalised sound of a prepared word (empty if it was not prepared).
    QString of(const QString &word) const;
    QString error() const { return m_error; }

    // Raw transcriptions, one per word, by one espeak-ng run.
    static QStringList transcribe(const QString &program, const QStringList &words, QString *error);

private:
    QString m_program;
    QHash<QString, QString> m_known; // lower-cased word -> normalised sound
    QString m_error;
};

// A word list by sound: which words sound like a given normalised sound.
class SoundDictionary {
public:
    // The word list and espeak-ng's transcription of it, line for line.
    static SoundDictionary fromFiles(const QString &wordsPath, const QString &espeakPath, QString *error);
    static SoundDictionary fromWords(const QStringList &words, Sounds &sounds);

    QStringList wordsSounding(const QString &sound) const { return m_bySound.value(sound); }
    qsizetype size() const { return m_words; }

private:
    void add(const QString &word, const QString &sound);
    QHash<QString, QStringList> m_bySound;
    qsizetype m_words = 0;
};

// The lower-cased words of word lists (one word a line), for spelling.
QSet<QString> loadSpellings(const QStringList &paths, QString *error);

} // namespace vz
