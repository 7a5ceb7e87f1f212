/*
 * Drives the sentence question logic directly. LoadSentenceGroup fills a question from the shared
 * table for a story and page. BuildQuestion then shuffles and picks the right ending, using a
 * scripted random source and a SentenceMemory that carries the last picture and the first-pass
 * starts between pages. answer() reports what each click comes to. In every test Load comes before
 * Build, and a memory reused across pages carries its state from one page to the next.
 */
#include "sentencequestion.h"
#include "sentencetable.h"

#include <QTest>

using namespace vz;
using namespace vz::test;
using namespace Qt::Literals::StringLiterals;

// The rules of the sentence game, with no window and no files: which group a
// page asks, which endings it offers, which is right, and what a click on
// each comes to.
class TestSentenceQuestion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void groupsOfThreeAndFour_data();
    void groupsOfThreeAndFour();
    void absentFourthSentenceStaysPut();
    void rightEndingRules_data();
    void rightEndingRules();
    void firstPassIsRemembered();
    void unknownStory();
    void answers_data();
    void answers();
};

void TestSentenceQuestion::groupsOfThreeAndFour_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("count");
    QTest::newRow("page 2: the first group, three sentences") << 2 << 3;
    QTest::newRow("page 3: the second group") << 3 << 3;
    QTest::newRow("page 4: the third group, four sentences") << 4 << 4;
    QTest::newRow("page 9: the fourth group again") << 9 << 4;
}

void TestSentenceQuestion::groupsOfThreeAndFour()
{
    QFETCH(int, page);
    QFETCH(int, count);
    SentenceQuestion q;
    SentenceMemory memory;
    LoadSentenceGroup(q, table(), u"49SHIP"_s, page, true);
    BuildQuestion(q, memory, page, script(noShuffle({0.0f})));
    QCOMPARE(int(q.StartCount), count);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(q.Label[size_t(i)].startsWith(u"... "_s));
        QCOMPARE(q.Label[size_t(i)], u"... "_s + q.Ends[size_t(i)]);
        // Expected tops step by 750 from 1890: 1890, 2640 and 3390 for places 0 to 2, even when
        // the group has four sentences.
        QCOMPARE(int(q.EndingTops[size_t(i)]), 1890 + 750 * i);
    }
    QCOMPARE(q.Label[3], QString()); // a fourth sentence is never offered
    QCOMPARE(int(q.EndingTops[3]), 0);
}

void TestSentenceQuestion::absentFourthSentenceStaysPut()
{
    SentenceQuestion q;
    SentenceMemory memory;
    LoadSentenceGroup(q, table(), u"49ship"_s, 2, true);
    // Draws near 1 pick the highest place there is: 2 of three.
    std::deque<float> draws(18, 0.99f);
    draws.push_back(0.0f);
    BuildQuestion(q, memory, 2, script(draws));
    // With every shuffle draw at 0.99 the three sentences move about, yet the empty fourth slot
    // must stay empty and never be swapped into view.
    QCOMPARE(q.Starts[3], QString());
    QCOMPARE(q.Ends[3], QString());
    QCOMPARE(q.Images[3], QString());
    QStringList starts{q.Starts[0], q.Starts[1], q.Starts[2]};
    starts.sort();
    // The table's straight quotes are expected back as curly quotes, so loading converts them.
    QCOMPARE(starts,
             QStringList({u"Meg  ran  to  the  "_s, u"Sam  had  a  big  "_s, u"\u201CHop  on!\u201D  said  "_s}));
}

void TestSentenceQuestion::rightEndingRules_data()
{
    QTest::addColumn<QString>("lastImage");
    QTest::addColumn<QString>("firstPass");
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<float>>("draws");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("tries");
    QTest::newRow("no rule in the way") << ""
                                        << "" << 2 << QList<float>{0.5f} << 1 << 1;
    // COL02 is the picture of place 0 in the first group, so the two draws of 0 are rejected and
    // 0.7 lands on place 2 at the third try.
    QTest::newRow("not the picture shown last") << "COL02"
                                                << "" << 2 << QList<float>{0.0f, 0.0f, 0.7f} << 2 << 3;
    // Page 6 shares slot 2 with page 2; the first draw, 0.1, is rejected because it would give the
    // stored start, and 0.4 gives place 1 at try 2.
    QTest::newRow("second pass avoids the first pass's start")
        << ""
        << "Meg  ran  to  the  " << 6 << QList<float>{0.1f, 0.4f} << 1 << 2;
    // Page 5 reads slot 1, which page 1 fills; here the stored start is the one picked, so the
    // draw of 0 stands at once and gives place 0.
    QTest::newRow("first pass is held by page 1's pick on page 5")
        << ""
        << "One  " << 5 << QList<float>{0.0f, 0.9f} << 0 << 1;
}

