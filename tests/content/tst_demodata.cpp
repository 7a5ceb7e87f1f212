/*
 * Tests the demo content. WAV headers are read from RIFF bytes built by hand, the generated click
 * and cheer sounds are checked, story data files are written and read back, the word-start table
 * yields its spoken words, and a data folder is checked against the question tables. The helpers
 * in the anonymous namespace build little-endian RIFF chunks, BMP bytes and a complete data
 * folder. Each `_data` slot's rows reach the slot of the same name through QFETCH. checkDataFolder
 * writes the complete folder to a scratch directory, then removes or overwrites files per row, and
 * compares the reported problems as upper-case text.
 */
#include "datacheck.h"
#include "demodata.h"
#include "storydatafile.h"
#include "testseams.h"
#include "wav.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

using namespace vz;
using namespace vz::test;
using namespace Qt::Literals::StringLiterals;

// What the demo data is made of (story files, sounds, the spoken words) and
// the check of a data folder against the question tables.
class TestDemoData : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs each `_data` slot first and then runs the slot of the same name once per row it
    // added.
    void wavHeaders_data();
    void wavHeaders();
    void demoSounds_data();
    void demoSounds();
    void storyDataFile_data();
    void storyDataFile();
    void spokenWordsAreTheGoodOnesOncePerFile();
    void checkDataFolder_data();
    void checkDataFolder();
};

using Samples = std::vector<int16_t>;
// Registering the vector type lets it serve as a QTest column type and be read back with QFETCH in
// demoSounds.
Q_DECLARE_METATYPE(Samples)

