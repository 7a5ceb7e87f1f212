#include "tulafixture.h"

#include <QTest>
#include <QToolButton>

using namespace vz;
using namespace vz::test;
using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(vz::TwipRect)

class TestTula : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void groupsOfThreeAndFour_data();
    void groupsOfThreeAndFour();
    void absentFourthSentenceStaysPut();
    void rightEndingRules_data();
    void rightEndingRules();
    void firstPassIsRemembered();
    void unknownStory();
    void wrongEndingTwiceThenRight();
    void answerWaitsEndAtMidnight_data();
    void answerWaitsEndAtMidnight();
    void quotedEndingAndStart();
    void fontFitsALongEnding();
    void questionPictureFits_data();
    void questionPictureFits();
    void pictureThatCannotBeRead();
    void tenPagesAndBackToStart();
    void resizeAfterTheAnswer();
    void lockedStories();
};

void TestTula::groupsOfThreeAndFour_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("count");
    QTest::newRow("page 2: the first group, three sentences") << 2 << 3;
    QTest::newRow("page 3: the second group") << 3 << 3;
    QTest::newRow("page 4: the third group, four sentences") << 4 << 4;
    QTest::newRow("page 9: the fourth group again") << 9 << 4;
}

void TestTula::groupsOfThreeAndFour()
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
        QCOMPARE(int(q.EndingTops[size_t(i)]), 1890 + 750 * i);
    }
    QCOMPARE(q.Label[3], QString()); // a fourth sentence is never offered
    QCOMPARE(int(q.EndingTops[3]), 0);
}

void TestTula::absentFourthSentenceStaysPut()
{
    SentenceQuestion q;
    SentenceMemory memory;
    LoadSentenceGroup(q, table(), u"49ship"_s, 2, true);
    // Draws near 1 pick the highest place there is: 2 of three.
    std::deque<float> draws(18, 0.99f);
    draws.push_back(0.0f);
    BuildQuestion(q, memory, 2, script(draws));
    QCOMPARE(q.Starts[3], QString());
    QCOMPARE(q.Ends[3], QString());
    QCOMPARE(q.Images[3], QString());
    QStringList starts{q.Starts[0], q.Starts[1], q.Starts[2]};
    starts.sort();
    QCOMPARE(starts,
             QStringList({u"Meg  ran  to  the  "_s, u"Sam  had  a  big  "_s, u"\u201CHop  on!\u201D  said  "_s}));
}

void TestTula::rightEndingRules_data()
{
    QTest::addColumn<QString>("lastImage");
    QTest::addColumn<QString>("firstPass");
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<float>>("draws");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("tries");
    QTest::newRow("no rule in the way") << ""
                                        << "" << 2 << QList<float>{0.5f} << 1 << 1;
    QTest::newRow("not the picture shown last") << "COL02"
                                                << "" << 2 << QList<float>{0.0f, 0.0f, 0.7f} << 2 << 3;
    QTest::newRow("second pass avoids the first pass's start")
        << ""
        << "Meg  ran  to  the  " << 6 << QList<float>{0.1f, 0.4f} << 1 << 2;
    QTest::newRow("first pass is held by page 1's pick on page 5")
        << ""
        << "One  " << 5 << QList<float>{0.0f, 0.9f} << 0 << 1;
}

void TestTula::rightEndingRules()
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
    memory.FirstPassStart[size_t(page % 4)] = firstPass;
    LoadSentenceGroup(q, table(), u"49ship"_s, page, true);
    BuildQuestion(q, memory, page, script(noShuffle(std::deque<float>(draws.begin(), draws.end()))));
    QCOMPARE(int(q.AnswerIndex), answer);
    QCOMPARE(q.tries, tries);
    QCOMPARE(memory.LastImage, q.Images[size_t(answer)]);
    QCOMPARE(q.lblq, q.Starts[size_t(answer)].chopped(1) + u" ..."_s);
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
    BuildQuestion(stuck, seen, 3, script(noShuffle(all)));
    QCOMPARE(stuck.tries, 101);
    QCOMPARE(int(stuck.AnswerIndex), 2);
}

