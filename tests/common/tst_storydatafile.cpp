/*
 * Tests the story data file reader: descrambling, line splitting and item reading, and the whole
 * parse from file bytes into a header and pages. Test files are built in memory. Story text is
 * packed with packStoryText, or `frame` lays out one frame's lines, `story` scrambles them behind
 * a magic line, and `header` gives the six header lines. Each test then either checks the fields
 * of one StoryPage or checks the StoryError a broken file gives. The last test runs ReadStoryFile
 * through Common against a scratch data folder and checks the fatal messages.
 */
#include "commonmodule.h"
#include "storydatafile.h"
#include "testseams.h"

#include <QTest>

using namespace vz;
using namespace vz::test;
using namespace Qt::Literals::StringLiterals;

// Each slot ending in _data fills a table, and QtTest runs the slot of the same name once for each
// of its rows.
class TestStoryDataFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void descramble_data();
    void descramble();
    void popLine_data();
    void popLine();
    void items_data();
    void items();
    void packedStoryReadsBackPageForPage();
    void frames_data();
    void frames();
    void badFiles_data();
    void badFiles();
    void magicKeyIsTakenAsRead();
    void readStoryFile_data();
    void readStoryFile();
};

// Lets StoryError be used as a QTest column type in badFiles_data.
Q_DECLARE_METATYPE(StoryError)

namespace {

using Lines = std::vector<QByteArray>;

// A frame item: marker, groups, the picture records, notes and closing line.
Lines frame(const Lines &pictures, const QByteArray &closing, int groups = 0, const Lines &notes = {})
{
    // The layout is the marker line, the group count, then six numbers for each group. For
    // example, groups = 2 writes the numbers 0 to 11.
    Lines f{"==========FRAME", QByteArray::number(groups)};
    for (int g = 0; g < groups * 6; ++g)
        f.push_back(QByteArray::number(g));
    // Each "unused" line is a filler the parser is expected to skip between the counted blocks.
    f.push_back("unused");
    // Each picture record is five lines (left, top, width, height, name), so the count is lines /
    // 5. The ten lines of `two` give a count of 2.
    f.push_back(QByteArray::number(qulonglong(pictures.size() / 5)));
    f.insert(f.end(), pictures.begin(), pictures.end());
    f.push_back("unused");
    f.push_back(QByteArray::number(qulonglong(notes.size())));
    f.insert(f.end(), notes.begin(), notes.end());
    f.push_back("unused");
    f.push_back(closing);
    return f;
}

// Scrambles the header and frame lines with writeStoryData behind the given magic, so a test can
// pass a wrong magic and get a file the reader must reject.
QByteArray story(const Lines &header, const std::vector<Lines> &frames, const QByteArray &magic = StoryMagic)
{
    return *writeStoryData(magic, header, frames);
}

// Six header lines: a title, the frame count as text, and four numbers. Passing n as text lets
// tests write counts such as "-2" or "40000".
Lines header(const QByteArray &n)
{
    return {"A story", n, "0", "0", "0", "0"};
}

} // namespace

void TestStoryDataFile::descramble_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<int>("keyAfter");
    // Key 0 leaves the text as it is, and the key still grows by each output byte: 'A' (65) + 'B'
    // (66) = 131.
    QTest::newRow("key 0 only sums") << QByteArray("AB") << 0 << QByteArray("AB") << 131;
    QTest::newRow("a quote stays, key unchanged") << QByteArray("\"") << 7 << QByteArray("\"") << 7;
    // The same input byte gives different output at different keys. Here the key after is the old
    // key plus the output byte: 1 + 220 = 221, and 221 + 0 = 221.
    QTest::newRow("35 at a key of 221 gives 0") << QByteArray("#") << 221 << QByteArray(1, '\0') << 221;
    QTest::newRow("35 at a key of 1 wraps to 220") << QByteArray("#") << 1 << QByteArray(1, char(220)) << 221;
    // A trace of the running key: 10 + '7' (55) = 65, then + 0 stays 65.
    QTest::newRow("key moves on by each output") << QByteArray("dd") << 10 << QByteArray("7\0", 2) << 65;
    // Input bytes 0 to 3 map to '!', LF, CR and space in an order that rotates with key mod 4, and
    // the key stays where it was in these rows.
    QTest::newRow("low codes at key mod 4 = 0") << QByteArray("\x00\x01\x02\x03", 4) << 4 << QByteArray("!\n\r ") << 4;
    QTest::newRow("low codes at key mod 4 = 1") << QByteArray("\x00\x01\x02\x03", 4) << 5 << QByteArray(" !\n\r") << 5;
    QTest::newRow("33 at key mod 4 = 3") << QByteArray("!") << 7 << QByteArray("\r") << 7;
}

