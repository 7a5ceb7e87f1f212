/*
 * Checks WordStartRound on its own. Each test loads a page of a fixed table with scripted draws.
 * It then feeds the round start clicks, word choices and blanking calls. It compares the outcomes,
 * the words made, the phase and the sentence lines.
 */
#include "wordstartround.h"

#include <QTest>

#include <deque>

using namespace vz;
using namespace Qt::Literals::StringLiterals;

// The rules of the word-start game, with no window and no files: click
// sequences and what each click comes to.
class TestWordStartRound : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clicks_data();
    void clicks();
    void draws_data();
    void draws();
    void pagesWithoutAQuestion();
    void sentence_data();
    void sentence();
};

namespace {

const WordStartTable &table()
{
    // Built on first use and kept for the run. The page rows use the same layout as the window
    // tests' table, with a separate picture name for each page.
    static const WordStartTable t = parseWordStartTable(
        u"story\t49ship\t8\n"
        "page\t2\thot\th\tp\td\tv\tz\tCOL02\tIt  was  a  hot  day.\t\n"
        "page\t3\tdock\td\tr\ts\tv\tz\tCOL03\tMeg  and  Sam  ran\tto  the  dock.\n"
        "page\t4\tShip\tSh\tCh\tWh\tBl\tFr\tCOL04\t\"A  big  Ship!\"\tsaid  Sam.\n"
        "page\t5\that\th\tc\tm\tv\tz\tCOL05\tThe  hat  is  on  the\tthat  mat.\n"
        "page\t6\tsun\ts\tb\tr\tz\tv\tCOL06\tThey  sat  in  the  sun.\t\n"
        "page\t7\tfun\tf\tb\tr\tz\tv\tCOL07\tIt  was  fun.\t\n"_s);
    return t;
}

// Draws as scripted, then 0: the first says whether the first bad start
// stays (0.5 or more), the next ten make five swaps of starts (0 swaps the
// first with itself).
struct Draws {
    // Draws still to hand out, taken from the front.
    std::deque<float> left;
    float operator()()
    {
        if (left.empty())
            return 0.0f;
        const float r = left.front();
        left.pop_front();
        return r;
    }
};

// The single default draw of 0.9 keeps v as the bad start. The zeros after it swap nothing, so
// page 2 shows h p d v.
WordStartRound page(int number, std::deque<float> draws = {0.9f}, bool arial = true)
{
    WordStartRound round;
    Draws d{std::move(draws)};
    round.load(table(), u"49ship"_s, number, arial, std::ref(d));
    return round;
}

// Turns an outcome into the text used in the data rows. A value that is not listed gives an empty
// string.
QString outcomeName(WordStartRound::StartOutcome o)
{
    switch (o) {
    case WordStartRound::StartOutcome::Ignored: return u"ignored"_s;
    case WordStartRound::StartOutcome::Joined: return u"joined"_s;
    case WordStartRound::StartOutcome::ThreeMade: return u"three made"_s;
    case WordStartRound::StartOutcome::BadStart: return u"bad start"_s;
    }
    return {};
}

QString outcomeName(WordStartRound::WordOutcome o)
{
    switch (o) {
    case WordStartRound::WordOutcome::Ignored: return u"ignored"_s;
    case WordStartRound::WordOutcome::Wrong: return u"wrong"_s;
    case WordStartRound::WordOutcome::Right: return u"right"_s;
    }
    return {};
}

} // namespace

