/*
 * Derives from the question tables what a data folder must hold, namely story stems, spoken words
 * with their sound paths and picture names, and builds a story data file and two synthesised
 * sounds. The lists keep the first occurrence of each value in table order through addOnce.
 * storyDataFile encodes the text to ANSI and lays out one frame per page for writeStoryData.
 * clickSound and cheerSound compute waves in doubles at DemoSampleRate and hand them to toSamples,
 * which scales them to a chosen fraction of full scale.
 */
#include "demodata.h"

#include "ansi.h"
#include "paths.h"
#include "storydatafile.h"

#include <QSet>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace vz {
namespace {

void addOnce(QStringList &list, const QString &value, Qt::CaseSensitivity cs)
{
    if (!list.contains(value, cs))
        list.append(value);
}

// Decimal text for a numeric field of a story file.
QByteArray number(int16_t v)
{
    return QByteArray::number(v);
}

// Scales samples so that the loudest one reaches peak (0..1 of full scale).
std::vector<int16_t> toSamples(const std::vector<double> &wave, double peak)
{
    double loudest = 0;
    for (double v : wave)
        loudest = std::max(loudest, std::abs(v));
    // With peak 0.5 and the loudest value at 2.0, gain is 8191.75, so 2.0 becomes 16384. An
    // all-zero wave gets gain 0 instead of a division by zero, and stays silent.
    const double gain = loudest > 0 ? peak * 32767.0 / loudest : 0;
    std::vector<int16_t> out(wave.size());
    for (size_t i = 0; i < wave.size(); ++i)
        out[i] = int16_t(std::lround(wave[i] * gain));
    return out;
}

} // namespace

// Word-start stems come first, then sentence stems. A stem found in both tables, in any case,
// appears once.
QStringList tableStems(const WordStartTable &words, const SentenceTable &sentences)
{
    QStringList stems;
    for (const WordStartEntry &e : words.entries)
        addOnce(stems, e.stem.toLower(), Qt::CaseSensitive);
    for (const SentenceBlock &b : sentences.blocks)
        addOnce(stems, b.stem.toLower(), Qt::CaseSensitive);
    return stems;
}

QStringList spokenWords(const WordStartTable &words)
{
    QStringList spoken;
    QSet<QString> files;
    for (const WordStartEntry &e : words.entries) {
        for (const WordStartRecord &r : e.records) {
            // The ending is the word with as many leading letters removed as starts[0] has: "then"
            // with first start "th" leaves "en".
            const QString ending = r.word.mid(r.starts[0].size());
            for (size_t i = 0; i < 3; ++i) {
                const QString word = r.starts[i] + ending;
                const QString file = NameToStem(word, 0);
                // Words are deduplicated by their sound file, not by their spelling, and words
                // that give no file name are skipped.
                if (file.isEmpty() || files.contains(file))
                    continue;
                files.insert(file);
                spoken.append(word);
            }
        }
    }
    return spoken;
}

QString wordSoundPath(const QString &word)
{
    return u"WAVS\\RHYMES\\"_s + NameToStem(word, 0) + u".WAV"_s;
}

// Word-start pictures come first, then the images of every row of every sentence slot.
QStringList questionPictures(const QString &stem, const WordStartTable &words, const SentenceTable &sentences)
{
    QStringList names;
    if (const WordStartEntry *e = words.find(stem))
        for (const WordStartRecord &r : e->records)
            addOnce(names, r.picture, Qt::CaseInsensitive);
    if (const SentenceBlock *b = sentences.find(stem))
        for (const std::vector<SentenceRow> &rows : b->slots)
            for (const SentenceRow &row : rows)
                addOnce(names, row.image, Qt::CaseInsensitive);
    return names;
}

std::optional<QByteArray> storyDataFile(const QString &title, const QStringList &pagePictures)
{
    bool lossless = true;
    const QByteArray titleBytes = toAnsi(title, &lossless);
    // A story with no pages, or a title that ANSI cannot hold, yields nothing.
    if (!lossless || pagePictures.isEmpty())
        return std::nullopt;
    // The title, the page count, then four zero fields.
    const std::vector<QByteArray> header{titleBytes, QByteArray::number(pagePictures.size()), "0", "0", "0", "0"};
    std::vector<std::vector<QByteArray>> frames;
    for (qsizetype i = 0; i < pagePictures.size(); ++i) {
        const QByteArray name = toAnsi(pagePictures[i], &lossless);
        if (!lossless)
            return std::nullopt;
        // Page 1 sits where the title picture goes; every later page uses the page placement.
        const PicturePlacement &at = i == 0 ? TitlePicturePlacement : PagePicturePlacement;
        // No groups, one picture record, no notes; the closing line is not NEXT.
        frames.push_back({FrameMarker,
                          "0",
                          {},
                          "1",
                          number(at.left),
                          number(at.top),
                          number(at.width),
                          number(at.height),
                          name,
                          {},
                          "0",
                          {},
                          "END"});
    }
    return writeStoryData(StoryMagic, header, frames);
}

std::vector<int16_t> clickSound()
{
    // 30 ms: a 1.6 kHz tick that dies away within a few milliseconds, with a
    // soft onset so that it does not pop.
    const int n = DemoSampleRate * 30 / 1000;
    std::vector<double> wave(size_t(n), 0.0);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / DemoSampleRate;
        // Rises linearly to full over 1.5 ms, while the 5 ms decay dies away under it.
        const double onset = std::min(1.0, t / 0.0015);
        wave[size_t(i)] = onset * std::exp(-t / 0.005) * std::sin(2 * std::numbers::pi * 1600 * t);
    }
    return toSamples(wave, 0.35);
}

std::vector<int16_t> cheerSound()
{
    // C5, E5, G5, C6: each note rings on under the next; the last one is held.
    const double notes[] = {523.25, 659.26, 783.99, 1046.50};
    const double step = 0.12, last = 0.36, fade = 0.05;
    // The onsets are 0.12 s apart, so the last note starts at 0.36 s and holds for another 0.36 s:
    // 0.72 s, or 15876 samples.
    const double total = 3 * step + last;
    const int n = int(total * DemoSampleRate);
    std::vector<double> wave(size_t(n), 0.0);
    for (int k = 0; k < 4; ++k) {
        const double start = k * step;
        for (int i = int(start * DemoSampleRate); i < n; ++i) {
            const double t = double(i) / DemoSampleRate - start;
            // An 8 ms attack, then a decay time constant of 0.12 s, or 0.22 s for the held top
            // note.
            const double envelope = std::min(1.0, t / 0.008) * std::exp(-t / (k == 3 ? 0.22 : 0.12));
            const double phase = 2 * std::numbers::pi * notes[k] * t;
            // The fundamental plus its second and third harmonics at 0.3 and 0.1, giving a
            // brighter tone than a pure sine.
            wave[size_t(i)] += envelope * (std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase));
        }
    }
    // End on silence rather than a cut.
    for (int i = 0; i < n; ++i) {
        const double left = total - double(i) / DemoSampleRate;
        // A linear fade over the last 50 ms: with 25 ms left, a sample is halved.
        if (left < fade)
            wave[size_t(i)] *= left / fade;
    }
    return toSamples(wave, 0.5);
}

} // namespace vz