void TestStoryDataFile::descramble()
{
    QFETCH(QByteArray, in);
    QFETCH(int, key);
    QFETCH(QByteArray, out);
    QFETCH(int, keyAfter);
    // Descramble takes the key by reference and moves it on, so a copy is passed and checked
    // afterwards.
    int32_t k = key;
    QCOMPARE(Descramble(in, k), out);
    QCOMPARE(int(k), keyAfter);
}

void TestStoryDataFile::popLine_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("rest");
    // PopLine splits at the first CR LF pair only, removes the line and the pair from the buffer,
    // and returns the line without them.
    QTest::newRow("up to the pair") << QByteArray("a\r\nb\r\nc") << QByteArray("a") << QByteArray("b\r\nc");
    QTest::newRow("starts with the pair") << QByteArray("\r\nx") << QByteArray() << QByteArray("x");
    // With no CR LF pair, the whole buffer is the line and the buffer is left empty.
    QTest::newRow("no pair: everything") << QByteArray("abc") << QByteArray("abc") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("lone CR and LF are text") << QByteArray("a\rb\nc\r\n") << QByteArray("a\rb\nc") << QByteArray();
}

void TestStoryDataFile::popLine()
{
    QFETCH(QByteArray, buffer);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, rest);
    QCOMPARE(PopLine(buffer), line);
    QCOMPARE(buffer, rest);
}

void TestStoryDataFile::items_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<QByteArray>>("items");
    // Inside quotes, commas and line ends are part of the item. The quotes themselves are dropped.
    QTest::newRow("quoted item keeps commas and line ends") << QByteArray("\"VORNTAK DATA FILE.\"\r\n\"x,y\r\nz\"\r\n")
                                                            << QList<QByteArray>{"VORNTAK DATA FILE.", "x,y\r\nz"};
    QTest::newRow("leading spaces skipped, trailing kept")
        << QByteArray(" abc , def\r\nghi") << QList<QByteArray>{"abc ", "def", "ghi"};
    // Text between a closing quote and the next comma is thrown away.
    QTest::newRow("after a quote, skip to the comma") << QByteArray("\"a\"junk,b") << QList<QByteArray>{"a", "b"};
    QTest::newRow("CR, LF or both end an item") << QByteArray("a\rb\nc\r\nd") << QList<QByteArray>{"a", "b", "c", "d"};
    QTest::newRow("unterminated quote runs to the end") << QByteArray("\"abc") << QList<QByteArray>{"abc"};
    QTest::newRow("empty item between commas") << QByteArray("a,,b") << QList<QByteArray>{"a", "", "b"};
}

void TestStoryDataFile::items()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<QByteArray>, items);
    ItemReader reader(file);
    QList<QByteArray> read;
    // readItem returns an empty optional once the input runs out, which ends the loop.
    while (const std::optional<QByteArray> item = reader.readItem())
        read << *item;
    QCOMPARE(read, items);
}