namespace {

// Emits the low `bytes` bytes of v, least significant first, and drops any higher bytes. With v =
// 22050 (0x5622) and bytes = 2, the result is 0x22 then 0x56.
QByteArray le(uint32_t v, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
    return out;
}

QByteArray chunk(const QByteArray &id, const QByteArray &body)
{
    // The size field counts only the body. An odd body gets one zero pad byte after it, so "abc"
    // makes a chunk of 4 + 4 + 3 + 1 = 12 bytes.
    return id + le(uint32_t(body.size()), 4) + body + (body.size() % 2 ? QByteArray(1, '\0') : QByteArray());
}

// Format tag 1 is PCM. Block align is channels × bits / 8 and byte rate is rate × block align, so
// 2 channels of 8 bits at 22050 give align 2 and 44100 bytes a second, in a 16-byte body.
QByteArray fmt(int channels, int rate, int bits)
{
    const int align = channels * bits / 8;
    return chunk("fmt ", le(1, 2) + le(uint32_t(channels), 2) + le(uint32_t(rate), 4) + le(uint32_t(rate * align), 4)
                             + le(uint32_t(align), 2) + le(uint32_t(bits), 2));
}

// The RIFF size covers the 4-byte form type plus every chunk after it. The form is a parameter so
// a row can build a RIFF file that is not WAVE.
QByteArray riff(const QByteArray &chunks, const QByteArray &form = "WAVE")
{
    return "RIFF" + le(uint32_t(4 + chunks.size()), 4) + form + chunks;
}

// Zero crossings a second over a stretch of samples: a rough pitch.
double crossingsPerSecond(const Samples &s, double from, double to)
{
    // Seconds become sample indices at DemoSampleRate. The end index is clipped to the sound's
    // length, but the divisor stays the full window, so a window running past the end gives a
    // lower rate.
    const size_t a = size_t(from * DemoSampleRate), b = std::min(s.size(), size_t(to * DemoSampleRate));
    int crossings = 0;
    // A crossing is a change of sign between neighbouring samples. Zero counts with the positive
    // side.
    for (size_t i = a + 1; i < b; ++i)
        crossings += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
    return crossings / (to - from);
}

QByteArray bmp()
{
    // A 4×3 yellow picture saved as BMP into memory. It serves as a readable picture file and,
    // behind an extra "BM", as bytes that are not RIFF.
    QImage image(4, 3, QImage::Format_RGB888);
    image.fill(Qt::yellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// One page of story 49ship names the word dock with starts d, r, s, v and z, and picture COL03.
// The rows below expect only DOCK, ROCK and SOCK among the sounds.
const QString kWordStartTsv = "story\t49ship\t3\n"
                              u"page\t2\tdock\td\tr\ts\tv\tz\tCOL03\tMeg  and  Sam  ran\tto  the  dock.\n"_s;
// A single sentence whose picture is COL05, which is why COL05.BMP is among the files the check
// needs.
const QString kSentencesTsv = u"story\t49ship\ngroup\t1\nsentence\tIt  was  a  hot  \tday.\tCOL05\n"_s;

// A data folder with everything the two tables above need.
QMap<QString, QByteArray> completeFolder()
{
    // Every sound in the folder uses these same bytes. The check only needs readWavInfo to accept
    // them.
    const QByteArray wav = pcmWav(Samples(2205, 1000), DemoSampleRate);
    // The story file names COL01, COL03 and COL04. COL04.BMP is absent, yet the complete-folder
    // row expects no problem, so only page 1's picture and the pictures the tables name are looked
    // for.
    return {
        {u"DATA/49SHIP.DAT"_s, *vz::storyDataFile(u"49 Meg and the Big Ship"_s, {u"COL01"_s, u"COL03"_s, u"COL04"_s})},
        {u"BMPS/49SHIP/COL01.BMP"_s, bmp()},
        {u"BMPS/49SHIP/49SHIP.DIB"_s, bmp()},
        {u"BMPS/49SHIP/COL03.BMP"_s, bmp()},
        {u"BMPS/49SHIP/COL05.BMP"_s, bmp()},
        {u"WAVS/CLICK.WAV"_s, wav},
        {u"WAVS/CHEER.WAV"_s, wav},
        {u"WAVS/RHYMES/DOCK.WAV"_s, wav},
        {u"WAVS/RHYMES/ROCK.WAV"_s, wav},
        {u"WAVS/RHYMES/SOCK.WAV"_s, wav}};
}

} // namespace

void TestDemoData::wavHeaders_data()
{
    // A row whose `readable` is false leaves the other columns at zero, and the test never reads
    // them.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<double>("seconds");
    // 4410 bytes is a tenth of a second at 22050 Hz both for mono 16-bit (2 bytes × 22050 × 0.1)
    // and for stereo 8-bit (2 channels × 1 byte).
    const QByteArray tenthOfASecond(4410, '\x10');
    // 11025 samples at 22050 a second is 0.5 s.
    QTest::newRow("written by pcmWav") << pcmWav(Samples(11025, 5), 22050) << true << 1 << 16 << 0.5;
    QTest::newRow("stereo 8-bit from elsewhere")
        << riff(fmt(2, 22050, 8) + chunk("data", tenthOfASecond)) << true << 2 << 8 << 0.1;
    // "LIST" carries the 3-byte body "abc" and a pad byte, so the reader finds "fmt " only if it
    // skips the pad.
    QTest::newRow("odd-sized chunk before the format is padded")
        << riff(chunk("LIST", "abc") + fmt(1, 22050, 16) + chunk("data", tenthOfASecond)) << true << 1 << 16 << 0.1;
    // Chunk order does not matter: data may come before the format chunk.
    QTest::newRow("data before the format")
        << riff(chunk("data", tenthOfASecond) + fmt(1, 22050, 16)) << true << 1 << 16 << 0.1;
    QTest::newRow("empty file") << QByteArray() << false << 0 << 0 << 0.0;
    QTest::newRow("not RIFF") << QByteArray("BM") + bmp() << false << 0 << 0 << 0.0;
    QTest::newRow("RIFF but not WAVE") << riff(fmt(1, 22050, 16) + chunk("data", tenthOfASecond), "AVI ") << false << 0
                                       << 0 << 0.0;
    QTest::newRow("no data chunk") << riff(fmt(1, 22050, 16)) << false << 0 << 0 << 0.0;
    QTest::newRow("no format chunk") << riff(chunk("data", tenthOfASecond)) << false << 0 << 0 << 0.0;
    QTest::newRow("format chunk too short")
        << riff(chunk("fmt ", le(1, 2) + le(1, 2)) + chunk("data", tenthOfASecond)) << false << 0 << 0 << 0.0;
    // A data chunk with no bytes is refused, even though both chunks are present.
    QTest::newRow("no sound in it") << riff(fmt(1, 22050, 16) + chunk("data", {})) << false << 0 << 0 << 0.0;
    // chopped(100) drops the last 100 bytes, so the data size in the header claims more bytes than
    // the file holds.
    QTest::newRow("data cut short") << pcmWav(Samples(11025, 5), 22050).chopped(100) << false << 0 << 0 << 0.0;
}

void TestDemoData::wavHeaders()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readable);
    const std::optional<WavInfo> info = readWavInfo(bytes);
    QCOMPARE(info.has_value(), readable);
    if (!readable)
        return;
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(double, seconds);
    QCOMPARE(info->channels, channels);
    QCOMPARE(info->bitsPerSample, bits);
    // Every readable row is built at 22050, so the rate is not a column.
    QCOMPARE(info->sampleRate, 22050);
    // QCOMPARE compares doubles fuzzily, so a computed 0.1 matches the literal.
    QCOMPARE(info->seconds(), seconds);
}