void TestTula::firstPassIsRemembered()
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

void TestTula::unknownStory()
{
    SentenceQuestion q;
    SentenceMemory memory;
    q.lblq = u"earlier ..."_s;
    LoadSentenceGroup(q, table(), u"99none"_s, 2, true);
    BuildQuestion(q, memory, 2, script({}));
    QCOMPARE(int(q.StartCount), 0);
    QCOMPARE(q.tries, 101);
    for (const QString &l : q.Label)
        QCOMPARE(l, QString());
    QCOMPARE(q.lblq, QString(u"earlier ..."_s));

    TulaGame g;
    g.makeData();
    writeStoryFiles(g.inst.dataDir(), u"50wet"_s); // catalogued, not in this table
    g.inst.teacher.ProgramSlot[4].Story = u"50wet"_s;
    g.start();
    g.goTo(2);
    for (QLabel *l : g.game().Label)
        QVERIFY(l->isHidden());
    g.seams.sounds.clear();
    g.game().Label_Click(0);
    QVERIFY(g.seams.sounds.isEmpty());
    QVERIFY(g.game().cmdNext->isHidden());
}

void TestTula::wrongEndingTwiceThenRight()
{
    TulaGame g;
    g.makeData();
    g.start();
    g.seams.randoms.assign(18, 0.0f);
    g.seams.randoms.push_back(0.5f); // the right ending is label 1
    g.click(g.game().cmdNext);
    frmTula &t = g.game();
    QCOMPARE(t.PageNumber, int16_t(2));
    QCOMPARE(int(t.Question.AnswerIndex), 1);
    QCOMPARE(t.lblinstr->text(), QString(u"Click  on  the  right  ending."_s));
    g.seams.sounds.clear();
    g.click(t.Label[0]);
    g.click(t.Label[0]);
    QCOMPARE(g.seams.sounds, QStringList({u"0 Prev "_s, u"0 Play "_s, u"0 Prev "_s, u"0 Play "_s}));
    QCOMPARE(textColour(t.Label[0]), Palette16::lightGrey);
    QVERIFY(t.cmdNext->isHidden());
    QString shownInPause;
    g.seams.onIdle = [&] {
        if (shownInPause.isEmpty())
            shownInPause = t.lblinstr->text();
    };
    g.click(t.Label[1]);
    QCOMPARE(shownInPause, QString(u"Yes."_s));
    QCOMPARE(t.Label[1]->text(), QString(u"red  bus."_s));
    QCOMPARE(t.Label[1]->y(), t.y(870));
    QCOMPARE(textColour(t.Label[1]), Palette16::blue);
    QCOMPARE(t.lblq->text(), QString(u"Sam  had  a  big  "_s));
    QVERIFY(t.Label[0]->isHidden() && t.Label[2]->isHidden());
    QVERIFY(t.lblinstr->isHidden() && t.Line1->isHidden() && t.Shape1->isHidden());
    QVERIFY(t.Picframe->isVisible());
    QVERIFY(t.cmdNext->isVisible());
    QCOMPARE(t.focusWidget(), t.cmdNext);
    // A second click after the answer does nothing.
    g.seams.sounds.clear();
    g.game().Label_Click(0);
    g.game().Label_Click(1);
    QVERIFY(g.seams.sounds.isEmpty());
    QCOMPARE(t.Label[1]->y(), t.y(870));
}

void TestTula::answerWaitsEndAtMidnight_data()
{
    QTest::addColumn<float>("clock");
    QTest::addColumn<int>("pauses");
    QTest::newRow("half a second to midnight: ends at the wrap") << 86399.5f << 1;
    QTest::newRow("one second past midnight: ends at once") << 1.0f << 0;
}

void TestTula::answerWaitsEndAtMidnight()
{
    QFETCH(float, clock);
    QFETCH(int, pauses);
    TulaGame g;
    g.makeData();
    g.start();
    g.goTo(2);
    int waited = 0;
    g.seams.onIdle = [&] {
        if (++waited > 1000)
            throw std::runtime_error("the wait did not end");
    };
    g.seams.clockAt = clock;
    g.answer();
    QCOMPARE(waited, pauses);
    QVERIFY(g.game().cmdNext->isVisible()); // the answer went on to its end
}

