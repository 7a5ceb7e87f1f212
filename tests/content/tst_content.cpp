#include "builtin.h"
#include "catalogue.h"
#include "questiontables.h"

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
};

namespace {

const QString kDictionary = u"/usr/share/dict/british-english"_s;
const QString kWords = u"/usr/share/dict/words"_s;

QStringList greenStems()
{
    QStringList stems;
    for (const CatalogueRow &row : Catalogue::builtIn().rows())
        if (storyNumber(row.stem) >= 49 && storyNumber(row.stem) <= 64)
            stems << row.stem;
    return stems;
}

// Why a text shown to the child breaks the spacing and quote rules, or
// empty: words two spaces apart, straight double quotes only.
QString textProblem(const QString &text)
{
    static const QRegularExpression singleSpace(u"\\S \\S"_s);
    if (text.contains(singleSpace))
        return u"one space between words"_s;
    if (text.contains(u"   "_s))
        return u"three spaces in a row"_s;
    if (text.startsWith(u' ') || text.endsWith(u' '))
        return u"a space at an end"_s;
    for (QChar c : text)
        if (c == QChar(0x201C) || c == QChar(0x201D) || c == QChar(0x2018) || c == QChar(0x2019) || c == u'\t')
            return QString(u"the character %1"_s).arg(c);
    if (text.contains(u"''"_s))
        return u"two single quotes for a double quote"_s;
    return {};
}

bool isLetters(const QString &s)
{
    for (QChar c : s)
        if (!(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z'))
            return false;
    return !s.isEmpty();
}

QString ending(const WordStartRecord &r)
{
    return r.word.mid(r.starts[0].size());
}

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
    for (const ContentError &e : builtInWordStartTable().errors)
        qWarning("wordstart.tsv:%d: %s", e.line, qPrintable(e.what));
    for (const ContentError &e : builtInSentenceTable().errors)
        qWarning("sentences.tsv:%d: %s", e.line, qPrintable(e.what));
    QVERIFY(builtInWordStartTable().errors.isEmpty());
    QVERIFY(builtInSentenceTable().errors.isEmpty());
}

void TestContent::wordStartTableShape()
{
    const WordStartTable &table = builtInWordStartTable();
    QStringList stems;
    int records = 0;
    for (const WordStartEntry &e : table.entries) {
        stems << e.stem;
        QVERIFY2(e.pageCount >= 8 && e.pageCount <= 15, qPrintable(e.stem));
        QCOMPARE(int(e.records.size()), e.pageCount - 2);
        for (size_t i = 0; i < e.records.size(); ++i)
            QCOMPARE(e.records[i].page, int(i) + 2);
        records += int(e.records.size());
    }
    QCOMPARE(stems, greenStems());
    QCOMPARE(records, 160);
}

void TestContent::wordStartRecords_data()
{
    QTest::addColumn<QString>("stem");
    QTest::addColumn<int>("page");
    for (const WordStartEntry &e : builtInWordStartTable().entries)
        for (const WordStartRecord &r : e.records)
            QTest::addRow("%s page %d %s", qPrintable(e.stem), r.page, qPrintable(r.word)) << e.stem << r.page;
}

void TestContent::wordStartRecords()
{
    QFETCH(QString, stem);
    QFETCH(int, page);
    const WordStartRecord &r = *builtInWordStartTable().find(stem)->record(page);

    QVERIFY2(isLetters(r.word) && r.word.size() >= 3 && r.word.size() <= 5, "a word of 3 to 5 letters");
    const QString start0 = r.starts[0];
    QVERIFY2(r.word.startsWith(start0, Qt::CaseSensitive), "start 0 begins the word");
    QVERIFY2(start0.size() >= 1 && start0.size() <= 3, "start 0 has 1 to 3 letters");
    QVERIFY2(ending(r).size() >= 1 && ending(r).size() <= 4, "the ending has 1 to 4 letters");
    QSet<QString> distinct;
    for (const QString &s : r.starts) {
        QVERIFY2(isLetters(s), qPrintable(QString(u"start '%1' is letters"_s).arg(s)));
        distinct.insert(s);
        if (r.word[0].isUpper())
            QVERIFY2(s[0].isUpper(), qPrintable(QString(u"start '%1' of a capitalised word is capitalised"_s).arg(s)));
    }
    QCOMPARE(distinct.size(), 5);

    static const QRegularExpression picture(u"^COL[0-9]{2}[a-z]?$"_s);
    QVERIFY2(picture.match(r.picture).hasMatch(), qPrintable(r.picture));

    for (const QString &part : {r.part1, r.part2}) {
        QVERIFY2(part.size() <= 40, qPrintable(QString(u"'%1' is longer than 40"_s).arg(part)));
        QVERIFY2(textProblem(part).isEmpty(), qPrintable(QString(u"'%1': %2"_s).arg(part, textProblem(part))));
    }
    QVERIFY2(!r.part1.isEmpty(), "part 1 holds text");
    QVERIFY2((r.part1 + r.part2).count(u'"') % 2 == 0, "every quotation closes");

    // The game blanks the first match, part 2 first, even inside a longer word.
    const bool inPart2 = r.part2.contains(r.word, Qt::CaseSensitive);
    const QString &part = inPart2 ? r.part2 : r.part1;
    const qsizetype at = part.indexOf(r.word, 0, Qt::CaseSensitive);
    QVERIFY2(at >= 0, "the word is in the sentence");
    const qsizetype after = at + r.word.size();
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
                QTest::addRow("%s slot %d: %s", qPrintable(b.stem), int(slot), qPrintable(row.start + row.end))
                    << row.start << row.end << row.image;
            }
}

void TestContent::sentenceRows()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, image);
    QVERIFY2(start.endsWith(u"  "_s) && !start.endsWith(u"   "_s), "the start ends in two blanks");
    const QString words = start.chopped(2);
    QVERIFY2(!words.trimmed().isEmpty() && !end.isEmpty(), "both texts hold words");
    QVERIFY2(textProblem(words).isEmpty(), qPrintable(textProblem(words)));
    QVERIFY2(textProblem(end).isEmpty(), qPrintable(textProblem(end)));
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
            for (size_t i = 0; i < 5; ++i) {
                const QString made = (r.starts[i] + ending(r)).toLower();
                const bool good = i < 3;
                // A good word is a common word, not only a name; a bad one
                // is nothing in the dictionary, names included.
                if (good && !dictionary.contains(made))
                    wrong << QString(u"%1 page %2: '%3' is not in the dictionary"_s).arg(e.stem).arg(r.page).arg(made);
                if (!good && anyCase.contains(made))
                    wrong << QString(u"%1 page %2: bad start makes the word '%3'"_s).arg(e.stem).arg(r.page).arg(made);
            }
        }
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
    QFile file(QStringLiteral(VZ_STORIES_DIR) + u'/' + stem + u".txt"_s);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const StorySource story = parseStorySource(QString::fromUtf8(file.readAll()));
    for (const ContentError &e : story.errors)
        qWarning("%s:%d: %s", qPrintable(file.fileName()), e.line, qPrintable(e.what));
    QVERIFY(story.errors.isEmpty());
    QCOMPARE(story.stem, stem);

    const WordStartEntry *entry = builtInWordStartTable().find(stem);
    QVERIFY(entry);
    QCOMPARE(story.pageCount(), entry->pageCount);
    QVERIFY(story.page(story.pageCount()));
    QCOMPARE(story.page(story.pageCount())->text, QString(u"The  end."_s));

    // Every picture the games show is drawn from a scene of the story.
    QStringList names;
    for (int page = 1; page <= story.pageCount(); ++page) {
        QVERIFY2(story.page(page), qPrintable(QString(u"page %1 is there"_s).arg(page)));
        names << story.page(page)->name;
    }
    for (const WordStartRecord &r : entry->records)
        names << r.picture;
    for (const std::vector<SentenceRow> &rows : builtInSentenceTable().find(stem)->slots)
        for (const SentenceRow &row : rows)
            names << row.image;
    for (const QString &name : names) {
        const StoryPicture *p = story.picture(name);
        QVERIFY2(p && !name.isEmpty(), qPrintable(QString(u"%1 has no picture block"_s).arg(name)));
        QVERIFY2(!p->scene.isEmpty() && !p->draw.isEmpty(),
                 qPrintable(QString(u"%1 has no scene or draw line"_s).arg(name)));
    }
}

QTEST_GUILESS_MAIN(TestContent)
#include "tst_content.moc"
