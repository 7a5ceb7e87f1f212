// vzdemo: makes the demo data folder (DATA, BMPS, WAVS) from the content
// sources: story files from the story sources, pictures drawn by vzart,
// the click and cheer sounds, and every word the word-start game speaks.

#include "ansi.h"
#include "builtin.h"
#include "catalogue.h"
#include "demodata.h"
#include "files.h"
#include "paths.h"
#include "storysource.h"
#include "wav.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTextStream>
#include <QThread>

#include <deque>
#include <memory>

using namespace vz;
using namespace Qt::StringLiterals;

namespace {

// Failure carries the message that main prints after "vzdemo: " before exiting with 1; throwing it
// lets any step stop the run, and unwinding still runs the staging guard in run.
struct Failure {
    QString message;
};

// fail never returns, so a check can call it in place of returning, and the code after the check
// may assume it passed.
[[noreturn]] void fail(const QString &message)
{
    throw Failure{message};
}

// One stdout stream is shared by the whole program, so main can flush what it holds before writing
// an error to stderr.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// The title picture of the blue story that is there only to show that the
// chooser leaves stories outside 49 to 64 out.
constexpr QStringView kBlueStem = u"47dragon";
// This whole string is passed as the --draw argument of vzart scene, and vzart decides what it
// means.
constexpr QStringView kBlueTitleDraw = u"woods ; cloud 480 90 ; meg:wave 250 460 ; sam:point 350 462 ; kit 440 462";
// A story file whose stem the catalogue does not know.
constexpr QStringView kUncataloguedStem = u"70extra";

// Job is one external program to run; the what text names the job in every failure message about
// it.
struct Job {
    QString program;
    QStringList arguments;
    QString what;
};

// Runs the jobs, several at a time, and stops at the first that fails.
void runJobs(std::deque<Job> jobs, int parallel)
{
    // The unique_ptr keeps each QProcess at one address while its Running entry is moved into and
    // out of the deque.
    struct Running {
        Job job;
        std::unique_ptr<QProcess> process;
    };
    std::deque<Running> running;
    // This waits on the oldest started process, not the first to end. With parallel 3 and a slow
    // first job, the loop blocks on that job even if the other two are done. A two-minute timeout,
    // a crash or a nonzero exit code all fail with the command line.
    const auto finishFront = [&]() {
        Running r = std::move(running.front());
        running.pop_front();
        QProcess &p = *r.process;
        const bool finished = p.waitForFinished(120000);
        if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            // Standard error comes before standard output, and the joined text is trimmed; it is
            // added after a colon and a line break only when it is not empty.
            const QString said = QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput()).trimmed();
            fail(u"%1 failed (%2 %3)%4"_s.arg(r.job.what, r.job.program, r.job.arguments.join(u' '),
                                              said.isEmpty() ? QString() : u":\n"_s + said));
        }
    };
    // A job is started while fewer than parallel are running; otherwise the front job is finished.
    // With five jobs and parallel 2 the order is: start 1, start 2, finish 1, start 3, finish 2,
    // start 4, and so on.
    while (!jobs.empty() || !running.empty()) {
        if (!jobs.empty() && int(running.size()) < parallel) {
            Running r{std::move(jobs.front()), std::make_unique<QProcess>()};
            jobs.pop_front();
            r.process->start(r.job.program, r.job.arguments);
            // start does not wait, so a missing program is caught here before more jobs are
            // started.
            if (!r.process->waitForStarted(30000))
                fail(u"Could not start %1 for %2: %3"_s.arg(r.job.program, r.job.what, r.process->errorString()));
            running.push_back(std::move(r));
            continue;
        }
        finishFront();
    }
}

// The parent folder is made first, then the file is replaced through replaceFileAtomically; if
// either step fails, the run stops.
void write(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).path()) || !replaceFileAtomically(path, bytes))
        fail(u"Could not write %1."_s.arg(QDir::toNativeSeparators(path)));
}