void TestStoryDataFile::packedStoryReadsBackPageForPage()
{
    // Lines starting with '#' are skipped. "numbers" fills header lines three to six, and each
    // "frame" line starts a new page. Only the first "picture" of a frame becomes the page's
    // picture.
    const PackResult packed = packStoryText(QStringLiteral("# a test story\n"
                                                           "title Meg and the Big Ship\n"
                                                           "numbers 1 2 3 4\n"
                                                           "frame\n"
                                                           "picture COL01 2100 1500 5400 4050\n"
                                                           "frame\n"
                                                           "group 1 2 3 4 5 6\n"
                                                           "picture COL02 0 0 9600 6630\n"
                                                           "picture EXTRA 1 1 1 1\n"
                                                           "note a note, with a comma and \"quotes\"!\n"
                                                           "next Go on\n"
                                                           "frame\n"
                                                           "picture COL03 -5 7 100 200\n"));
    QVERIFY2(packed.error.isEmpty(), qPrintable(packed.error));
    const StoryData data = parseStoryData(packed.bytes);
    QCOMPARE(data.error, StoryError::None);
    // The frame count is taken from the number of "frame" lines, and the header stores it as its
    // second line, "3".
    QCOMPARE(data.frameCount, int16_t(3));
    QCOMPARE(data.header, (Lines{"Meg and the Big Ship", "3", "1", "2", "3", "4"}));
    QCOMPARE(int(data.pages.size()), 3);
    QCOMPARE(data.pages[0].PagePicture, QByteArray("COL01"));
    QCOMPARE(data.pages[0].PageLeft, int16_t(2100));
    QCOMPARE(data.pages[0].PageTop, int16_t(1500));
    QCOMPARE(data.pages[0].PageWidth, int16_t(5400));
    QCOMPARE(data.pages[0].PageHeight, int16_t(4050));
    // A frame with no "next" line leaves PageNext empty.
    QCOMPARE(data.pages[0].PageNext, QByteArray());
    QCOMPARE(data.pages[1].PagePicture, QByteArray("COL02"));
    QCOMPARE(data.pages[1].PageNext, QByteArray("Go on"));
    QCOMPARE(data.pages[2].PageLeft, int16_t(-5));
    QCOMPARE(data.pages[2].PageHeight, int16_t(200));
    // The scrambled file holds none of its text in the clear.
    QVERIFY(!packed.bytes.contains("COL02"));

    // Error messages carry a 1-based line number. "picture" needs exactly five fields, and this
    // one has four.
    QCOMPARE(packStoryText(QStringLiteral("frame\npicture X 1 2 3\n")).error,
             QStringLiteral("line 2: picture takes a name, left, top, width and height"));
    QCOMPARE(packStoryText(QStringLiteral("title only\n")).error, QStringLiteral("no frame"));
    // U+00FF is a character the packer rejects with this message.
    QCOMPARE(packStoryText(QStringLiteral("frame\npicture \u00ff 1 2 3 4\n")).error,
             QStringLiteral("a character that a story file cannot hold"));
}

void TestStoryDataFile::frames_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("page");
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("height");
    QTest::addColumn<QByteArray>("next");
    const Lines pic1{"10", "20", "30", "40", "P1"};
    const Lines two{"11", "21", "31", "41", "FIRST", "99", "99", "99", "99", "SECOND"};
    // The group numbers, notes and the second picture record are all skipped, so page 2 shows
    // FIRST. The NEXT line's text loses its leading spaces.
    QTest::newRow("second of three frames has two picture records")
        << story(header("3"), {frame(pic1, "END"), frame(two, "NEXT   Go on", 2, {"n1", "n2"}), frame(pic1, "X")}) << 2
        << QByteArray("FIRST") << 11 << 41 << QByteArray("Go on");
    QTest::newRow("frames after it stay aligned")
        << story(header("3"), {frame(pic1, "END"), frame(two, "NEXT a"), frame({"5", "6", "7", "8", "LAST"}, "NEXT b")})
        << 3 << QByteArray("LAST") << 5 << 8 << QByteArray("b");
    // Only upper-case "NEXT" is taken, and "NEXT" with nothing after it also gives empty text.
    QTest::newRow("Next in mixed case is no NEXT text")
        << story(header("1"), {frame(pic1, "Next page")}) << 1 << QByteArray("P1") << 10 << 40 << QByteArray();
    // Numbers are read from their leading numeric part and rounded half to even. "12.5px" gives 12
    // and "13.5" gives 14, while "x" and "" read as 0.
    QTest::newRow("numbers: leading part, halves to even")
        << story(header("1"), {frame({"12.5px", "x", "", "13.5", "P"}, "NEXT")}) << 1 << QByteArray("P") << 12 << 14
        << QByteArray();
    // A marker line that starts with ten '=' and FRAME is accepted even with more text after it.
    // Lines past the end of the frame read as empty or 0, with no error.
    QTest::newRow("missing lines read as empty and 0")
        << story(header("1"), {Lines{"==========FRAMES ARE FINE", "0"}}) << 1 << QByteArray() << 0 << 0 << QByteArray();
    // A group count of 32767 on a frame with two more lines is expected to read as empty lines,
    // not to fail.
    QTest::newRow("a huge group count on a short frame")
        << story(header("1"), {Lines{"==========FRAME", "32767", "1", "2"}}) << 1 << QByteArray() << 0 << 0
        << QByteArray();
}