void TestDemoData::demoSounds_data()
{
    QTest::addColumn<Samples>("sound");
    QTest::addColumn<double>("shortest");
    QTest::addColumn<double>("longest");
    QTest::addColumn<bool>("rising");
    // Lengths in seconds that each sound must fall between. `rising` asks for the pitch check at
    // the end of the test.
    QTest::newRow("click: a few tens of milliseconds") << clickSound() << 0.01 << 0.08 << false;
    QTest::newRow("cheer: a rising arpeggio under a second") << cheerSound() << 0.4 << 0.99 << true;
}

void TestDemoData::demoSounds()
{
    QFETCH(Samples, sound);
    QFETCH(double, shortest);
    QFETCH(double, longest);
    QFETCH(bool, rising);
    // The sound goes through pcmWav and comes back through readPcmSamples, and the samples must
    // match exactly.
    const QByteArray file = pcmWav(sound, DemoSampleRate);
    const std::optional<WavInfo> info = readWavInfo(file);
    QVERIFY(info);
    QVERIFY2(info->seconds() >= shortest && info->seconds() <= longest, qPrintable(QString::number(info->seconds())));
    QCOMPARE(readPcmSamples(file), sound);
    int peak = 0;
    for (int16_t s : sound)
        peak = std::max(peak, std::abs(int(s)));
    // Clearly heard, never clipped, and no click at the end.
    QVERIFY2(peak > 32767 / 5 && peak < 32767 * 9 / 10, qPrintable(QString::number(peak)));
    // The last sample must stay within 327 of zero.
    QVERIFY(std::abs(int(sound.back())) < 32767 / 100);
    if (rising) {
        const double end = info->seconds();
        // Compares the first 0.1 s with the stretch from 0.3 s to 0.1 s before the end, and needs
        // 1.5 times as many crossings there. For a 0.5 s cheer that stretch runs from 0.2 s to 0.4
        // s.
        QVERIFY(crossingsPerSecond(sound, 0.0, 0.1) * 1.5 < crossingsPerSecond(sound, end - 0.3, end - 0.1));
    }
}

void TestDemoData::storyDataFile_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<bool>("written");
    QTest::newRow("three pages") << u"49 Meg and the Big Ship"_s << QStringList{u"COL01"_s, u"COL02"_s, u"COL11b"_s}
                                 << true;
    QTest::newRow("one page") << u"70 Not in the catalogue"_s << QStringList{u"COL01"_s} << true;
    // A story with no pages gets no file at all.
    QTest::newRow("no pages") << "49 Meg and the Big Ship" << QStringList{} << false;
    // Codes 221 to 255 cannot be scrambled; others have no code at all.
    QTest::newRow("title with a letter the scrambler cannot hold")
        << u"49 Zo\u00eb"_s << QStringList{u"COL01"_s} << false;
    // U+2603 has no Windows-1252 code, so no file is written.
    QTest::newRow("title outside Windows-1252") << u"49 Snow \u2603"_s << QStringList{u"COL01"_s} << false;
}

void TestDemoData::storyDataFile()
{
    QFETCH(QString, title);
    QFETCH(QStringList, pictures);
    QFETCH(bool, written);
    // A nullopt result means the title or pictures could not be written. Only successful rows are
    // parsed back.
    const std::optional<QByteArray> bytes = vz::storyDataFile(title, pictures);
    QCOMPARE(bytes.has_value(), written);
    if (!written)
        return;
    const StoryData data = parseStoryData(*bytes);
    QCOMPARE(data.error, StoryError::None);
    // The first header field holds the title as Latin-1 bytes.
    QCOMPARE(data.header[0], title.toLatin1());
    QCOMPARE(int(data.pages.size()), int(pictures.size()));
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const StoryPage &p = data.pages[size_t(i)];
        // Page 1 carries the title picture's placement and every later page carries the common
        // page placement.
        const PicturePlacement at = i == 0 ? TitlePicturePlacement : PagePicturePlacement;
        QCOMPARE(p.PagePicture, pictures[i].toLatin1());
        QCOMPARE(p.PageLeft, at.left);
        QCOMPARE(p.PageTop, at.top);
        QCOMPARE(p.PageWidth, at.width);
        QCOMPARE(p.PageHeight, at.height);
        QCOMPARE(p.PageNext, QByteArray());
    }
}

