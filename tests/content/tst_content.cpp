/*
 * Tests for the question tables built into the programs and for the story source format. The
 * word-start table and the sentence table are checked record by record against shape, spelling,
 * spacing and picture-name rules. A word list under /usr/share/dict tells real words from made-up
 * ones. The tables are also checked against the story files, so that each page count and picture
 * name has a matching story block. Small inline sources then drive parseStorySource through its
 * error messages and its field parsing.
 */
#include "builtin.h"
#include "catalogue.h"
#include "questiontables.h"
#include "requests.h"
#include "storysource.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace vz;
using namespace Qt::Literals::StringLiterals;

// The question tables built into the programs, checked record by record
// against the rules the games rely on, and against the story sources.
class TestContent : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void wordStartTableShape();
    void wordStartRecords_data();
    void wordStartRecords();
    void sentenceTableShape();
    void sentenceRows_data();
    void sentenceRows();
    void goodWordsAreWordsAndBadOnesAreNot();
    void storySourcesMatchTheTables_data();
    void storySourcesMatchTheTables();
    void storySourceRules_data();
    void storySourceRules();
    void storySourceFields();
};

namespace {

// Main word list; goodWordsAreWordsAndBadOnesAreNot skips itself when this file is absent.
const QString kDictionary = u"/usr/share/dict/british-english"_s;
// Second, wider word list, used only to reject wrong starts that make a word in any case.
const QString kWords = u"/usr/share/dict/words"_s;

// Stems of the catalogue rows whose story number is in GreenStories, in catalogue order. Both
// tables must list exactly these stems in this order.
QStringList greenStems()
{
    QStringList stems;
    for (const CatalogueRow &row : Catalogue::builtIn().rows())
        if (GreenStories.contains(storyNumber(row.stem)))
            stems << row.stem;
    return stems;
}

// Why a text shown to the child breaks the spacing and quote rules, or
// empty: words two spaces apart, straight double quotes only.
QString textProblem(const QString &text)
{
    // Matches a single space with a non-space on each side, so "Meg ran" fails and "Meg  ran"
    // passes. A space before punctuation is caught too, as in "ran ." with its one space.
    static const QRegularExpression singleSpace(u"\\S \\S"_s);
    if (text.contains(singleSpace))
        return u"one space between words"_s;
    if (text.contains(u"   "_s))
        return u"three spaces in a row"_s;
    if (text.startsWith(u' ') || text.endsWith(u' '))
        return u"a space at an end"_s;
    // Curly double and single quotes and tabs are refused, so only straight quotes reach the
    // games.
    for (QChar c : text)
        if (c == QChar(0x201C) || c == QChar(0x201D) || c == QChar(0x2018) || c == QChar(0x2019) || c == u'\t')
            return QString(u"the character %1"_s).arg(c);
    if (text.contains(u"''"_s))
        return u"two single quotes for a double quote"_s;
    return {};
}

// ASCII letters only, so accented letters, digits and apostrophes fail. An empty string also fails
// because of the final check.
bool isLetters(const QString &s)
{
    for (QChar c : s)
        if (!(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z'))
            return false;
    return !s.isEmpty();
}

// The word with the letters of the right start removed, so "hot" with start "h" gives "ot". Every
// start is joined to this same ending to make the five choices.
QString ending(const WordStartRecord &r)
{
    return r.word.mid(r.starts[0].size());
}

// One word per non-blank line, trimmed, with case kept. A file that cannot be opened gives an
// empty set, not a failure.
QSet<QString> loadWords(const QString &path)
{
    QSet<QString> words;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return words;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            words.insert(QString::fromUtf8(line.trimmed()));
    return words;
}

// Lowercase copy, so names such as "Dane" also match "dane".
QSet<QString> lowerCased(const QSet<QString> &words)
{
    QSet<QString> out;
    for (const QString &w : words)
        out.insert(w.toLower());
    return out;
}

} // namespace

void TestContent::initTestCase()
{
    // Any parse error in the compiled-in tables stops the whole test case before the per-record
    // tests dereference entries.
    QVERIFY2(builtInWordStartTable().errors.isEmpty(), qPrintable(toString(builtInWordStartTable().errors)));
    QVERIFY2(builtInSentenceTable().errors.isEmpty(), qPrintable(toString(builtInSentenceTable().errors)));
}

void TestContent::wordStartTableShape()
{
    const WordStartTable &table = builtInWordStartTable();
    QStringList stems;
    int records = 0;
    for (const WordStartEntry &e : table.entries) {
        stems << e.stem;
        // Each story has 8 to 15 pages. Pages 2 to pageCount-1 each get one question, so a 10-page
        // story has 8 records, on pages 2 to 9. Page 1 and the last page, which is "The  end.",
        // get none.
        QVERIFY2(e.pageCount >= 8 && e.pageCount <= 15, qPrintable(e.stem));
        QCOMPARE(int(e.records.size()), e.pageCount - 2);
        // Records are stored in page order with no gaps, which is what record(page) lookups
        // elsewhere rely on.
        for (size_t i = 0; i < e.records.size(); ++i)
            QCOMPARE(e.records[i].page, int(i) + 2);
        records += int(e.records.size());
    }
    QCOMPARE(stems, greenStems());
    // Total questions across all green stories.
    QCOMPARE(records, 160);
}

void TestContent::wordStartRecords_data()
{
    QTest::addColumn<QString>("stem");
    QTest::addColumn<int>("page");
    // One data row per question, named by stem, page and word, so a failure points at the exact
    // record.
    for (const WordStartEntry &e : builtInWordStartTable().entries)
        for (const WordStartRecord &r : e.records)
            QTest::addRow("%s page %d %s", qPrintable(e.stem), r.page, qPrintable(r.word)) << e.stem << r.page;
}

void TestContent::wordStartRecords()
{
    QFETCH(QString, stem);
    QFETCH(int, page);
    // Looks the record up again by stem and page rather than passing it through the data table,
    // since QTest columns hold plain values.
    const WordStartRecord &r = *builtInWordStartTable().find(stem)->record(page);

    // Length is 3 to 5 letters. Combined with start 0 taking 1 to 3 letters, the ending keeps 1 to
    // 4 letters.
    QVERIFY2(isLetters(r.word) && r.word.size() >= 3 && r.word.size() <= 5, "a word of 3 to 5 letters");
    const QString start0 = r.starts[0];
    QVERIFY2(r.word.startsWith(start0, Qt::CaseSensitive), "start 0 begins the word");
    QVERIFY2(start0.size() >= 1 && start0.size() <= 3, "start 0 has 1 to 3 letters");
    QVERIFY2(ending(r).size() >= 1 && ending(r).size() <= 4, "the ending has 1 to 4 letters");
    QSet<QString> distinct;
    // Every start must be letters, and a capitalised word needs capitalised starts, so that each
    // choice shows the same case as the word.
    for (const QString &s : r.starts) {
        QVERIFY2(isLetters(s), qPrintable(QString(u"start '%1' is letters"_s).arg(s)));
        distinct.insert(s);
        if (r.word[0].isUpper())
            QVERIFY2(s[0].isUpper(), qPrintable(QString(u"start '%1' of a capitalised word is capitalised"_s).arg(s)));
    }
    // All five starts differ; a repeated start would offer the same choice twice.
    QCOMPARE(distinct.size(), 5);

    // Picture names here take a lowercase suffix only, such as COL07b; the sentence table also
    // allows an uppercase one.
    static const QRegularExpression picture(u"^COL[0-9]{2}[a-z]?$"_s);
    QVERIFY2(picture.match(r.picture).hasMatch(), qPrintable(r.picture));

    for (const QString &part : {r.part1, r.part2}) {
        QVERIFY2(part.size() <= 40, qPrintable(QString(u"'%1' is longer than 40"_s).arg(part)));
        QVERIFY2(textProblem(part).isEmpty(), qPrintable(QString(u"'%1': %2"_s).arg(part, textProblem(part))));
    }
    QVERIFY2(!r.part1.isEmpty(), "part 1 holds text");
    // An odd count of straight double quotes across both parts means a quotation is left open.
    QVERIFY2((r.part1 + r.part2).count(u'"') % 2 == 0, "every quotation closes");

    // The game blanks the first match, part 2 first, even inside a longer word.
    const bool inPart2 = r.part2.contains(r.word, Qt::CaseSensitive);
    const QString &part = inPart2 ? r.part2 : r.part1;
    // Case-sensitive first match in the chosen part, the same match the game blanks.
    const qsizetype at = part.indexOf(r.word, 0, Qt::CaseSensitive);
    QVERIFY2(at >= 0, "the word is in the sentence");
    const qsizetype after = at + r.word.size();
    // Both neighbours of the match must be non-letters or the string edge. For "hot" in "a shot of
    // hot tea", the first match sits inside "shot", so the record fails even though "hot" appears
    // later.
    QVERIFY2((at == 0 || !part[at - 1].isLetter()) && (after == part.size() || !part[after].isLetter()),
             qPrintable(QString(u"the first match in '%1' is inside another word"_s).arg(part)));
}

void TestContent::sentenceTableShape()
{
    const SentenceTable &table = builtInSentenceTable();
    QStringList stems;
    for (const SentenceBlock &b : table.blocks) {
        stems << b.stem;
        // Groups 1 and 2 (slots 2 and 3) hold three; groups 3 and 4 four,
        // except in the jam story.
        const size_t late = b.stem == u"60jam"_s ? 3 : 4;
        // Slots 0 and 1 hold late groups 3 and 4, with four rows each (three in 60jam). Slots 2
        // and 3 hold groups 1 and 2, with three rows each.
        const std::array<size_t, 4> expected{late, late, 3, 3};
        for (size_t slot = 0; slot < 4; ++slot)
            QVERIFY2(b.slots[slot].size() == expected[slot],
                     qPrintable(QString(u"%1 slot %2 holds %3"_s).arg(b.stem).arg(slot).arg(b.slots[slot].size())));
    }
    QCOMPARE(stems, greenStems());
}

void TestContent::sentenceRows_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("image");
    for (const SentenceBlock &b : builtInSentenceTable().blocks)
        for (size_t slot = 0; slot < 4; ++slot)
            for (size_t i = 0; i < b.slots[slot].size(); ++i) {
                const SentenceRow &row = b.slots[slot][i];
                // Rows are named by stem, slot and the full sentence; the picture name travels as
                // a column.
                QTest::addRow("%s slot %d: %s", qPrintable(b.stem), int(slot), qPrintable(row.start + row.end))
                    << row.start << row.end << row.image;
            }
}

void TestContent::sentenceRows()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, image);
    // The start ends in exactly two blanks, where the end text joins it, keeping the two-space
    // rule across the join.
    QVERIFY2(start.endsWith(u"  "_s) && !start.endsWith(u"   "_s), "the start ends in two blanks");
    // Drops those two blanks so textProblem does not report a space at the end.
    const QString words = start.chopped(2);
    QVERIFY2(!words.trimmed().isEmpty() && !end.isEmpty(), "both texts hold words");
    QVERIFY2(textProblem(words).isEmpty(), qPrintable(textProblem(words)));
    QVERIFY2(textProblem(end).isEmpty(), qPrintable(textProblem(end)));
    // The end closes with . ! or ?, optionally followed by a closing double quote, as in "Hop!" he
    // cried or ...said.".
    static const QRegularExpression finalMark(u"[.!?]\"?$"_s);
    QVERIFY2(finalMark.match(end).hasMatch(), "the end has its final punctuation");
    QVERIFY2((start + end).count(u'"') % 2 == 0, "every quotation closes");
    static const QRegularExpression picture(u"^COL[0-9]{2}[A-Za-z]?$"_s);
    QVERIFY2(picture.match(image).hasMatch(), qPrintable(image));
}

