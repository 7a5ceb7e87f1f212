/*
 * Runs Qt Test cases against the Sentences game form (frmTula), each on a fresh TulaGame fixture:
 * write the data folder, optionally change teacher or global settings, start the shell, then steer
 * pages with goTo, mouse clicks and direct handler calls. The scripted seams feed queued random
 * draws, record the sounds and modals shown, fix the clock, and call onIdle during waits. This
 * lets each test check labels, colours, twip positions, focus and the progress file. Settings are
 * always changed before start, and the draws are queued before the page that builds the question
 * is shown.
 */
#include "tulafixture.h"

#include <QTest>
#include <QToolButton>

using namespace vz;
using namespace vz::test;
using namespace Qt::Literals::StringLiterals;

// Registers TwipRect with the meta-type system so that it can be a column type for
// QTest::addColumn and be read back with QFETCH in questionPictureFits.
Q_DECLARE_METATYPE(vz::TwipRect)

class TestTula : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
    void progressOfPagesPlayed();
};

// A story can be on disk and named in the teacher's settings yet have no entry in the sentence
// table. Page 2 then shows none of the ending labels, and a click on label 0 makes no sound and
// does not reveal Next.
void TestTula::unknownStory()
{
    TulaGame g;
    g.makeData();
    writeStoryFiles(g.inst.dataDir(), u"50wet"_s); // catalogued, not in this table
    g.inst.teacher.ProgramSlot[4].Story = u"50wet"_s;
    g.start();
    g.goTo(2);
    for (QLabel *l : g.game().Label)
        QVERIFY(l->isHidden());
    // Sounds are cleared here so that the check below sees only what the click itself played, and
    // nothing from the start-up.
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
    // Eighteen zero draws are queued before the one that, as the comment says, puts the right
    // ending on label 1; the tests below queue their draws the same way.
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
    // Each wrong click plays two sounds, "Prev" and then "Play", tagged with the label's index.
    // Two clicks on label 0 therefore give four entries in order.
    QCOMPARE(g.seams.sounds, QStringList({u"0 Prev "_s, u"0 Play "_s, u"0 Prev "_s, u"0 Play "_s}));
    // A wrong ending is greyed rather than hidden, and Next stays hidden until the right ending is
    // chosen.
    QCOMPARE(textColour(t.Label[0]), Palette16::lightGrey);
    QVERIFY(t.cmdNext->isHidden());
    QString shownInPause;
    // onIdle runs while the game pauses after a right answer. Keeping only the first text seen
    // records what lblinstr showed during the pause, since it is hidden once the answer is laid
    // out.
    g.seams.onIdle = [&] {
        if (shownInPause.isEmpty())
            shownInPause = t.lblinstr->text();
    };
    g.click(t.Label[1]);
    QCOMPARE(shownInPause, QString(u"Yes."_s));
    // After the answer, the chosen ending moves to 870 twips down and turns blue, and lblq keeps
    // only the start, with its trailing spaces.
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
    // Label_Click is called directly so that the handler itself must ignore clicks once the page
    // is answered. The unchanged y shows no relayout happened either.
    g.game().Label_Click(0);
    g.game().Label_Click(1);
    QVERIFY(g.seams.sounds.isEmpty());
    QCOMPARE(t.Label[1]->y(), t.y(870));
}

// The clock is in seconds since midnight, and 86399.5 is half a second before the day's 86400
// seconds end. The first row expects one idle round while the pause waits through the wrap; the
// second expects none.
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
    // Counts idle rounds and throws after 1000, so that a wait that never ends fails the test
    // instead of hanging it.
    g.seams.onIdle = [&] {
        if (++waited > 1000)
            throw std::runtime_error("the wait did not end");
    };
    // The fixed clock is set just before the answer, so only the pause that follows the right
    // click sees it.
    g.seams.clockAt = clock;
    g.answer();
    QCOMPARE(waited, pauses);
    QVERIFY(g.game().cmdNext->isVisible()); // the answer went on to its end
}