void TestWordStartRound::clicks_data()
{
    // Page 2 of the table, starts shown as h p d v (v the bad one); the
    // words made are listed in the order they were made.
    QTest::addColumn<QString>("script"); // s<i>: start i; w<r>: word of row r; again: after a bad start
    QTest::addColumn<QStringList>("outcomes");
    QTest::addColumn<int>("wordsMade");
    QTest::addColumn<QString>("phase");
    QTest::newRow("three good starts") << u"s0 s1 s2"_s << QStringList{u"joined"_s, u"joined"_s, u"three made"_s} << 3
                                       << u"choosing"_s;
    QTest::newRow("a start already joined") << u"s0 s0"_s << QStringList{u"joined"_s, u"ignored"_s} << 1 << u"making"_s;
    QTest::newRow("the bad start after two words")
        << u"s0 s1 s3"_s << QStringList{u"joined"_s, u"joined"_s, u"bad start"_s} << 2 << u"making"_s;
    QTest::newRow("the bad start first") << u"s3"_s << QStringList{u"bad start"_s} << 0 << u"making"_s;
    QTest::newRow("after a bad start every start is offered again")
        << u"s0 s3 again s0 s1 s2"_s
        << QStringList{u"joined"_s, u"bad start"_s, u"joined"_s, u"joined"_s, u"three made"_s} << 3 << u"choosing"_s;
    QTest::newRow("a word before three are made")
        << u"s0 w0"_s << QStringList{u"joined"_s, u"ignored"_s} << 1 << u"making"_s;
    QTest::newRow("starts once three are made")
        << u"s0 s1 s2 s3"_s << QStringList{u"joined"_s, u"joined"_s, u"three made"_s, u"ignored"_s} << 3
        << u"choosing"_s;
    // Clicking s1 s0 s2 fills the rows with p, h and d in that order. Row 0 is pot, which is wrong
    // twice, and row 1 is hot.
    QTest::newRow("a wrong word, then the right one")
        << u"s1 s0 s2 w0 w0 w1"_s
        << QStringList{u"joined"_s, u"joined"_s, u"three made"_s, u"wrong"_s, u"wrong"_s, u"right"_s} << 3
        << u"solved"_s;
    QTest::newRow("nothing counts once solved")
        << u"s0 s1 s2 w0 w1 s3"_s
        << QStringList{u"joined"_s, u"joined"_s, u"three made"_s, u"right"_s, u"ignored"_s, u"ignored"_s} << 3
        << u"solved"_s;
    QTest::newRow("there is no fourth row")
        << u"s0 s1 s2 w3"_s << QStringList{u"joined"_s, u"joined"_s, u"three made"_s, u"ignored"_s} << 3
        << u"choosing"_s;
}

void TestWordStartRound::clicks()
{
    QFETCH(QString, script);
    QFETCH(QStringList, outcomes);
    QFETCH(int, wordsMade);
    QFETCH(QString, phase);
    WordStartRound round = page(2);
    QCOMPARE(round.Onsets, (std::array<QString, 5>{u"h"_s, u"p"_s, u"d"_s, u"v"_s, u"z"_s}));
    QStringList seen;
    for (const QString &step : script.split(u' ')) {
        // For again, mid(1) is not a number and gives 0, which is not used.
        const int n = step.mid(1).toInt();
        if (step == u"again")
            round.startAgain();
        else if (step.startsWith(u's'))
            seen << outcomeName(round.clickStart(n));
        else
            seen << outcomeName(round.chooseWord(n));
    }
    QCOMPARE(seen, outcomes);
    QCOMPARE(round.WordsMade, int16_t(wordsMade));
    static const QMap<WordStartRound::Phase, QString> phases{{WordStartRound::Phase::NoQuestion, u"none"_s},
                                                             {WordStartRound::Phase::Making, u"making"_s},
                                                             {WordStartRound::Phase::Choosing, u"choosing"_s},
                                                             {WordStartRound::Phase::Solved, u"solved"_s}};
    QCOMPARE(phases.value(round.phase()), phase);
}

void TestWordStartRound::draws_data()
{
    QTest::addColumn<QList<float>>("draws");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("bad");
    QTest::newRow("the first bad start stays")
        << QList<float>{0.5f} << QStringList{u"h"_s, u"p"_s, u"d"_s, u"v"_s} << u"v"_s;
    QTest::newRow("the second bad start instead")
        << QList<float>{0.49f} << QStringList{u"h"_s, u"p"_s, u"d"_s, u"z"_s} << u"z"_s;
    QTest::newRow("a swap of the first two")
        << QList<float>{0.9f, 0.0f, 0.25f} << QStringList{u"p"_s, u"h"_s, u"d"_s, u"v"_s} << u"v"_s;
    // 0.9 keeps v. Each pair of draws, times four, names two places to swap. 0.0 and 0.75 give v p
    // d h. 0.25 and 0.5 give v d p h. 0.0 and 0.25 give d v p h. 0.5 and 0.75 give d v h p. 0.25
    // and 0.5 give d h v p.
    QTest::newRow("five swaps") << QList<float>{0.9f, 0.0f, 0.75f, 0.25f, 0.5f, 0.0f, 0.25f, 0.5f, 0.75f, 0.25f, 0.5f}
                                << QStringList{u"d"_s, u"h"_s, u"v"_s, u"p"_s} << u"v"_s;
}