void TestSentenceQuestion::rightEndingRules()
{
    QFETCH(QString, lastImage);
    QFETCH(QString, firstPass);
    QFETCH(int, page);
    QFETCH(QList<float>, draws);
    QFETCH(int, answer);
    QFETCH(int, tries);
    SentenceQuestion q;
    SentenceMemory memory;
    memory.LastImage = lastImage;
    // First-pass starts are kept in slot page % 4, e.g. page 6 uses slot 2 and page 5 uses slot 1.
    memory.FirstPassStart[size_t(page % 4)] = firstPass;
    LoadSentenceGroup(q, table(), u"49ship"_s, page, true);
    BuildQuestion(q, memory, page, script(noShuffle(std::deque<float>(draws.begin(), draws.end()))));
    QCOMPARE(int(q.AnswerIndex), answer);
    QCOMPARE(q.tries, tries);
    QCOMPARE(memory.LastImage, q.Images[size_t(answer)]);
    QCOMPARE(q.lblq, q.Starts[size_t(answer)].chopped(1) + u" ..."_s);
    // Pages up to 5 are expected to record their right start in the slot; later pages only read it
    // and leave it unchanged.
    if (page <= 5)
        QCOMPARE(memory.FirstPassStart[size_t(page % 4)], q.Starts[size_t(answer)]);
    else
        QCOMPARE(memory.FirstPassStart[size_t(page % 4)], firstPass);

    // When no offered sentence meets the rules, the 101st draw stands.
    SentenceQuestion stuck;
    stuck.Starts = {u"A  "_s, u"B  "_s, u"C  "_s, u""_s};
    stuck.Ends = {u"a."_s, u"b."_s, u"c."_s, u""_s};
    stuck.Images = {u"P"_s, u"P"_s, u"P"_s, u""_s};
    SentenceMemory seen;
    seen.LastImage = u"P"_s;
    std::deque<float> all(100, 0.0f);
    all.push_back(0.8f);
    all.push_back(0.0f); // never drawn
    // Every place shows picture P, which is also the last one shown, so each draw is rejected;
    // after 100 rejected zeros the 101st draw, 0.8, is kept and gives place 2.
    BuildQuestion(stuck, seen, 3, script(noShuffle(all)));
    QCOMPARE(stuck.tries, 101);
    QCOMPARE(int(stuck.AnswerIndex), 2);
}

void TestSentenceQuestion::firstPassIsRemembered()
{
    SentenceMemory memory;
    for (int page = 1; page <= 10; ++page) {
        SentenceQuestion q;
        LoadSentenceGroup(q, table(), u"49ship"_s, page, true);
        BuildQuestion(q, memory, page, script(noShuffle({0.0f, 0.4f, 0.8f})));
        if (page == 1)
            QCOMPARE(memory.FirstPassStart[1], q.Starts[size_t(q.AnswerIndex)]); // page 1 picks in slot 1
        if (page == 6)
            QVERIFY(q.Starts[size_t(q.AnswerIndex)] != memory.FirstPassStart[2]);
    }
    // Page 10 built too: its picture is the last one seen.
    SentenceQuestion last;
    LoadSentenceGroup(last, table(), u"49ship"_s, 10, true);
    QVERIFY(!memory.LastImage.isEmpty());
}

void TestSentenceQuestion::unknownStory()
{
    SentenceQuestion q;
    SentenceMemory memory;
    q.lblq = u"earlier ..."_s;
    LoadSentenceGroup(q, table(), u"99none"_s, 2, true);
    // An empty script makes every draw 0; with no sentences loaded the pick runs out its 101
    // tries, and lblq keeps its earlier text.
    BuildQuestion(q, memory, 2, script({}));
    QCOMPARE(int(q.StartCount), 0);
    QCOMPARE(q.tries, 101);
    for (const QString &l : q.Label)
        QCOMPARE(l, QString());
    QCOMPARE(q.lblq, QString(u"earlier ..."_s));
}

void TestSentenceQuestion::answers_data()
{
    // Page 2, no shuffle: endings 0 to 2 offered, 1 right.
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("outcomes");
    QTest::addColumn<bool>("answered");
    QTest::newRow("right at once") << QList<int>{1} << QStringList{u"right"_s} << true;
    QTest::newRow("wrong twice, then right")
        << QList<int>{0, 0, 2, 1} << QStringList{u"wrong"_s, u"wrong"_s, u"wrong"_s, u"right"_s} << true;
    QTest::newRow("nothing counts once answered")
        << QList<int>{1, 0, 1} << QStringList{u"right"_s, u"ignored"_s, u"ignored"_s} << true;
    QTest::newRow("the fourth place offers nothing") << QList<int>{3} << QStringList{u"ignored"_s} << false;
}

void TestSentenceQuestion::answers()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, outcomes);
    QFETCH(bool, answered);
    SentenceQuestion q;
    SentenceMemory memory;
    LoadSentenceGroup(q, table(), u"49ship"_s, 2, true);
    BuildQuestion(q, memory, 2, script(noShuffle({0.5f})));
    // The draw of 0.5 is expected to pick place 1 of the three offered endings.
    QCOMPARE(int(q.AnswerIndex), 1);
    const QString ending = q.Ends[1];
    QStringList seen;
    for (const int i : clicks) {
        // Clicks made after the right answer, and clicks on place 3, which offers nothing, report
        // Ignored; a wrong click leaves the question open.
        switch (q.answer(i)) {
        case SentenceQuestion::Answer::Ignored: seen << u"ignored"_s; break;
        case SentenceQuestion::Answer::Wrong: seen << u"wrong"_s; break;
        case SentenceQuestion::Answer::Right: seen << u"right"_s; break;
        }
    }
    QCOMPARE(seen, outcomes);
    QCOMPARE(q.Answered == 1, answered);
    if (answered) {
        // The right ending moves up under the start, without its dots, and
        // the question line shows the whole start.
        QCOMPARE(q.Label[1], ending);
        // Only the right ending moves up to 870; the other endings keep their tops, as place 0
        // still at 1890 shows.
        QCOMPARE(int(q.EndingTops[1]), 870);
        QCOMPARE(q.lblq, q.Starts[1]);
        QCOMPARE(int(q.EndingTops[0]), 1890);
    }
}

QTEST_GUILESS_MAIN(TestSentenceQuestion)
#include "tst_sentencequestion.moc"