void TestStoryDataFile::frames()
{
    QFETCH(QByteArray, file);
    QFETCH(int, page);
    QFETCH(QByteArray, picture);
    QFETCH(int, left);
    QFETCH(int, height);
    QFETCH(QByteArray, next);
    const StoryData data = parseStoryData(file);
    QCOMPARE(data.error, StoryError::None);
    // Page numbers in the table are 1-based, and at() throws if a row asks for a page the parser
    // did not make.
    const StoryPage &p = data.pages.at(size_t(page - 1));
    QCOMPARE(p.PagePicture, picture);
    QCOMPARE(int(p.PageLeft), left);
    QCOMPARE(int(p.PageHeight), height);
    QCOMPARE(p.PageNext, next);
}

void TestStoryDataFile::badFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<StoryError>("error");
    const Lines pic{"1", "2", "3", "4", "P"};
    const QByteArray good = story(header("2"), {frame(pic, "END"), frame(pic, "END")});
    QTest::newRow("empty file") << QByteArray() << StoryError::File;
    // A magic line with nothing after it is reported as File, not BadFile.
    QTest::newRow("magic alone") << QByteArray("VORNTAK DATA FILE.\r\n") << StoryError::File;
    QTest::newRow("bad magic") << story(header("1"), {frame(pic, "END")}, "VORNTAK DATA FILE!") << StoryError::BadFile;
    QTest::newRow("magic in lower case") << story(header("1"), {frame(pic, "END")}, "vorntak data file.")
                                         << StoryError::BadFile;
    // Ten '=' are needed: nine reads as a bad frame.
    QTest::newRow("frame marker with nine equals signs")
        << story(header("1"), {Lines{"=========FRAME", "0"}}) << StoryError::BadFrame;
    // Keeps the bytes up to and including the last quote, CR and LF that is followed by another
    // quote, so the final quoted item is dropped.
    QTest::newRow("the file ends before its frames")
        << good.left(good.lastIndexOf("\"\r\n\"") + 3) << StoryError::BadFrame;
    QTest::newRow("more frames promised than written")
        << story(header("3"), {frame(pic, "END")}) << StoryError::BadFrame;
    QTest::newRow("no frames") << story(header("0"), {}) << StoryError::BadFile;
    QTest::newRow("negative frame count") << story(header("-2"), {}) << StoryError::BadFile;
    // Frame counts must fit a 16-bit signed value and be above 0, or the file is BadFile.
    QTest::newRow("frame count past 16 bits") << story(header("40000"), {}) << StoryError::BadFile;
    QTest::newRow("picture position past 16 bits")
        << story(header("1"), {frame({"99999", "2", "3", "4", "P"}, "END")}) << StoryError::BadFrame;
    // A valid story padded to past MaxStoryFileBytes is refused on size alone.
    QTest::newRow("far too large to be a story") << (good + QByteArray(MaxStoryFileBytes, ' ')) << StoryError::BadFile;
}

void TestStoryDataFile::badFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(StoryError, error);
    QCOMPARE(parseStoryData(file).error, error);
}