void TestTula::quotedEndingAndStart()
{
    TulaGame g;
    g.makeData();
    g.start();
    // Page 5 is the fourth group; its second sentence ends in a quotation.
    g.seams.randoms.assign(18, 0.0f);
    g.seams.randoms.push_back(0.5f);
    g.goTo(5);
    frmTula &t = g.game();
    QCOMPARE(t.Question.Starts[1], QString(u"Sam  said,  "_s));
    QCOMPARE(t.Label[1]->text(), QString(u"... \u201CHi!\u201D"_s));
    g.answer();
    QCOMPARE(t.Label[1]->text(), QString(u"\u201CHi!\u201D"_s));
    QVERIFY(t.Label[1]->x() < t.x(1140)); // the mark hangs in the margin
    QCOMPARE(t.Label[1]->width(), t.x(1140 + 8250) - t.x(1140));

    // A start that opens with a quote hangs the same way.
    g.memory.LastImage.clear(); // it shares the picture just shown
    g.seams.randoms.assign(18, 0.0f);
    g.seams.randoms.push_back(0.9f);
    g.goTo(2);
    QCOMPARE(t.lblq->text(), QString(u"\u201CHop  on!\u201D  said  ..."_s));
    QVERIFY(t.lblq->x() < t.x(1140));
}

void TestTula::fontFitsALongEnding()
{
    TulaGame g;
    g.makeData();
    g.start();
    g.seams.randoms.assign(18, 0.0f);
    g.seams.randoms.push_back(0.0f);
    g.goTo(5);
    frmTula &t = g.game();
    QVERIFY(t.Label[0]->text().contains(u"very  long"_s));
    QVERIFY2(t.FitSize < 24 && t.FitSize >= frmTula::MinFitSize, qPrintable(QString::number(t.FitSize)));
    QCOMPARE(t.FitSize % 2, 0);
    for (int i = 0; i < 3; ++i) // all endings share the fitted size
        QCOMPARE(t.Label[size_t(i)]->font().pointSizeF(), t.Label[0]->font().pointSizeF());
    // On a small window the fit stops at the smallest size.
    g.shell->frame()->setWindowState(Qt::WindowNoState);
    g.shell->frame()->resize(330, 250);
    QTRY_COMPARE(t.FitSize, frmTula::MinFitSize);
    // Short endings keep the full size.
    g.shell->frame()->resize(800, 600);
    QTRY_VERIFY(g.shell->common.ScaleFactors[0] > 0.5f);
    g.seams.randoms.assign(18, 0.0f);
    g.seams.randoms.push_back(0.0f);
    g.goTo(3);
    QCOMPARE(t.FitSize, 24);
}

void TestTula::questionPictureFits_data()
{
    QTest::addColumn<float>("draw");
    QTest::addColumn<TwipRect>("rect");
    QTest::newRow("6000 x 6000 twips") << 0.0f << TwipRect{1110, 1590, 5010, 5010};
    QTest::newRow("9000 x 3000 twips") << 0.4f << TwipRect{660, 1590, 9000, 3000};
}

void TestTula::questionPictureFits()
{
    QFETCH(float, draw);
    QFETCH(TwipRect, rect);
    TulaGame g;
    g.makeData();
    g.start();
    g.seams.randoms.assign(18, 0.0f);
    g.seams.randoms.push_back(draw);
    g.goTo(4); // the third group: BIG and WIDE pictures
    g.answer();
    QCOMPARE(g.game().QuestionPicture, rect);
}

void TestTula::pictureThatCannotBeRead()
{
    TulaGame g;
    g.makeData();
    g.start();
    g.seams.randoms.assign(18, 0.0f);
    g.seams.randoms.push_back(0.7f); // Three: the picture is not a picture
    g.goTo(4);
    g.answer();
    QVERIFY(g.game().Picframe->isHidden());
    QVERIFY(g.game().cmdNext->isVisible());
    QVERIFY(!g.seams.modalsShown.contains(u"frmNoData"_s));
}