// The story's DIB picture: 1 x 1, 8 bits a pixel with a full colour table.
void writeDib(const QString &path)
{
    // The colour table runs from black at index 0 to white at index 255, and fill(255u) sets the
    // one pixel to index 255, so the picture is a single white pixel saved as BMP under a .DIB
    // name.
    QImage dib(1, 1, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (int i = 0; i < 256; ++i)
        colours.append(qRgb(i, i, i));
    dib.setColorTable(colours);
    dib.fill(255u);
    if (!QDir().mkpath(QFileInfo(path).path()) || !dib.save(path, "BMP"))
        fail(u"Could not write %1."_s.arg(QDir::toNativeSeparators(path)));
}

// Only the stem is upper-cased, so (DATA, "49cat", ".DAT") gives DATA/49CAT.DAT; callers pass the
// extension already in capitals.
QString upperFile(const QString &dir, const QString &stem, const QString &extension)
{
    return QDir(dir).filePath(stem.toUpper() + extension);
}

// The data folder is replaced as a whole; refuse to replace a folder that
// holds anything a data folder of ours would not.
void checkReplaceable(const QString &dir)
{
    // Hidden entries count too, so a hidden folder also blocks the swap. The names are matched
    // ignoring case, and an empty folder passes.
    const QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &e : entries)
        if (!QStringList{u"DATA"_s, u"BMPS"_s, u"WAVS"_s}.contains(e, Qt::CaseInsensitive))
            fail(u"%1 holds %2, so it is not a demo data folder; nothing was replaced."_s.arg(
                QDir::toNativeSeparators(dir), e));
}