// With draw 0.5 on page 5, label 1 holds an ending in quotation marks. Before the answer it shows
// with a leading "... ". After the answer that prefix goes, and the label starts left of the
// 1140-twip margin while its right edge stays at 1140 + 8250 twips.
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
    // Draw 0.9 on page 2 picks a start that opens with a quotation mark. It is shown ending in "
    // ..." and is also placed left of the margin.
    QCOMPARE(t.lblq->text(), QString(u"\u201CHop  on!\u201D  said  ..."_s));
    QVERIFY(t.lblq->x() < t.x(1140));
}

// Draw 0.0 on page 5 offers the very long ending. FitSize must drop below 24, stay even and not go
// under MinFitSize, and all three ending labels take the same size.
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
    // Waits for the scale factor to rise past 0.5 so that the 800 by 600 layout is in place before
    // page 3 is shown.
    QTRY_VERIFY(g.shell->common.ScaleFactors()[0] > 0.5f);
    g.seams.randoms.assign(18, 0.0f);
    g.seams.randoms.push_back(0.0f);
    g.goTo(3);
    QCOMPARE(t.FitSize, 24);
}

void TestTula::questionPictureFits_data()
{
    // Each row pairs the last draw on page 4 with the rectangle, in twips, that the question
    // picture must get. For example, the first row expects 5010 by 5010 at left 1110, and the
    // second 9000 by 3000 at left 660, both at top 1590.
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

// As the comment on the draw says, this question's picture file holds bytes that are not a
// picture. Answering must hide Picframe, still show Next, and open no frmNoData modal, so a bad
// picture does not stop the game.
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

// Plays a whole story: pages 2 to 9 each get a question answered right, and page 10 is the end
// page, with "The end." at 900 twips, Start shown and focused, and Next and lblq hidden.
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
    // Copied before Start so that the new run's first question can be compared with what the
    // previous run remembered.
    const SentenceMemory remembered = g.memory;
    QVERIFY(!remembered.LastImage.isEmpty());
    g.click(t.cmdStart);
    QCOMPARE(t.PageNumber, int16_t(1));
    // The first pass of the new run avoids what the last run chose.
    for (int slot : {2, 3, 0, 1})
        QVERIFY(!g.memory.FirstPassStart[size_t(slot)].isEmpty());
    g.click(t.cmdNext);
    // The new first question's start may equal the one remembered for slot 2 only when
    // Question.tries reached 101.
    QVERIFY(t.Question.Starts[size_t(t.Question.AnswerIndex)] != remembered.FirstPassStart[2]
            || t.Question.tries == 101);
}

// A resize after the answer must lay the page out again without drawing a new question. Thirty
// fresh draws are queued, and still being 30 afterwards shows none was used. The label text, its
// twip position, the start, and the picture rectangle and its pixel top-left all stay as they
// were.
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
    QTRY_VERIFY(g.shell->common.ScaleFactors()[0] < 0.99f && t.width() <= 480);
    QCOMPARE(int(g.seams.randoms.size()), 30); // no new question
    QCOMPARE(t.Label[1]->text(), QString(u"red  bus."_s));
    QCOMPARE(t.Label[1]->y(), t.y(870));
    QVERIFY(t.Label[1]->isVisible() && t.Label[0]->isHidden());
    QCOMPARE(t.lblq->text(), QString(u"Sam  had  a  big  "_s));
    QCOMPARE(t.QuestionPicture, picture);
    QCOMPARE(t.Picframe->geometry().topLeft(), QPoint(t.x(picture.left), t.y(picture.top)));
    QVERIFY(t.Picframe->isVisible() && t.cmdNext->isVisible());
}

// With Options 1 in slot 4 and 0 in slot 5, File Open is disabled and New Book is hidden, on the
// first page and on the end page alike.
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