void TestContent::goodWordsAreWordsAndBadOnesAreNot()
{
    if (!QFile::exists(kDictionary))
        QSKIP("No /usr/share/dict/british-english: install the Debian package wbritish (./test does).");
    const QSet<QString> dictionary = loadWords(kDictionary);
    const QSet<QString> anyCase = lowerCased(dictionary) + lowerCased(loadWords(kWords));
    QStringList wrong;
    for (const WordStartEntry &e : builtInWordStartTable().entries)
        for (const WordStartRecord &r : e.records) {
            // Starts 0 to 2 are the right choices and starts 3 and 4 the wrong ones. Every start
            // is lowercased with the shared ending before lookup.
            for (size_t i = 0; i < 5; ++i) {
                const QString made = (r.starts[i] + ending(r)).toLower();
                const bool good = i < 3;
                // A good word is a common word, not only a name; a bad one
                // is nothing in the dictionary, names included.
                if (good && !dictionary.contains(made))
                    wrong << QString(u"%1 page %2: '%3' is not in the dictionary"_s).arg(e.stem).arg(r.page).arg(made);
                // Wrong starts are tested against both lists lowercased, so they may not form even
                // a name.
                if (!good && anyCase.contains(made))
                    wrong << QString(u"%1 page %2: bad start makes the word '%3'"_s).arg(e.stem).arg(r.page).arg(made);
            }
        }
    // All mistakes are gathered and reported together instead of stopping at the first.
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

void TestContent::storySourcesMatchTheTables_data()
{
    QTest::addColumn<QString>("stem");
    for (const QString &stem : greenStems())
        QTest::newRow(qPrintable(stem)) << stem;
}

void TestContent::storySourcesMatchTheTables()
{
    QFETCH(QString, stem);
    // Each green stem has a story file named stem.txt in the stories directory given at build
    // time.
    const StorySource story = readStorySource(QStringLiteral(VZ_STORIES_DIR) + u'/' + stem + u".txt"_s);
    QVERIFY2(story.errors.isEmpty(), qPrintable(toString(story.errors)));
    QCOMPARE(story.stem, stem);

    const WordStartEntry *entry = builtInWordStartTable().find(stem);
    QVERIFY(entry);
    QCOMPARE(story.pageCount(), entry->pageCount);
    QVERIFY(story.page(story.pageCount()));
    // The last page is the closing page with exactly this text. The pages before it hold the
    // questions, which is why records stop at pageCount-1.
    QCOMPARE(story.page(story.pageCount())->text, QString(u"The  end."_s));

    // Every picture the games show is drawn from a scene of the story.
    QStringList names;
    // Page numbers 1 to pageCount must all be present. A gap would also make page() return null
    // here.
    for (int page = 1; page <= story.pageCount(); ++page) {
        QVERIFY2(story.page(page), qPrintable(QString(u"page %1 is there"_s).arg(page)));
        names << story.page(page)->name;
    }
    for (const WordStartRecord &r : entry->records)
        names << r.picture;
    // The sentence block for the stem is assumed to exist, as sentenceTableShape checks the same
    // stems.
    for (const std::vector<SentenceRow> &rows : builtInSentenceTable().find(stem)->slots)
        for (const SentenceRow &row : rows)
            names << row.image;
    for (const QString &name : names) {
        const StoryPicture *p = story.picture(name);
        // Names are matched against the story's picture blocks, whether those are page blocks or
        // extra pictures. Each needs non-empty scene and draw text.
        QVERIFY2(p && !name.isEmpty(), qPrintable(QString(u"%1 has no picture block"_s).arg(name)));
        QVERIFY2(!p->scene.isEmpty() && !p->draw.isEmpty(),
                 qPrintable(QString(u"%1 has no scene or draw line"_s).arg(name)));
    }
}

// The rules of the story source format, the same for the content build and
// the picture tool (its tests run the same mistakes through vzart compose).
void TestContent::storySourceRules_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("errors"); // "line: message", one a line
    const QString page1 = u"page: 1\npicture: COL01\ntext: Hot\ndraw: park\n"_s;
    QTest::newRow("a good story") << u"stem: 90fix\ntitle: Hot\n\n"_s + page1 << QString();
    QTest::newRow("comments anywhere, indented too")
        << u"# 90fix\nstem: 90fix\n\npage: 1\n# its picture\npicture: COL01\n  # drawn\ndraw: park\n"_s << QString();
    // Carriage returns before newlines must parse like plain newlines.
    QTest::newRow("windows line ends") << u"stem: 90fix\r\n\r\npage: 1\r\npicture: COL01\r\ndraw: park\r\n"_s
                                       << QString();
    QTest::newRow("an unknown key") << page1 + u"colour: red\n"_s << u"5: unknown key \"colour\""_s;
    QTest::newRow("a key in capitals") << u"page: 1\npicture: COL01\nDraw: park\n"_s
                                       << u"2: picture COL01: no draw line\n3: unknown key \"Draw\""_s;
    QTest::newRow("a line that is no key") << page1 + u"Meg  ran.\n"_s << u"5: a line is \"key: value\""_s;
    // A text line alone does not satisfy a page; it needs a picture line too.
    QTest::newRow("a page without a picture")
        << page1 + u"\npage: 2\ntext: The  end.\n"_s << u"6: page 2 has no picture"_s;
    QTest::newRow("a picture without a draw line")
        << page1 + u"\npicture: COL07b\nscene: Meg grins.\n"_s << u"6: picture COL07b: no draw line"_s;
    QTest::newRow("a text before its page")
        << u"text: Hot\n\n"_s + page1 << u"1: \"text\" outside a page or picture block"_s;
    QTest::newRow("the stem in a page block")
        << u"stem: 90fix\n"_s + page1 << u"1: \"stem\" inside a page or picture block"_s;
    QTest::newRow("two stems") << u"stem: 90fix\n\nstem: 91fix\n\n"_s + page1 << u"3: story has two stem lines"_s;
    QTest::newRow("two draw lines") << page1 + u"draw: garden\n"_s << u"5: block has two draw lines"_s;
    QTest::newRow("a bad page number") << u"page: one\npicture: COL01\ndraw: park\n"_s
                                       << u"1: bad page number \"one\""_s;
    QTest::newRow("a bad picture name") << u"page: 1\npicture: COL 01\ndraw: park\n"_s
                                        << u"2: bad picture name \"COL 01\""_s;
    QTest::newRow("a page twice") << page1 + u"\n"_s + QString(page1).replace(u"COL01"_s, u"COL02"_s)
                                  << u"6: page 1 is also on line 1"_s;
}