void TestDemoData::spokenWordsAreTheGoodOnesOncePerFile()
{
    // Two pages of 49ship and one of 50wet. Each page joins its starts to the rest of the word
    // after its first start, so "Then" with Th gives Then, When, Ten, Zen and Shen.
    const WordStartTable table = parseWordStartTable(u"story\t49ship\t4\n"_s
                                                     "page\t2\tThen\tTh\tWh\tT\tZ\tSh\tCOL02\tThen  Sam  ran.\t\n"
                                                     "page\t3\tdock\td\tr\ts\tv\tz\tCOL03\tto  the  dock.\t\n"
                                                     "story\t50wet\t3\n"
                                                     "page\t2\tthen\tth\twh\tt\tz\tsh\tCOL02\tand  then  Rex.\t\n");
    QVERIFY(table.errors.isEmpty());
    // Only some starts are spoken: Z and Sh for "Then", and v and z for "dock", are dropped. The
    // 50wet "then" would need the same THEN.WAV as "Then", so it is not listed again.
    QCOMPARE(spokenWords(table), (QStringList{u"Then"_s, u"When"_s, u"Ten"_s, u"dock"_s, u"rock"_s, u"sock"_s}));
    // The path is upper-cased and uses backslashes under WAVS\RHYMES.
    QCOMPARE(wordSoundPath(u"Then"_s), QString(u"WAVS\\RHYMES\\THEN.WAV"_s));
}

void TestDemoData::checkDataFolder_data()
{
    // lowerCase writes every name in lower case. remove lists files deleted after writing. writeTo
    // and bytes overwrite or add one file. problems lists the expected reports in order.
    QTest::addColumn<bool>("lowerCase");
    QTest::addColumn<QStringList>("remove");
    QTest::addColumn<QString>("writeTo");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("problems");
    // Overwrite rows reuse the folder's own sound bytes, so only the damage under test differs.
    const QByteArray wav = completeFolder().value(u"WAVS/CLICK.WAV"_s);
    const QStringList none;

    QTest::newRow("a complete folder") << false << none << "" << QByteArray() << none;
    QTest::newRow("names found without regard to case") << true << none << "" << QByteArray() << none;
    // ROCK.WAV moved into WAVS/WDS is still found, and no problem is reported.
    QTest::newRow("a word sound in WDS, where Blendwise looks too")
        << false << QStringList{u"WAVS/RHYMES/ROCK.WAV"_s} << u"WAVS/WDS/ROCK.WAV"_s << wav << none;

    QTest::newRow("story file missing") << false << QStringList{u"DATA/49SHIP.DAT"_s} << u""_s << QByteArray()
                                        << QStringList{u"MISSING DATA/49SHIP.DAT"_s};
    QTest::newRow("story file empty") << false << none << "DATA/49SHIP.DAT" << QByteArray()
                                      << QStringList{u"UNREADABLE DATA/49SHIP.DAT"_s};
    QTest::newRow("story file without the magic")
        << false << none << "DATA/49SHIP.DAT" << QByteArray("A PICTURE FILE\r\n\"x\"\r\n")
        << QStringList{u"UNREADABLE DATA/49SHIP.DAT"_s};
    QTest::newRow("story file that ends before its pages")
        << false << none << "DATA/49SHIP.DAT" << *writeStoryData(StoryMagic, {"49 Meg", "3", "0", "0", "0", "0"}, {})
        << QStringList{u"UNREADABLE DATA/49SHIP.DAT"_s};
    QTest::newRow("title picture missing") << false << QStringList{u"BMPS/49SHIP/COL01.BMP"_s} << u""_s << QByteArray()
                                           << QStringList{u"MISSING BMPS/49SHIP/COL01.BMP"_s};
    QTest::newRow("title picture is the one page 1 names")
        << false << none << u"DATA/49SHIP.DAT"_s << *vz::storyDataFile(u"49 Meg"_s, {u"COL09"_s, u"COL03"_s})
        << QStringList{u"MISSING BMPS/49SHIP/COL09.BMP"_s};
    QTest::newRow("DIB missing") << false << QStringList{u"BMPS/49SHIP/49SHIP.DIB"_s} << u""_s << QByteArray()
                                 << QStringList{u"MISSING BMPS/49SHIP/49SHIP.DIB"_s};
    QTest::newRow("question picture not a picture")
        << false << none << "BMPS/49SHIP/COL03.BMP" << QByteArray("BM not really")
        << QStringList{u"UNREADABLE BMPS/49SHIP/COL03.BMP"_s};
    QTest::newRow("sentence picture missing") << false << QStringList{u"BMPS/49SHIP/COL05.BMP"_s} << u""_s
                                              << QByteArray() << QStringList{u"MISSING BMPS/49SHIP/COL05.BMP"_s};
    QTest::newRow("click missing") << false << QStringList{u"WAVS/CLICK.WAV"_s} << u""_s << QByteArray()
                                   << QStringList{u"MISSING WAVS/CLICK.WAV"_s};
    // A RIFF header of size 4 with the WAVE form and no chunks at all.
    QTest::newRow("cheer not a sound") << false << none << "WAVS/CHEER.WAV" << QByteArray("RIFF\4\0\0\0WAVE")
                                       << QStringList{u"UNREADABLE WAVS/CHEER.WAV"_s};
    QTest::newRow("word sound missing, in lower case too")
        << true << QStringList{u"wavs/rhymes/rock.wav"_s} << u""_s << QByteArray()
        << QStringList{u"MISSING WAVS/RHYMES/ROCK.WAV"_s};
    QTest::newRow("word sound cut short") << false << none << u"WAVS/RHYMES/SOCK.WAV"_s << wav.chopped(10)
                                          << QStringList{u"UNREADABLE WAVS/RHYMES/SOCK.WAV"_s};
    // COL01.BMP is not among the expected reports: without the story file, the title picture's
    // name is unknown.
    QTest::newRow("everything missing") << false << completeFolder().keys() << "" << QByteArray()
                                        << QStringList{
                                               u"MISSING DATA/49SHIP.DAT"_s,       u"MISSING BMPS/49SHIP/49SHIP.DIB"_s,
                                               u"MISSING BMPS/49SHIP/COL03.BMP"_s, u"MISSING BMPS/49SHIP/COL05.BMP"_s,
                                               u"MISSING WAVS/CLICK.WAV"_s,        u"MISSING WAVS/CHEER.WAV"_s,
                                               u"MISSING WAVS/RHYMES/DOCK.WAV"_s,  u"MISSING WAVS/RHYMES/ROCK.WAV"_s,
                                               u"MISSING WAVS/RHYMES/SOCK.WAV"_s};
}