void TestTula::tenPagesAndBackToStart()
{
    TulaGame g;
    g.makeData();
    g.start();
    frmTula &t = g.game();
    QCOMPARE(t.PageCount, int16_t(10)); // whatever the story file holds
    QCOMPARE(t.lblCredits->text(), QString(u"Sentences"_s));
    QCOMPARE(t.lblTitle->text(), QString(u"Meg  and  the  Big  Ship"_s));
    for (QLabel *l : t.Label)
        QVERIFY(l->isHidden()); // built, not shown
    for (int page = 2; page <= 9; ++page) {
        g.click(t.cmdNext);
        QCOMPARE(t.PageNumber, int16_t(page));
        QVERIFY(t.lblq->isVisible());
        g.answer();
        QVERIFY(t.cmdNext->isVisible());
    }
    g.click(t.cmdNext);
    QCOMPARE(t.PageNumber, int16_t(10));
    QCOMPARE(t.lblinstr->text(), QString(u"The  end."_s));
    QCOMPARE(t.lblinstr->y(), t.y(900));
    QVERIFY(t.cmdStart->isVisible() && t.cmdNext->isHidden() && t.lblq->isHidden());
    QCOMPARE(t.focusWidget(), t.cmdStart);
    const SentenceMemory remembered = g.memory;
    QVERIFY(!remembered.LastImage.isEmpty());
    g.click(t.cmdStart);
    QCOMPARE(t.PageNumber, int16_t(1));
    // The first pass of the new run avoids what the last run chose.
    for (int slot : {2, 3, 0, 1})
        QVERIFY(!g.memory.FirstPassStart[size_t(slot)].isEmpty());
    g.click(t.cmdNext);
    QVERIFY(t.Question.Starts[size_t(t.Question.AnswerIndex)] != remembered.FirstPassStart[2]
            || t.Question.tries == 101);
}

void TestTula::resizeAfterTheAnswer()
{
    TulaGame g;
    g.makeData();
    g.start();
    g.seams.randoms.assign(18, 0.0f);
    g.seams.randoms.push_back(0.5f);
    g.click(g.game().cmdNext);
    frmTula &t = g.game();
    g.answer();
    const TwipRect picture = t.QuestionPicture;
    g.seams.randoms.assign(30, 0.9f);
    g.shell->frame()->setWindowState(Qt::WindowNoState);
    g.shell->frame()->resize(480, 360);
    QTRY_VERIFY(g.shell->common.ScaleFactors[0] < 0.99f && t.width() <= 480);
    QCOMPARE(int(g.seams.randoms.size()), 30); // no new question
    QCOMPARE(t.Label[1]->text(), QString(u"red  bus."_s));
    QCOMPARE(t.Label[1]->y(), t.y(870));
    QVERIFY(t.Label[1]->isVisible() && t.Label[0]->isHidden());
    QCOMPARE(t.lblq->text(), QString(u"Sam  had  a  big  "_s));
    QCOMPARE(t.QuestionPicture, picture);
    QCOMPARE(t.Picframe->geometry().topLeft(), QPoint(t.x(picture.left), t.y(picture.top)));
    QVERIFY(t.Picframe->isVisible() && t.cmdNext->isVisible());
}

void TestTula::lockedStories()
{
    TulaGame g;
    g.makeData();
    g.inst.teacher.ProgramSlot[4].Options = 1;
    g.inst.teacher.ProgramSlot[5].Options = 0;
    g.start();
    QVERIFY(!g.game().mnuFileOpen->isEnabled());
    QVERIFY(g.game().cmdNewBook->isHidden());
    g.goTo(10);
    QVERIFY(g.game().cmdStart->isVisible() && g.game().cmdNewBook->isHidden());
    // Clicks on the end page do nothing.
    g.seams.sounds.clear();
    g.game().Label_Click(0);
    QVERIFY(g.seams.sounds.isEmpty());
}

QTEST_MAIN(TestTula)
#include "tst_tula.moc"