// With tracking on, a page's progress record is written only after seams.runWhenShown runs. Page 5
// takes two wrong clicks and then the right one 12 seconds later. A page left half done with Start
// writes nothing, and the same page played again makes a separate record that counts as right at
// the first try.
void TestTula::progressOfPagesPlayed()
{
    TulaGame g;
    g.makeData();
    g.inst.global.TrackingOn = 1;
    g.start();
    frmTula &t = g.game();
    const QString file = g.inst.prog(progressFileName(g.seams.dateTime.date()));
    // Re-reads and parses the whole progress file on each call, and keeps only the rows that are
    // records.
    const auto records = [&] {
        std::vector<ProgressRecord> list;
        for (const ProgressRow &row : parseProgressRows(Scratch::read(file)))
            if (row.kind == ProgressRow::Kind::Record)
                list.push_back(row.record);
        return list;
    };
    // Page 5: a start with a comma, endings in quotation marks; two wrong
    // endings, then the right one.
    const auto page5 = [&] {
        g.seams.randoms.assign(18, 0.0f);
        g.seams.randoms.push_back(0.0f);
        g.seams.clockAt = 40000.0f;
        g.goTo(5);
    };
    page5();
    g.click(t.Label[1]);
    g.click(t.Label[2]);
    g.seams.clockAt = 40012.0f;
    g.click(t.Label[0]);
    QVERIFY(t.cmdNext->isVisible());
    g.click(t.cmdNext);
    // Nothing is on disk yet: the record waits for runWhenShown below.
    QVERIFY(!QFile::exists(file));
    g.seams.runWhenShown();
    const QString answer = u"“It is a very long ending that goes on and on and on and on and on and on and on.”"_s;
    ProgressRecord expected;
    expected.when = g.seams.dateTime;
    expected.child = u"Unknown"_s;
    expected.program = u"Sentences"_s;
    expected.story = u"49ship"_s;
    expected.page = 5;
    expected.question = u"Meg said,"_s;
    expected.answer = answer;
    // The offered endings are listed in label order (0, 1, 2), and the clicks in the order they
    // were made.
    expected.offered = {answer, u"“Hi!”"_s, u"b."_s};
    expected.clicks = {{ProgressClick::Kind::WrongChoice, u"“Hi!”"_s},
                       {ProgressClick::Kind::WrongChoice, u"b."_s},
                       {ProgressClick::Kind::Chosen, answer}};
    // The clock moved from 40000 to 40012 between showing the page and the right click, so 40012 -
    // 40000 = 12 seconds.
    expected.seconds = 12;
    std::vector<ProgressRecord> written = records();
    QCOMPARE(written.size(), size_t(1));
    QCOMPARE(written[0].clicks, expected.clicks);
    QVERIFY(written[0] == expected);
    // The question text holds a comma, so its CSV field must be written in double quotes.
    QVERIFY(Scratch::read(file).contains(",\"Meg said,\","));

    // Page 6 left half way by Start: no record. The page played again
    // after it is a new one.
    QCOMPARE(t.PageNumber, int16_t(6));
    // (AnswerIndex + 1) % 3 is a label other than the answer; for example, answer 2 gives label 0.
    // This makes the page half played when Start is clicked.
    g.click(t.Label[size_t((t.Question.AnswerIndex + 1) % 3)]);
    t.cmdStart_Click();
    g.seams.runWhenShown();
    QCOMPARE(records().size(), size_t(1));
    page5();
    g.answer();
    g.click(t.cmdNext);
    g.seams.runWhenShown();
    written = records();
    QCOMPARE(written.size(), size_t(2));
    QCOMPARE(written[1].page, 5);
    QVERIFY(written[1].firstTry());
    QVERIFY(!written[0].firstTry());
}

// QTEST_MAIN supplies main for the test class. The moc include is needed because TestTula declares
// Q_OBJECT inside a .cpp file.
QTEST_MAIN(TestTula)
#include "tst_tula.moc"