int run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Makes the demo data folder from the content sources."_s);
    parser.addHelpOption();
    const QCommandLineOption vzartOpt(u"vzart"_s, u"The picture tool."_s, u"path"_s);
    const QCommandLineOption spritesOpt(u"sprites"_s, u"Folder of the sprites."_s, u"dir"_s);
    const QCommandLineOption storiesOpt(u"stories"_s, u"Folder of the story sources."_s, u"dir"_s);
    const QCommandLineOption outOpt(u"out"_s, u"The data folder to make (replaced whole)."_s, u"dir"_s);
    const QCommandLineOption espeakOpt(u"espeak"_s, u"The speech synthesiser."_s, u"path"_s, u"espeak-ng"_s);
    // The default is twice the ideal thread count, kept within 2 to 16: 4 threads give 8, and 12
    // threads give 16.
    const QCommandLineOption jobsOpt(u"jobs"_s, u"Programs run at once."_s, u"n"_s,
                                     QString::number(std::clamp(QThread::idealThreadCount() * 2, 2, 16)));
    parser.addOptions({vzartOpt, spritesOpt, storiesOpt, outOpt, espeakOpt, jobsOpt});
    parser.process(arguments);
    // --espeak and --jobs have defaults, so only these four options must be given.
    for (const QCommandLineOption *o : {&vzartOpt, &spritesOpt, &storiesOpt, &outOpt})
        if (!parser.isSet(*o))
            fail(u"--%1 is needed; --help tells the options."_s.arg(o->names().first()));
    const QString vzart = parser.value(vzartOpt);
    const QString sprites = parser.value(spritesOpt);
    const QString storiesDir = parser.value(storiesOpt);
    // Cleaning removes a trailing separator, so "out/" becomes ".../out" and the siblings
    // ".../out.new" and ".../out.old" sit beside it rather than inside it.
    const QString outDir = QDir::cleanPath(QFileInfo(parser.value(outOpt)).absoluteFilePath());
    const QString espeak = parser.value(espeakOpt);
    // A --jobs value that is not a number reads as 0, which max raises to 1, so jobs then run one
    // at a time.
    const int parallel = std::max(1, parser.value(jobsOpt).toInt());

    QElapsedTimer clock;
    clock.start();
    const WordStartTable &words = builtInWordStartTable();
    const SentenceTable &sentences = builtInSentenceTable();
    if (!words.errors.isEmpty() || !sentences.errors.isEmpty())
        fail(u"The built-in question tables have mistakes; the content tests name them."_s);
    // The folder is checked before anything is built, so a refused folder costs no work.
    if (QFileInfo::exists(outDir))
        checkReplaceable(outDir);

    // Everything is made beside the folder and swapped in at the end, so a
    // failed run leaves the last good data folder in place.
    const QString staging = outDir + u".new"_s;
    // A staging folder left behind by an earlier run that was killed is cleared first.
    if (QFileInfo::exists(staging) && !QDir(staging).removeRecursively())
        fail(u"Could not clear %1."_s.arg(QDir::toNativeSeparators(staging)));
    // On any exit, including a thrown Failure, the guard removes the staging folder; after a
    // successful swap that path no longer exists, so nothing is left to remove.
    struct StagingGuard {
        QString path;
        ~StagingGuard() { QDir(path).removeRecursively(); }
    } stagingGuard{staging};
    const QString data = QDir(staging).filePath(u"DATA"_s);
    const QString bmps = QDir(staging).filePath(u"BMPS"_s);
    const QString rhymes = QDir(staging).filePath(u"WAVS/RHYMES"_s);
    for (const QString &d : {data, bmps, rhymes})
        if (!QDir().mkpath(d))
            fail(u"Could not make %1."_s.arg(QDir::toNativeSeparators(d)));

    // An empty result from storyDataFile stops the run and names the stem.
    const auto writeStory = [&](const QString &stem, const QString &title, const QStringList &pagePictures) {
        const std::optional<QByteArray> dat = storyDataFile(title, pagePictures);
        if (!dat)
            fail(u"The story file of %1 cannot hold its title or a picture name."_s.arg(stem));
        write(upperFile(data, stem, u".DAT"_s), *dat);
    };

    std::deque<Job> jobs;
    // One green story is made for each stem the two built-in tables name.
    const QStringList stems = tableStems(words, sentences);
    for (const QString &stem : stems) {
        const QString source = QDir(storiesDir).filePath(stem + u".txt"_s);
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            fail(u"Could not read the story source %1."_s.arg(QDir::toNativeSeparators(source)));
        const StorySource story = parseStorySource(QString::fromUtf8(file.readAll()), source);
        if (!story.errors.isEmpty())
            fail(story.errors.first().toString());
        QStringList pagePictures;
        // Pages are counted from 1, and pagePictures keeps page order; a page with no picture, or
        // a picture with no name, stops the run.
        for (int page = 1; page <= story.pageCount(); ++page) {
            const StoryPicture *p = story.page(page);
            if (!p || p->name.isEmpty())
                fail(u"%1: page %2 has no picture."_s.arg(source).arg(page));
            pagePictures << p->name;
        }
        // The catalogue title is used when it is not empty; otherwise the title from the story
        // source is used.
        const QString title = lookupStory(stem).title;
        writeStory(stem, title.isEmpty() ? story.title : title, pagePictures);
        const QString pictureDir = QDir(bmps).filePath(stem.toUpper());
        writeDib(upperFile(pictureDir, stem, u".DIB"_s));
        // The DIB is written now, while vzart compose is only queued and runs later in runJobs.
        jobs.push_back({vzart,
                        {u"compose"_s, u"--sprites"_s, sprites, u"--story"_s, source, u"--out"_s, pictureDir,
                         u"--title-size"_s, u"360x270"_s},
                        u"Drawing the pictures of %1"_s.arg(stem)});
    }

    // Stories outside the green level, for the chooser to leave out.
    const QString blue = kBlueStem.toString();
    const QString blueDir = QDir(bmps).filePath(blue.toUpper());
    // The blue story has a single page, COL01, and vzart scene draws that picture to COL01.BMP in
    // the story's own picture folder.
    writeStory(blue, lookupStory(blue).title, {u"COL01"_s});
    writeDib(upperFile(blueDir, blue, u".DIB"_s));
    jobs.push_back({vzart,
                    {u"scene"_s, u"--sprites"_s, sprites, u"--draw"_s, kBlueTitleDraw.toString(), u"--out"_s,
                     QDir(blueDir).filePath(u"COL01.BMP"_s), u"--size"_s, u"360x270"_s},
                    u"Drawing the title picture of %1"_s.arg(blue)});
    const QString extra = kUncataloguedStem.toString();
    // This story gets only a story file, with no picture folder and no pictures.
    writeStory(extra, u"70 Not in the catalogue"_s, {u"COL01"_s});

    write(QDir(staging).filePath(u"WAVS/CLICK.WAV"_s), pcmWav(clickSound(), DemoSampleRate));
    write(QDir(staging).filePath(u"WAVS/CHEER.WAV"_s), pcmWav(cheerSound(), DemoSampleRate));

    // Words are spoken in lower case: a capital would make the synthesiser
    // spell some of them out.
    const QStringList spoken = spokenWords(words);
    // WORDS.TXT uses CRLF line ends and toAnsi text; after the header each line holds a file name,
    // a tab and the word as spoken.
    QByteArray list = "# Which word each file of this folder says.\r\n";
    for (const QString &word : spoken) {
        // The check after runJobs rebuilds this same name, so the two must stay the same.
        const QString file = NameToStem(word, 0) + u".WAV"_s;
        list += toAnsi(file + u'\t' + word.toLower()) + "\r\n";
        // espeak-ng writes the sound to the file given after -w, using the en-gb voice.
        jobs.push_back({espeak,
                        {u"-v"_s, u"en-gb"_s, u"-s"_s, u"120"_s, u"-g"_s, u"4"_s, u"-w"_s, QDir(rhymes).filePath(file),
                         word.toLower()},
                        u"Speaking \"%1\""_s.arg(word.toLower())});
    }
    write(QDir(rhymes).filePath(u"WORDS.TXT"_s), list);

    // All picture and speech jobs run here, only after every other file is written.
    runJobs(std::move(jobs), parallel);

    // A zero exit code is not taken as proof: each sound file is read back, up to 16 MiB, and must
    // parse as WAV.
    for (const QString &word : spoken) {
        const QString path = QDir(rhymes).filePath(NameToStem(word, 0) + u".WAV"_s);
        const FileRead read = readFile(path, 16 * 1024 * 1024);
        if (!read.ok() || !readWavInfo(read.bytes))
            fail(u"%1 did not write a sound for \"%2\"."_s.arg(espeak, word));
    }

    // The count is used only in the summary line.
    int pictures = 0;
    for (QDirIterator it(bmps, {u"*.BMP"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++pictures;

    // The swap sets the old folder aside, moves the staging folder in, and then deletes the old
    // one. If the move in fails, the old folder is renamed back before the run stops.
    const QString old = outDir + u".old"_s;
    if (QFileInfo::exists(old) && !QDir(old).removeRecursively())
        fail(u"Could not clear %1."_s.arg(QDir::toNativeSeparators(old)));
    if (QFileInfo::exists(outDir) && !QDir().rename(outDir, old))
        fail(u"Could not move the old %1 aside."_s.arg(QDir::toNativeSeparators(outDir)));
    if (!QDir().rename(staging, outDir)) {
        QDir().rename(old, outDir);
        fail(u"Could not move %1 into place."_s.arg(QDir::toNativeSeparators(staging)));
    }
    // A failed removal here is ignored; the next run clears .old before it uses that name.
    if (QFileInfo::exists(old))
        QDir(old).removeRecursively();

    // "2 others" counts the blue story and the story outside the catalogue.
    out() << "Demo data in " << QDir::toNativeSeparators(outDir) << ": " << stems.size()
          << " green stories and 2 others, " << pictures << " pictures, " << spoken.size() << " spoken words, in "
          << QString::number(double(clock.elapsed()) / 1000.0, 'f', 1) << " s.\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Only Failure is caught here, and stdout is flushed first so its text comes out before the
    // error message.
    try {
        return run(app.arguments());
    } catch (const Failure &f) {
        out().flush();
        QTextStream(stderr) << "vzdemo: " << f.message << "\n";
        return 1;
    }
}
