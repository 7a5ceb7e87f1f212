/*
 * Walks every story file, picture and sound that the question tables lead the games to ask for,
 * and records each one that is missing from the data folder or present but unreadable.
 * checkDataFolder drives a Checker over each table stem: the story file, whose first page names
 * the title picture, then the DIB and question pictures. After the stems come the two fixed sounds
 * and one sound for each spoken word. Checker::find resolves names in the data folder, counts each
 * distinct name once and reports misses; picture, sound and story then try to load what it found.
 */
#include "datacheck.h"

#include "ansi.h"
#include "demodata.h"
#include "files.h"
#include "paths.h"
#include "storydatafile.h"
#include "wav.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSet>

using namespace Qt::StringLiterals;

namespace vz {
namespace {

// Far larger than any sound of the series; a bigger file is not one of them.
constexpr qint64 MaxSoundBytes = 64 * 1024 * 1024;

class Checker {
public:
    explicit Checker(const QString &dataDir) : m_dataDir(dataDir) {}

    DataCheckResult result;

    // The real file for a name the games ask for, or empty after reporting
    // it missing. Each name is looked at once.
    QString find(const QString &name, const QString &purpose, const QString &alternative = {})
    {
        // Keyed in capitals, so 'wavs\click.wav' and 'WAVS\CLICK.WAV' are one file; a repeat
        // returns empty with no problem added, so its caller checks nothing more.
        const QString key = name.toUpper();
        if (m_seen.contains(key))
            return {};
        m_seen.insert(key);
        ++result.filesChecked;
        // The alternative is tried only when the name itself is not found; a miss is reported
        // under the first name only.
        for (const QString &candidate : {name, alternative}) {
            if (candidate.isEmpty())
                continue;
            const QString real = resolveExisting(JoinPath(m_dataDir, candidate));
            // Only a regular file counts: a folder of that name is reported missing.
            if (!real.isEmpty() && QFileInfo(real).isFile())
                return real;
        }
        // A missing name is asked for in capitals, as the games ask.
        result.problems.push_back({DataProblem::Kind::Missing, shown(name.toUpper()), purpose, {}});
        return {};
    }

    void unreadable(const QString &real, const QString &purpose, const QString &reason)
    {
        result.problems.push_back({DataProblem::Kind::Unreadable, relative(real), purpose, reason});
    }

    void picture(const QString &name, const QString &purpose, const char *format = "BMP")
    {
        const QString real = find(name, purpose);
        if (!real.isEmpty() && QImage(real, format).isNull())
            unreadable(real, purpose, u"not a %1 picture that can be loaded"_s.arg(QString::fromLatin1(format)));
    }

    void sound(const QString &name, const QString &purpose, const QString &alternative = {})
    {
        const QString real = find(name, purpose, alternative);
        if (real.isEmpty())
            return;
        // The read is capped at MaxSoundBytes, so an oversized file fails the read and is reported
        // unreadable.
        const FileRead read = readFile(real, MaxSoundBytes);
        if (!read.ok() || !readWavInfo(read.bytes))
            unreadable(real, purpose, u"not a WAV sound that can be played"_s);
    }

    // The story file; returns its first page's picture name when it reads.
    QString story(const QString &stem)
    {
        const QString purpose = u"story file of %1"_s.arg(stem);
        const QString real = find(u"DATA\\"_s + stem.toUpper() + u".DAT"_s, purpose);
        if (real.isEmpty())
            return {};
        const FileRead read = readFile(real, MaxStoryFileBytes);
        if (!read.ok()) {
            unreadable(real, purpose,
                       read.error == ReadError::TooLarge ? u"too large to be a story file"_s : u"cannot be read"_s);
            return {};
        }
        const StoryData data = parseStoryData(read.bytes);
        switch (data.error) {
        case StoryError::None: break;
        case StoryError::File: unreadable(real, purpose, u"ends before its first page"_s); return {};
        case StoryError::BadFile: unreadable(real, purpose, u"not a story data file"_s); return {};
        case StoryError::BadFrame: unreadable(real, purpose, u"a page of it is damaged or missing"_s); return {};
        }
        // A story that parses with no error but has zero pages still yields no title picture.
        if (data.pages.empty()) {
            unreadable(real, purpose, u"holds no pages"_s);
            return {};
        }
        const QString picture = fromAnsi(data.pages.front().PagePicture);
        // The name must still make a plain file name once .BMP is added; otherwise no title
        // picture is checked for that stem.
        if (!isPlainFileName(picture + u".BMP"_s)) {
            unreadable(real, purpose, u"page 1 names no usable picture (\"%1\")"_s.arg(picture));
            return {};
        }
        return picture;
    }

private:
    QString relative(const QString &real) const
    {
        // Paths are reported relative to the resolved data folder, with the platform's separators.
        return QDir::toNativeSeparators(QDir(resolveExisting(m_dataDir)).relativeFilePath(real));
    }
    static QString shown(const QString &name)
    {
        QString s = name;
        // The backslashes of a game's name become slashes first, so toNativeSeparators can turn
        // them into the platform's own.
        return QDir::toNativeSeparators(s.replace(u'\\', u'/'));
    }

    QString m_dataDir;
    QSet<QString> m_seen;
};

} // namespace

DataCheckResult checkDataFolder(const QString &dataDir, const WordStartTable &words, const SentenceTable &sentences)
{
    Checker check(dataDir);
    for (const QString &stem : tableStems(words, sentences)) {
        const QString folder = u"BMPS\\"_s + stem.toUpper() + u"\\"_s;
        const QString title = check.story(stem);
        // The title picture is checked only when the story file read and named one.
        if (!title.isEmpty())
            check.picture(folder + title + u".BMP"_s, u"title picture of %1 (page 1 of its story file)"_s.arg(stem));
        check.picture(folder + stem.toUpper() + u".DIB"_s, u"story picture (DIB) of %1"_s.arg(stem));
        for (const QString &name : questionPictures(stem, words, sentences))
            check.picture(folder + name + u".BMP"_s, u"question picture of %1"_s.arg(stem));
    }
    check.sound(u"WAVS\\CLICK.WAV"_s, u"click sound"_s);
    check.sound(u"WAVS\\CHEER.WAV"_s, u"cheer sound of Sentences"_s);
    for (const QString &word : spokenWords(words)) {
        const QString name = wordSoundPath(word);
        // Blendwise also looks in WDS when RHYMES does not hold the word.
        QString alternative = name;
        alternative.replace(u"\\RHYMES\\"_s, u"\\WDS\\"_s);
        check.sound(name, u"spoken word \"%1\""_s.arg(word.toLower()), alternative);
    }
    return check.result;
}

} // namespace vz