void TestDemoData::checkDataFolder()
{
    QFETCH(bool, lowerCase);
    QFETCH(QStringList, remove);
    QFETCH(QString, writeTo);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, problems);
    // s.data maps a folder-relative name into the scratch data directory.
    Scratch s;
    const QMap<QString, QByteArray> files = completeFolder();
    for (auto it = files.begin(); it != files.end(); ++it)
        Scratch::write(s.data(lowerCase ? it.key().toLower() : it.key()), it.value());
    for (const QString &name : remove)
        QVERIFY(QFile::remove(s.data(name)));
    if (!writeTo.isEmpty())
        Scratch::write(s.data(writeTo), bytes);

    const DataCheckResult result = vz::checkDataFolder(s.dataDir(), parseWordStartTable(kWordStartTsv),
                                                       parseSentenceTable(kSentencesTsv));
    QStringList found;
    for (const DataProblem &p : result.problems) {
        // Paths are turned to forward slashes and upper case, so rows compare the same whatever
        // case the files were written in and whatever separator the platform uses.
        found << QString(p.kind == DataProblem::Kind::Missing ? u"MISSING "_s : u"UNREADABLE "_s)
                     + QDir::fromNativeSeparators(p.path).toUpper();
        QVERIFY(!p.purpose.isEmpty());
        // A reason is given for every unreadable file and for no missing one.
        QCOMPARE(p.reason.isEmpty(), p.kind == DataProblem::Kind::Missing);
    }
    QCOMPARE(found, problems);
    // With no problems, all ten files of completeFolder count as checked, including the row where
    // ROCK.WAV sits under WDS.
    if (problems.isEmpty())
        QCOMPARE(result.filesChecked, 10);
}

QTEST_GUILESS_MAIN(TestDemoData)
#include "tst_demodata.moc"