void TestStoryDataFile::magicKeyIsTakenAsRead()
{
    const Lines pic{"1", "2", "3", "4", "P"};
    // Spaces around the magic: the check trims, the key keeps the trailing one.
    const StoryData spaced = parseStoryData(story(header("1"), {frame(pic, "END")}, " VORNTAK DATA FILE. "));
    QCOMPARE(spaced.error, StoryError::None);
    // The stored magic drops the leading space but keeps the trailing one, and the key is worked
    // from that text.
    QCOMPARE(spaced.magic, QByteArray("VORNTAK DATA FILE. "));
    QCOMPARE(spaced.header[0], QByteArray("A story"));
    QCOMPARE(spaced.pages[0].PagePicture, QByteArray("P"));
    // Scrambled with the key of the trimmed magic, the text comes out wrong
    // (the running key falls back into step after the first character).
    QByteArray mismatched = story(header("1"), {frame(pic, "END")});
    // Replaces the leading bytes of a file scrambled under the plain magic with the magic plus a
    // space. The reader then descrambles with a key worked from the longer magic.
    mismatched.replace(0, int(qstrlen(StoryMagic)), QByteArray(StoryMagic) + ' ');
    const StoryData wrong = parseStoryData(mismatched);
    QCOMPARE(wrong.magic, QByteArray("VORNTAK DATA FILE. "));
    QVERIFY(wrong.header[0] != QByteArray("A story"));
    // Only the first character is wrong, because the running key moves on by each output byte and
    // so falls back into step.
    QCOMPARE(wrong.header[0].mid(1), QByteArray(" story"));
}

void TestStoryDataFile::readStoryFile_data()
{
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("fileName"); // as on disk; empty: no file
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("kind"); // empty: read
    const Lines pic{"1", "2", "3", "4", "P"};
    std::vector<Lines> fifteen(15, frame(pic, "END"));
    // The lookup finds "DATA/49SHIP.DAT" for the stem "49ship", so the file name match ignores
    // case.
    QTest::newRow("15 frames, ten pages, found whatever the case")
        << "49ship"
        << "DATA/49SHIP.DAT" << story(header("15"), fifteen) << "";
    QTest::newRow("missing") << "49ship"
                             << "" << QByteArray() << "file";
    QTest::newRow("bad header") << "49ship"
                                << "DATA/49ship.DAT" << QByteArray("junk\r\n\"x\"") << "badfile";
    QTest::newRow("bad frame") << "49ship"
                               << "DATA/49ship.DAT" << story(header("1"), {Lines{"FRAME"}}) << "badframe";
    // A stem with ".." is refused as a missing file, even though a file is written at the name the
    // row gives.
    QTest::newRow("a stem that climbs out") << "../x"
                                            << "x.DAT" << story(header("15"), fifteen) << "file";
}

void TestStoryDataFile::readStoryFile()
{
    QFETCH(QString, stem);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, kind);
    // Scratch supplies a temporary data folder and ScriptedSeams records messages and program
    // ends, so fatal errors can be checked without a GUI.
    Scratch scratch;
    ScriptedSeams seams;
    Common common(ProgramTraits::tula(), seams);
    common.setDataDir(scratch.dataDir());
    common.setStory(stem);
    if (!fileName.isEmpty())
        Scratch::write(scratch.data(fileName), content);
    StoryPages pages;
    if (kind.isEmpty()) {
        common.ReadStoryFile(pages);
        QCOMPARE(int(pages.pages.size()), 15);
        // With 15 frames, PageCount is expected to be 10, not 15.
        QCOMPARE(pages.PageCount, int16_t(10));
        QCOMPARE(pages.page(15).PagePicture, QByteArray("P"));
        // page() is 1-based, and a page past the last gives an empty picture rather than failing.
        QCOMPARE(pages.page(16).PagePicture, QByteArray());
        return;
    }
    // Each failure ends the program once, and its one message names the native path built from the
    // data folder, "DATA", the stem and ".DAT".
    QVERIFY(!common.ReadStoryFile(pages));
    QCOMPARE(seams.ended, 1);
    QCOMPARE(seams.messages.size(), 1);
    const QString path = QDir::toNativeSeparators(scratch.dataDir() + QStringLiteral("/DATA/") + stem
                                                  + QStringLiteral(".DAT"));
    QVERIFY2(seams.messages[0].text.contains(path), qPrintable(seams.messages[0].text));
    const QString expectedLine = kind == u"file" ? QStringLiteral("This file is missing or unavailable:")
                                 : kind == u"badfile"
                                     ? QStringLiteral("This data file is corrupt (bad header information):")
                                     : QStringLiteral("This data file is corrupt (bad frame header):");
    QVERIFY2(seams.messages[0].text.contains(expectedLine), qPrintable(seams.messages[0].text));
}

QTEST_GUILESS_MAIN(TestStoryDataFile)
#include "tst_storydatafile.moc"