void TestWordStartRound::draws()
{
    QFETCH(QList<float>, draws);
    QFETCH(QStringList, shown);
    QFETCH(QString, bad);
    WordStartRound round = page(2, std::deque<float>(draws.begin(), draws.end()));
    QCOMPARE(QStringList(round.Onsets.begin(), round.Onsets.begin() + 4), shown);
    QCOMPARE(round.BadStart, bad);
    QCOMPARE(round.ending(), u"ot"_s);
    QCOMPARE(round.CorrectWord, u"hot"_s);
    QCOMPARE(round.PictureName, u"COL02"_s);
    QCOMPARE(round.PageCount, int16_t(8));
}

void TestWordStartRound::pagesWithoutAQuestion()
{
    for (const int number : {1, 8}) {
        // Eleven draws for the bad start and five swaps, plus one spare. Only the spare should
        // remain after loading.
        Draws d{{0.9f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.123f}};
        WordStartRound round;
        // std::ref makes load take its draws from d itself, so d.left shows afterwards how many
        // were used.
        round.load(table(), u"49ship"_s, number, true, std::ref(d));
        QCOMPARE(round.phase(), WordStartRound::Phase::NoQuestion);
        QCOMPARE(d.left.size(), size_t(1)); // the title and end pages draw like the others
        QCOMPARE(round.clickStart(0), WordStartRound::StartOutcome::Ignored);
        QCOMPARE(round.chooseWord(0), WordStartRound::WordOutcome::Ignored);
        QCOMPARE(round.PageCount, int16_t(8));
    }
    // The end page keeps the last question's word, as the window keeps it.
    WordStartRound round = page(7);
    // An empty Draws: every draw it gives is 0.
    Draws d{};
    round.load(table(), u"49ship"_s, 8, true, std::ref(d));
    QCOMPARE(round.CorrectWord, u"fun"_s);
    // A story the table does not know has no page count.
    round.load(table(), u"99none"_s, 2, true, std::ref(d));
    QCOMPARE(round.PageCount, int16_t(0));
    QCOMPARE(round.phase(), WordStartRound::Phase::NoQuestion);
}

void TestWordStartRound::sentence_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("arial");
    QTest::addColumn<QStringList>("blanked");
    QTest::addColumn<QStringList>("completed");
    QTest::newRow("the word in the first line") << 2 << true << QStringList{u"It  was  a  ___  day."_s, u""_s}
                                                << QStringList{u"It  was  a  hot  day."_s, u""_s};
    QTest::newRow("the second line is searched first")
        << 3 << true << QStringList{u"Meg  and  Sam  ran"_s, u"to  the  ____."_s}
        << QStringList{u"Meg  and  Sam  ran"_s, u"to  the  dock."_s};
    QTest::newRow("found inside a longer word of the second line")
        << 5 << true << QStringList{u"The  hat  is  on  the"_s, u"t___  mat."_s}
        << QStringList{u"The  hat  is  on  the"_s, u"that  mat."_s};
    QTest::newRow("quotes curled in Arial") << 4 << true << QStringList{u"\u201CA  big  ____!\u201D"_s, u"said  Sam."_s}
                                            << QStringList{u"\u201CA  big  Ship!\u201D"_s, u"said  Sam."_s};
    QTest::newRow("straight quotes in another face")
        << 4 << false << QStringList{u"\"A  big  ____!\""_s, u"said  Sam."_s}
        << QStringList{u"\"A  big  Ship!\""_s, u"said  Sam."_s};
}

void TestWordStartRound::sentence()
{
    QFETCH(int, page);
    QFETCH(bool, arial);
    QFETCH(QStringList, blanked);
    QFETCH(QStringList, completed);
    // The int parameter page hides the file-scope helper, so it is reached as ::page.
    WordStartRound round = ::page(page, {0.9f}, arial);
    round.blankSentence();
    QCOMPARE(QStringList(round.Sentence.begin(), round.Sentence.end()), blanked);
    round.blankSentence(); // blanked once only
    QCOMPARE(QStringList(round.Sentence.begin(), round.Sentence.end()), blanked);
    for (int i = 0; i < 3; ++i)
        round.clickStart(i);
    int right = 0;
    // Finds the row that holds the answer. The rows follow the click order of starts 0 to 2.
    while (round.wordOfRow(right) != round.CorrectWord)
        ++right;
    QCOMPARE(round.chooseWord(right), WordStartRound::WordOutcome::Right);
    QCOMPARE(QStringList(round.Sentence.begin(), round.Sentence.end()), completed);
    // Laid out afresh after a resize, the page shows the blank again.
    round.blankSentence();
    QCOMPARE(QStringList(round.Sentence.begin(), round.Sentence.end()), blanked);
}

QTEST_GUILESS_MAIN(TestWordStartRound)
#include "tst_wordstartround.moc"