void TestContent::storySourceRules()
{
    QFETCH(QString, source);
    QFETCH(QString, errors);
    QStringList expected;
    // Each expected error gains the file name prefix, so "5: unknown key" becomes "90fix.txt:5:
    // unknown key". Empty errors mean the joined list must be empty.
    for (const QString &e : errors.split(u'\n', Qt::SkipEmptyParts))
        expected << u"90fix.txt:"_s + e;
    QCOMPARE(toString(parseStorySource(source, u"90fix.txt"_s).errors), expected.join(u'\n'));
}

void TestContent::storySourceFields()
{
    const StorySource s = parseStorySource(u"stem: 90fix\ntitle:  Hot  Day \n\n"
                                           "page: 1\npicture: COL01\ntext: Hot  Day \nscene:  Sun. \ndraw: park\n\n"
                                           "picture: COL01b\ndraw:  park ; sun 500 100 \n\n"
                                           "page: 2\npicture: COL02\ntext:It  was  hot.\ndraw: street\n"_s,
                                           u"90fix.txt"_s);
    QVERIFY2(s.errors.isEmpty(), qPrintable(toString(s.errors)));
    QCOMPARE(s.stem, u"90fix"_s);
    // The title is trimmed at both ends but keeps its inner double space.
    QCOMPARE(s.title, u"Hot  Day"_s);
    QCOMPARE(s.pageCount(), 2);
    // Two page blocks plus the extra picture block.
    QCOMPARE(s.blocks.size(), size_t(3));
    // The text keeps its gaps and whatever follows the one space after the colon.
    QCOMPARE(s.page(1)->text, u"Hot  Day "_s);
    // Scene values are trimmed, unlike text.
    QCOMPARE(s.page(1)->scene, u"Sun."_s);
    QCOMPARE(s.page(1)->line, 4);
    QCOMPARE(s.page(1)->textLine, 6);
    // Text with no space after the colon still parses.
    QCOMPARE(s.page(2)->text, u"It  was  hot."_s);
    // Picture lookup ignores case, so "col01B" finds the block named COL01b.
    const StoryPicture *extra = s.picture(u"col01B"_s);
    QVERIFY(extra);
    // Page 0 marks a picture block that belongs to no page.
    QCOMPARE(extra->page, 0);
    // Draw values are trimmed, while the spaces and semicolon inside are kept.
    QCOMPARE(extra->draw, u"park ; sun 500 100"_s);
    QCOMPARE(extra->drawLine, 11);
    // Looking up a page beyond the count gives null.
    QVERIFY(!s.page(3));
}

QTEST_GUILESS_MAIN(TestContent)
#include "tst_content.moc"
