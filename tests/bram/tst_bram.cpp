/*
 * Drives the word-start game through its real window on a scratch installation. Tests fix the
 * random draws, the clock and the modal answers through the scripted seams. They click starts and
 * rows as a child would, then check labels, colours, sounds, saved settings and progress records.
 * Each test builds its own BramGame, so no state passes from one test to the next. Recovery tests
 * answer the no-data window through onNoData. Progress tests run the work held in seams.whenShown
 * by hand, to control when records are written.
 */
#include "bramfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace vz;
using namespace vz::test;
using namespace Qt::Literals::StringLiterals;

// Lets TwipRect be used as a column type in questionPictureFits_data.
Q_DECLARE_METATYPE(vz::TwipRect)

class TestBram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shuffleAndBadStart();
    void speakingModes_data();
    void speakingModes();
    void badStartAfterTwoWords();
    void pausesEndAtMidnight_data();
    void pausesEndAtMidnight();
    void wrongWordGreysAndRightWordSolves();
    void questionPictureFits_data();
    void questionPictureFits();
    void pictureThatCannotBeRead();
    void titlePictureNotStretchedStaysUnscaled();
    void walkAStory();
    void lockedStories();
    void startUpStory();
    void unknownStoryCannotStart();
    void resize_data();
    void resize();
    void recovery_data();
    void recovery();
    void dataGoneMidGame();
    void quotesAndBlanks();
    void progressOfAPagePlayed_data();
    void progressOfAPagePlayed();
    void progressOfHalfAndReplayedQuestions();
    void progressWaitsForABusyFolder();
};

namespace {

// Expected sound paths are built with JoinPath and backslash relatives, so they can be compared
// string for string with the paths the seams record.
QString wordPath(const BramGame &g, const QString &relative)
{
    return JoinPath(g.inst.dataDir(), relative);
}

} // namespace

void TestBram::shuffleAndBadStart()
{
    BramGame g;
    g.makeData();
    g.start();
    // The title page draws too; page 2 then draws the bad start and five swaps.
    g.seams.randoms = {0.2f, 0.0f, 0.75f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    // The first page-2 draw, 0.2, is under 0.5, so z replaces v as the bad start. Each following
    // pair of draws, times four, picks two places to swap. 0.0 and 0.75 swap places 0 and 3,
    // turning h p d z into z p d h. 0.25 and 0.5 swap places 1 and 2, giving z d p h. Each
    // remaining pair of 0.5 swaps place 2 with itself.
    g.next();
    QCOMPARE(g.game().PageNumber, int16_t(2));
    QCOMPARE(g.starts(), QStringList({u"z"_s, u"d"_s, u"p"_s, u"h"_s}));
    QCOMPARE(g.game().Round.BadStart, QString(u"z"_s));
    QCOMPARE(g.game().lblend->text(), QString(u"ot"_s));
    for (QLabel *r : g.game().lblright)
        QCOMPARE(r->text(), QString(u"ot"_s));
    QCOMPARE(g.game().lblinstr->text(), QString(u"Make  three  words"_s));
    QCOMPARE(g.game().lblsentence[0]->text(), QString(u"It  was  a  ___  day."_s));
    QVERIFY(g.game().lblsentence[0]->isHidden());

    // A draw of 0.5 or more keeps start 3; equal places swap nothing.
    g.seams.randoms = {0.5f, 0.99f, 0.0f};
    // Page 2 is drawn again from h p d v. The draws 0.99 and 0.0 pick places 3 and 0, turning it
    // into v p d h.
    g.game().ShowPage();
    QCOMPARE(g.starts(), QStringList({u"v"_s, u"p"_s, u"d"_s, u"h"_s}));
    QCOMPARE(g.game().Round.BadStart, QString(u"v"_s));
}

void TestBram::speakingModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("words"); // spoken, in order
    // mode is written to ProgramSlot[5].Options before start.
    QTest::newRow("0: every word made, and the answer") << 0 << QStringList{u"HOT"_s, u"POT"_s, u"DOT"_s, u"HOT"_s};
    QTest::newRow("2: only the answer") << 2 << QStringList{u"HOT"_s};
    QTest::newRow("4: no words") << 4 << QStringList{};
}

void TestBram::speakingModes()
{
    QFETCH(int, mode);
    QFETCH(QStringList, words);
    BramGame g;
    g.makeData();
    g.inst.teacher.ProgramSlot[5].Options = mode;
    g.start();
    g.next();
    // Clears the sounds from the title page and from reaching page 2, so only this page's sounds
    // are compared.
    g.seams.sounds.clear();
    g.makeWords({u"h"_s, u"p"_s, u"d"_s});
    g.click(g.game().lblleft[g.rowOf(u"p"_s)]);  // pot: wrong, a click
    g.click(g.game().lblright[g.rowOf(u"h"_s)]); // the ending works as well as the start
    QStringList expected;
    const auto word = [&](const QString &w) {
        const QString file = w == u"HOT"   ? wordPath(g, u"WAVS\\RHYMES\\HOT.WAV"_s)
                             : w == u"DOT" ? wordPath(g, u"WAVS\\WDS\\DOT.WAV"_s)
                                           : QString(); // POT has no sound: silent
        expected << u"1 Close "_s << u"1 Open "_s + file << u"1 Play "_s;
    };
    const QString click = wordPath(g, u"WAVS\\CLICK.WAV"_s);
    // Spoken words use close, open and play on channel 1; the click for the wrong choice uses
    // channel 0. In mode 0, the three words made come before the click and the answer comes after
    // it. In mode 2 the loop stops at once, leaving only the click and HOT. In mode 4 there is
    // only the click.
    for (int i = 0; i < words.size(); ++i) {
        if (i == words.size() - 1 || mode != 0)
            break;
        word(words[i]);
    }
    expected << u"0 Close "_s << u"0 Open "_s + click << u"0 Play "_s;
    if (!words.isEmpty())
        word(words.last());
    QCOMPARE(g.seams.sounds, expected);
    QVERIFY(g.game().cmdNext->isVisible());
}

void TestBram::badStartAfterTwoWords()
{
    BramGame g;
    g.makeData();
    g.start();
    g.next();
    g.makeWords({u"h"_s, u"p"_s});
    QCOMPARE(g.game().Round.WordsMade, int16_t(2));
    QStringList duringPause;
    // onIdle runs while the game waits out its pause. The first call captures what the child sees
    // during the pause: a red form and ending, and the bad start in grey.
    g.seams.onIdle = [&] {
        if (duringPause.isEmpty())
            duringPause << g.game().lblinstr->text() << backgroundColour(&g.game()).name()
                        << backgroundColour(g.game().lblend).name()
                        << textColour(g.game().lblstart[g.indexOfStart(u"v"_s)]).name();
    };
    g.click(g.game().lblstart[g.indexOfStart(u"v"_s)]);
    QCOMPARE(duringPause, QStringList({u"Wrong  -  start  again"_s, u"#ff0000"_s, u"#ff0000"_s, u"#c0c0c0"_s}));
    QVERIFY(g.seams.idles > 0);
    QCOMPARE(g.game().Round.WordsMade, int16_t(0));
    QCOMPARE(g.game().lblinstr->text(), QString(u"Make  three  words"_s));
    QCOMPARE(backgroundColour(&g.game()), Palette16::white);
    // After the pause, every start and join line shows again and every row is hidden.
    for (int i = 0; i < 4; ++i) {
        QVERIFY(g.game().lblstart[i]->isVisible());
        QVERIFY(g.game().Linejoin[i]->isVisible());
        QCOMPARE(textColour(g.game().lblstart[i]), Palette16::black);
        QVERIFY(g.game().lblleft[i]->isHidden());
        QVERIFY(g.game().lblright[i]->isHidden());
    }
    QCOMPARE(g.starts(), QStringList({u"h"_s, u"p"_s, u"d"_s, u"v"_s})); // same starts, same places
}

void TestBram::pausesEndAtMidnight_data()
{
    QTest::addColumn<bool>("badStart"); // the pause after a bad start, or after the third word
    QTest::addColumn<float>("clock");
    QTest::addColumn<int>("pauses");
    QTest::newRow("bad start, half a second to midnight: ends at the wrap") << true << 86399.5f << 1;
    QTest::newRow("bad start, one second past midnight: ends at once") << true << 1.0f << 0;
    QTest::newRow("third word, half a second to midnight: ends at the wrap") << false << 86399.5f << 1;
    QTest::newRow("third word, one second past midnight: ends at once") << false << 1.0f << 0;
}

void TestBram::pausesEndAtMidnight()
{
    QFETCH(bool, badStart);
    QFETCH(float, clock);
    QFETCH(int, pauses);
    BramGame g;
    g.makeData();
    g.start();
    g.next();
    g.makeWords({u"h"_s, u"p"_s});
    int waited = 0;
    // Counts the idle turns during the pause. If the pause never ends, the throw stops the test.
    g.seams.onIdle = [&] {
        if (++waited > 1000)
            throw std::runtime_error("the pause did not end");
    };
    // The clock is set only now, so the first two words do not depend on it.
    g.seams.clockAt = clock;
    // The third click is either the bad start v or the last good start d. Each one starts a pause,
    // and the idle count measures its length.
    g.makeWords({badStart ? QString(u"v"_s) : QString(u"d"_s)});
    QCOMPARE(waited, pauses);
    // The instruction shows which pause ran. A bad start goes back to making words; the third word
    // moves on to choosing.
    QCOMPARE(g.game().lblinstr->text(),
             badStart ? QString(u"Make  three  words"_s) : QString(u"Which  is  the  missing  word?"_s));
}

void TestBram::wrongWordGreysAndRightWordSolves()
{
    BramGame g;
    g.makeData();
    g.start();
    g.next();
    QString shownDuringYes;
    // Captures the instruction shown during the pause after the third word.
    g.seams.onIdle = [&] {
        if (shownDuringYes.isEmpty())
            shownDuringYes = g.game().lblinstr->text();
    };
    g.makeWords({u"d"_s, u"h"_s, u"p"_s});
    QCOMPARE(shownDuringYes, QString(u"Yes"_s));
    QCOMPARE(g.game().lblleft[0]->text(), QString(u"d"_s)); // rows filled in click order
    QCOMPARE(g.game().lblleft[1]->text(), QString(u"h"_s));
    QCOMPARE(g.game().lblleft[2]->text(), QString(u"p"_s));
    QCOMPARE(g.game().lblinstr->text(), QString(u"Which  is  the  missing  word?"_s));
    QVERIFY(g.game().lblsentence[0]->isVisible());
    QVERIFY(g.game().lblend->isHidden());
    g.click(g.game().lblleft[0]); // dot
    // A wrong row stays on screen with both halves greyed, and Next stays hidden until the right
    // row is chosen.
    QCOMPARE(textColour(g.game().lblleft[0]), Palette16::lightGrey);
    QCOMPARE(textColour(g.game().lblright[0]), Palette16::lightGrey);
    QVERIFY(g.game().lblleft[0]->isVisible());
    QVERIFY(g.game().cmdNext->isHidden());
    // A start can no longer be clicked: no fourth word.
    g.game().lblstart_Click(3);
    QCOMPARE(g.game().Round.WordsMade, int16_t(3));
    g.click(g.game().lblleft[1]); // hot
    // The right row fills the blank in the sentence, hides the instruction and its own row, and
    // brings up the picture and Next.
    QCOMPARE(g.game().lblsentence[0]->text(), QString(u"It  was  a  hot  day."_s));
    QVERIFY(g.game().lblinstr->isHidden());
    QVERIFY(g.game().lblleft[1]->isHidden());
    QVERIFY(g.game().cmdNext->isVisible());
    QVERIFY(g.game().Picframe->isVisible());
}

void TestBram::questionPictureFits_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<TwipRect>("rect");
    QTest::newRow("6000 x 6000 twips") << 3 << TwipRect{1110, 1500, 5100, 5100};
    QTest::newRow("9000 x 3000 twips") << 4 << TwipRect{660, 1500, 9000, 3000};
}

void TestBram::questionPictureFits()
{
    QFETCH(int, page);
    QFETCH(TwipRect, rect);
    BramGame g;
    g.makeData();
    g.start();
    // Each page before the target one is solved before Next is clicked. Page 2 is reached from the
    // title page with Next alone.
    for (int p = 2; p <= page; ++p) {
        if (p > 2) {
            g.makeWords(QStringList{g.starts()[0], g.starts()[1], g.starts()[2]});
            g.click(g.game().lblleft[g.rowOf(g.game().Round.Onsets[0].isEmpty() ? u""_s : g.starts()[0])]);
        }
        g.next();
    }
    QCOMPARE(g.game().PageNumber, int16_t(page));
    const QStringList s = g.starts();
    g.makeWords({s[0], s[1], s[2]});
    // The answer minus the ending shown gives the start of the right row. For example, hot with
    // the ending ot gives h.
    const QString own = g.game().Round.CorrectWord.left(g.game().Round.CorrectWord.size()
                                                        - g.game().lblend->text().size());
    g.click(g.game().lblleft[g.rowOf(own)]);
    // The rects are in twips, 15 to a pixel. The 400 x 400 picture is 6000 twips square and is
    // expected at 5100 square at 1110, 1500. The 600 x 200 picture keeps its full 9000 x 3000.
    QCOMPARE(g.game().QuestionPicture, rect);
    QVERIFY(g.game().Picframe->isVisible());
}

void TestBram::pictureThatCannotBeRead()
{
    BramGame g;
    g.makeData();
    g.start();
    // Jumps straight to page 5, whose picture file cannot be read as a picture.
    g.game().PageNumber = 5;
    g.game().ShowPage();
    g.makeWords({u"h"_s, u"c"_s, u"m"_s});
    QCOMPARE(g.game().lblsentence[1]->text(), QString(u"t___  mat."_s)); // inside "that", searched first
    g.click(g.game().lblleft[g.rowOf(u"h"_s)]);
    // An unreadable picture only hides the frame. The page still counts as solved, and no no-data
    // window is shown.
    QVERIFY(g.game().Picframe->isHidden());
    QVERIFY(g.game().cmdNext->isVisible());
    QCOMPARE(g.seams.modalsShown.filter(u"frmNoData"_s).size(), 0);
    QCOMPARE(g.game().lblsentence[1]->text(), QString(u"that  mat."_s));
}

void TestBram::titlePictureNotStretchedStaysUnscaled()
{
    BramGame g;
    g.makeData();
    g.start();
    frmBram &b = g.game();
    // A window wider than the design: the words spread out, and the
    // picture, not stretched, stays where the story file puts it.
    g.shell->common.setScaleFactors({1.5f, 1.0f, 1.0f});
    // Checks both the title page and the last page.
    for (const int page : {1, int(b.PageCount)}) {
        b.PageNumber = int16_t(page);
        b.ShowPage();
        QVERIFY(b.Picframe->isVisible());
        // Story positions are in twips, 15 to a pixel, so 2100 and 1500 become 140 and 100. The
        // horizontal scale of 1.5 does not move or stretch the picture.
        QCOMPARE(b.Picframe->geometry(), QRect(2100 / 15, 1500 / 15, 360, 270));
    }
}

void TestBram::walkAStory()
{
    BramGame g;
    g.makeData();
    g.start();
    frmBram &b = g.game();
    QCOMPARE(b.PageNumber, int16_t(1));
    QCOMPARE(b.PageCount, int16_t(8));
    QCOMPARE(b.lblTitle->text(), QString(u"Meg  and  the  Big  Ship"_s));
    QCOMPARE(b.lblCredits->text(), QString(u"Blendwise"_s));
    QVERIFY(b.Picframe->isVisible() && b.cmdNext->isVisible() && b.cmdNewBook->isVisible() && b.cmdStart->isHidden());
    // Pages 2 to 7 are each solved by making every start except the bad one and then choosing the
    // row that spells the answer. Next must stay hidden until the answer is chosen.
    for (int page = 2; page <= 7; ++page) {
        g.next();
        QCOMPARE(b.PageNumber, int16_t(page));
        QVERIFY(b.cmdNext->isHidden());
        const QStringList s = g.starts();
        const QString bad = b.Round.BadStart;
        QStringList good;
        for (const QString &start : s)
            if (start != bad)
                good << start;
        g.makeWords(good);
        const QString own = b.Round.CorrectWord.left(b.Round.CorrectWord.size() - b.lblend->text().size());
        g.click(b.lblleft[g.rowOf(own)]);
        QVERIFY2(b.cmdNext->isVisible(), qPrintable(QString::number(page)));
    }
    g.next();
    QCOMPARE(b.PageNumber, int16_t(8));
    QCOMPARE(b.lblinstr->text(), QString(u"The  end."_s));
    // Compared through b.y, so the check follows whatever scale the form uses.
    QCOMPARE(b.lblinstr->y(), b.y(900));
    QCOMPARE(backgroundColour(b.lblinstr), Palette16::white);
    QVERIFY(b.cmdStart->isVisible() && b.cmdNewBook->isVisible() && b.cmdNext->isHidden());
    QCOMPARE(b.focusWidget(), b.cmdStart);
    QVERIFY(b.Picframe->isVisible());
    // Back to the title, and the next question is drawn anew.
    g.click(b.cmdStart);
    QCOMPARE(b.PageNumber, int16_t(1));
    // 0.1 is under 0.5, so z becomes the bad start. 0.0 and 0.25 swap places 0 and 1, giving p h d
    // z. Each remaining pair of 0.5 swaps place 2 with itself.
    g.seams.randoms = {0.1f, 0.0f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    g.next();
    QCOMPARE(g.starts(), QStringList({u"p"_s, u"h"_s, u"d"_s, u"z"_s}));
}

void TestBram::lockedStories()
{
    BramGame g;
    g.makeData();
    // With Options set to 1 on this slot, the test expects no File Open and no New Book button,
    // even on the end page.
    g.inst.teacher.ProgramSlot[5].Options = 1;
    g.start();
    frmBram &b = g.game();
    QVERIFY(!b.mnuFileOpen->isEnabled());
    QVERIFY(b.cmdNewBook->isHidden());
    b.PageNumber = 8;
    b.ShowPage();
    QVERIFY(b.cmdStart->isVisible());
    QVERIFY(b.cmdNewBook->isHidden());
}

void TestBram::startUpStory()
{
    // The stored story is gone; stories 47, 55 and 58 are there.
    BramGame g;
    g.writeStory(u"47dragon"_s);
    g.writeStory(u"55shed"_s);
    g.writeStory(u"58tent"_s);
    // Slot 5 names 49ship, which is not on disk. Slot 4 is expected to come back from the saved
    // file unchanged.
    g.inst.teacher.ProgramSlot[5].Story = u"49ship"_s;
    g.inst.teacher.ProgramSlot[4].Story = u"51chips"_s;
    g.start();
    // The game is expected to pick 55 from the stories written. It saves that stem, upper-cased,
    // into slot 5 of TEACHER.VZ.
    QCOMPARE(g.shell->common.StoryStem(), QString(u"55SHED"_s));
    QCOMPARE(g.game().windowTitle(), QString(u"55 A Den in the Shed"_s));
    const UserSettings saved = *decodeUserSettings(Scratch::read(g.inst.prog(u"TEACHER.VZ"_s)));
    QCOMPARE(saved.ProgramSlot[5].Story.trimmed(), QString(u"55SHED"_s));
    QCOMPARE(saved.ProgramSlot[4].Story.trimmed(), QString(u"51chips"_s));
}

void TestBram::unknownStoryCannotStart()
{
    BramGame g;
    g.writeStory(u"60zzz"_s); // green by number, unknown to the catalogue
    g.start();
    // The story file exists, but the program must end once, with a last message titled Unable to
    // start.
    QCOMPARE(g.seams.ended, 1);
    QCOMPARE(g.seams.messages.last().title, QString(u"Unable to start"_s));
}

void TestBram::resize_data()
{
    QTest::addColumn<int>("phase"); // 0 making words, 1 choosing, 2 solved, 3 end page
    QTest::newRow("making words") << 0;
    QTest::newRow("choosing") << 1;
    QTest::newRow("solved: the sentence is blanked again") << 2;
    QTest::newRow("end page") << 3;
}

void TestBram::resize()
{
    QFETCH(int, phase);
    BramGame g;
    g.makeData();
    g.start();
    frmBram &b = g.game();
    g.next();
    const QStringList before = g.starts();
    if (phase == 0)
        g.makeWords({u"h"_s});
    if (phase >= 1)
        g.makeWords({u"h"_s, u"p"_s, u"d"_s});
    if (phase == 2)
        g.click(b.lblleft[g.rowOf(u"h"_s)]);
    if (phase == 3) {
        b.PageNumber = 8;
        b.ShowPage();
    }
    const int drawsBefore = int(g.seams.randoms.size());
    // Twenty zero draws: if the resize drew a new question, it would use some of them, so the
    // count must still be 20 afterwards.
    g.seams.randoms.assign(20, 0.0f);
    FrameWindow *frame = g.shell->frame();
    frame->setWindowState(Qt::WindowNoState);
    frame->resize(480, 360);
    // QTRY waits until the resize reaches the form and the horizontal scale factor drops below 1.
    QTRY_VERIFY(b.width() <= 480 && g.shell->common.ScaleFactors()[0] < 0.99f);
    QCOMPARE(int(g.seams.randoms.size()), 20); // no new question drawn
    Q_UNUSED(drawsBefore);
    if (phase == 3) {
        QCOMPARE(b.lblinstr->text(), QString(u"The  end."_s));
        QCOMPARE(b.lblinstr->y(), b.y(900));
        QCOMPARE(backgroundColour(b.lblinstr), Palette16::white);
        return;
    }
    QCOMPARE(g.starts(), before);
    QCOMPARE(b.Round.WordsMade, int16_t(phase == 0 ? 1 : 3));
    // Start 0 is laid out again at 1110 x 2100 twips in the new scale. The question itself is not
    // redrawn.
    QCOMPARE(b.lblstart[0]->geometry().topLeft(), QPoint(b.x(1110), b.y(2100)));
    if (phase == 0)
        QVERIFY(b.lblstart[1]->isVisible() && b.lblleft[0]->isVisible());
    if (phase >= 1)
        QCOMPARE(b.lblsentence[0]->text(), QString(u"It  was  a  ___  day."_s));
    if (phase == 2) {
        QVERIFY(b.Picframe->isVisible());
        QCOMPARE(b.Picframe->geometry().topLeft(), QPoint(b.x(1110), b.y(1500)));
        QVERIFY(b.cmdNext->isVisible());
    }
}

void TestBram::recovery_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("CD put back: Try again") << "again" << false;
    QTest::newRow("another folder, kept") << "yes" << true;
    QTest::newRow("another folder, this time only") << "no" << false;
    QTest::newRow("Quit") << "quit" << false;
}

void TestBram::recovery()
{
    QFETCH(QString, answer);
    QFETCH(bool, saved);
    BramGame g;
    g.makeData();
    // A data folder that does not exist yet, so start shows the no-data window.
    const QString missing = g.inst.dir.path() + u"/cd"_s;
    QStringList requests;
    int shown = 0;
    g.onNoData = [&](frmNoData &w) {
        ++shown;
        // Records the form's MessageChannel each time the window is shown.
        requests << g.shell->common.MessageChannel;
        if (answer == u"quit") {
            w.cmdQuit_Click(); // ends the program: not through an event
            return;
        }
        if (shown == 1 && answer == u"again") {
            QDir().rename(g.inst.dataDir(), missing); // the CD goes in where it is expected
            QTest::mouseClick(w.cmdAgain, Qt::LeftButton);
            return;
        }
        if (shown == 1) {
            QTest::mouseClick(w.cmdDetails, Qt::LeftButton);
            // The folder is typed with spaces around it, and must still be found.
            w.Text1->setText(u"  "_s + g.inst.dataDir() + u"  "_s);
            QTest::keyClick(w.Text1, Qt::Key_Return);
            return;
        }
        // On the second showing the window asks whether to keep the new folder. Yes keeps it; the
        // details button answers no.
        QCOMPARE(w.cmdAgain->text(), QString(u"&Yes"_s));
        QVERIFY(w.cmdQuit->isHidden());
        QTest::mouseClick(answer == u"yes" ? w.cmdAgain : w.cmdDetails, Qt::LeftButton);
    };
    if (answer == u"quit") {
        g.start(missing);
        QCOMPARE(g.seams.ended, 1);
        QCOMPARE(requests, QStringList{u"STARTUPGREEN"_s});
        return;
    }
    g.start(missing);
    QCOMPARE(g.game().PageNumber, int16_t(1));
    QCOMPARE(requests.first(), QString(u"STARTUPGREEN"_s));
    if (answer == u"again") {
        QCOMPARE(requests, QStringList{u"STARTUPGREEN"_s});
        QCOMPARE(g.shell->common.DataDir(), missing.toUpper()); // upper-cased, and found all the same
    } else {
        QCOMPARE(requests, QStringList({u"STARTUPGREEN"_s, u"AGAIN"_s}));
    }
    // Only the yes answer writes the new folder, upper-cased, to the global settings on disk.
    QCOMPARE(g.inst.globalOnDisk().DataDirSetting.trimmed() == g.inst.dataDir().toUpper(), saved);
}

void TestBram::dataGoneMidGame()
{
    BramGame g;
    g.makeData();
    g.start();
    g.next();
    g.makeWords({u"h"_s, u"p"_s, u"d"_s});
    const QString away = g.inst.dir.path() + u"/away"_s;
    QVERIFY(QDir().rename(g.inst.dataDir(), away)); // the CD is taken out
    QStringList requests;
    g.onNoData = [&](frmNoData &w) {
        requests << g.shell->common.MessageChannel;
        QDir().rename(away, g.inst.dataDir()); // and put back
        QTest::mouseClick(w.cmdAgain, Qt::LeftButton);
    };
    // Choosing the answer reads the page's picture while the folder is gone, so the no-data window
    // asks for that picture's path. Once the folder is back and Try again is pressed, the picture
    // shows.
    g.click(g.game().lblleft[g.rowOf(u"h"_s)]);
    QCOMPARE(requests, QStringList{u"BMPS\\49SHIP\\COL02.BMP"_s});
    QVERIFY(g.game().Picframe->isVisible());
    QVERIFY(g.game().cmdNext->isVisible());
}

void TestBram::quotesAndBlanks()
{
    BramGame g;
    g.makeData();
    g.start();
    g.game().PageNumber = 4;
    g.game().ShowPage();
    frmBram &b = g.game();
    // Straight quotes in the table come out curled. The blank has one underscore for each letter
    // of Ship.
    QCOMPARE(b.lblsentence[0]->text(), QString(u"\u201CA  big  ____!\u201D"_s));
    QCOMPARE(b.lblsentence[1]->text(), QString(u"said  Sam."_s));
    QCOMPARE(g.starts(), QStringList({u"Sh"_s, u"Ch"_s, u"Wh"_s, u"Bl"_s}));
    QCOMPARE(b.lblend->text(), QString(u"ip"_s));
    // The opening quote hangs left of the margin the other line starts at.
    QVERIFY(b.lblsentence[0]->x() < b.lblsentence[1]->x());
}

namespace {

std::vector<ProgressRecord> progressRecords(const BramGame &g)
{
    std::vector<ProgressRecord> records;
    // Reads the file named for the seam's date. Rows that are neither records nor the header raise
    // a warning and are not returned.
    const QByteArray file = Scratch::read(g.inst.prog(progressFileName(g.seams.dateTime.date())));
    for (const ProgressRow &row : parseProgressRows(file)) {
        if (row.kind == ProgressRow::Kind::Record)
            records.push_back(row.record);
        else if (row.kind != ProgressRow::Kind::Header)
            qWarning("a row that is not a record: %s", row.bytes.constData());
    }
    return records;
}

QString progressFile(const BramGame &g)
{
    return g.inst.prog(progressFileName(g.seams.dateTime.date()));
}

} // namespace

void TestBram::progressOfAPagePlayed_data()
{
    QTest::addColumn<QString>("child"); // signs in; empty: nobody does
    QTest::addColumn<float>("shown");
    QTest::addColumn<float>("answered");
    QTest::addColumn<int>("seconds");
    // seconds is answered minus shown, wrapping at midnight. 86400 - 86390 + 30 gives 40. 50003.4
    // - 50000 gives 3.4, which is recorded as 3.
    QTest::newRow("nobody signs in") << QString() << 36000.0f << 36042.0f << 42;
    QTest::newRow("a child with an accent") << u"Zoë"_s << 50000.0f << 50003.4f << 3;
    QTest::newRow("across midnight") << u"Sam"_s << 86390.0f << 30.0f << 40;
}

void TestBram::progressOfAPagePlayed()
{
    QFETCH(QString, child);
    QFETCH(float, shown);
    QFETCH(float, answered);
    QFETCH(int, seconds);
    BramGame g;
    g.makeData();
    g.inst.global.TrackingOn = 1;
    if (!child.isEmpty()) {
        g.inst.global.UserMode = 1;
        g.inst.users = QStringList{child, u"Teacher"_s};
        g.signInAs = child;
    }
    g.start();
    g.seams.clockAt = shown;
    g.next();
    // One word, a start that makes none, then three words, a wrong one
    // chosen and the right one.
    g.makeWords({u"h"_s, u"v"_s});
    g.makeWords({u"d"_s, u"h"_s, u"p"_s});
    g.click(g.game().lblleft[g.rowOf(u"p"_s)]);
    g.seams.clockAt = answered;
    g.click(g.game().lblleft[g.rowOf(u"h"_s)]);
    QVERIFY(g.game().cmdNext->isVisible());
    // Written once the next page is shown, not before.
    QVERIFY(g.seams.whenShown.empty());
    g.next();
    QCOMPARE(g.game().PageNumber, int16_t(3));
    // Even after Next, the file does not exist until the deferred work in whenShown runs.
    QVERIFY(!QFile::exists(progressFile(g)));
    QCOMPARE(g.seams.whenShown.size(), size_t(1));
    g.seams.runWhenShown();
    ProgressRecord expected;
    expected.when = g.seams.dateTime;
    // With nobody signed in, the child is recorded as Unknown.
    expected.child = child.isEmpty() ? u"Unknown"_s : child;
    expected.program = u"Blendwise"_s;
    expected.story = u"49ship"_s;
    expected.page = 2;
    expected.question = u"ot"_s;
    expected.answer = u"hot"_s;
    expected.offered = {u"h"_s, u"p"_s, u"d"_s, u"v"_s};
    using K = ProgressClick::Kind;
    // The clicks, in order: hot, then v making the non-word vot, then dot, hot and pot made again
    // after the bad start, then pot chosen wrongly and hot chosen.
    expected.clicks = {{K::Word, u"hot"_s}, {K::NotAWord, u"vot"_s},    {K::Word, u"dot"_s},  {K::Word, u"hot"_s},
                       {K::Word, u"pot"_s}, {K::WrongChoice, u"pot"_s}, {K::Chosen, u"hot"_s}};
    expected.seconds = seconds;
    const std::vector<ProgressRecord> records = progressRecords(g);
    QCOMPARE(records.size(), size_t(1));
    QCOMPARE(records[0].clicks, expected.clicks);
    QVERIFY(records[0] == expected);
    QCOMPARE(records[0].badStarts(), 1);
    QCOMPARE(records[0].wrongChoices(), 1);
    QVERIFY(g.seams.messages.isEmpty());
}

void TestBram::progressOfHalfAndReplayedQuestions()
{
    BramGame g;
    g.makeData();
    g.inst.global.TrackingOn = 1;
    g.start();
    frmBram &b = g.game();
    const auto playRight = [&] {
        QStringList good;
        for (const QString &start : g.starts())
            if (start != b.Round.BadStart)
                good << start;
        g.makeWords(good);
        const QString own = b.Round.CorrectWord.left(b.Round.CorrectWord.size() - b.lblend->text().size());
        g.click(b.lblleft[g.rowOf(own)]);
    };
    g.next();
    playRight();
    g.next();
    // Page 3 left half way: the book opened again from the menu.
    g.makeWords({u"d"_s});
    // Opening the story again leaves page 3 half played. After the deferred work runs, only the
    // solved page 2 is in the file.
    b.openStory(u"49SHIP.DAT"_s);
    QCOMPARE(b.PageNumber, int16_t(1));
    g.seams.runWhenShown();
    QCOMPARE(progressRecords(g).size(), size_t(1));
    // Page 2 again: a record of its own.
    g.next();
    playRight();
    g.next();
    // Page 3 half played when the program ends: no record of it, and the
    // last one answered is written as the program closes.
    g.makeWords({u"d"_s, u"r"_s});
    g.seams.whenShown.clear(); // the program ends before the page is shown
    // Nothing deferred is left to run, yet unloading the frame still writes the second page-2
    // record. The half-played page 3 gets no record.
    g.shell->frame()->Form_Unload();
    const std::vector<ProgressRecord> records = progressRecords(g);
    QCOMPARE(records.size(), size_t(2));
    QCOMPARE(records[0].page, 2);
    QCOMPARE(records[1].page, 2);
    QVERIFY(records[0].firstTry() && records[1].firstTry());
    QVERIFY(g.inst.logText().contains("Blendwise")); // the session, as before
}

void TestBram::progressWaitsForABusyFolder()
{
    BramGame g;
    g.makeData();
    g.inst.global.TrackingOn = 1;
    g.start();
    g.next();
    g.makeWords({u"h"_s, u"p"_s, u"d"_s});
    g.click(g.game().lblleft[g.rowOf(u"h"_s)]);
    g.next();
    {
        // While another program holds the lock, running the deferred work writes no file. The
        // record is kept back for the next write.
        const LockHeldByAnotherProgram otherPc(g.inst.programDir());
        g.seams.runWhenShown();
    }
    QVERIFY(!QFile::exists(progressFile(g)));
    g.makeWords({u"d"_s, u"r"_s, u"s"_s});
    g.click(g.game().lblleft[g.rowOf(u"d"_s)]);
    g.next();
    g.seams.runWhenShown();
    const std::vector<ProgressRecord> records = progressRecords(g);
    QCOMPARE(records.size(), size_t(2)); // the one kept back, then the next
    QCOMPARE(records[0].page, 2);
    QCOMPARE(records[1].page, 3);
    QVERIFY(g.seams.messages.isEmpty()); // the child is told nothing

    // Tracking off: nothing is recorded.
    BramGame off;
    off.makeData();
    off.start();
    off.next();
    off.makeWords({u"h"_s, u"p"_s, u"d"_s});
    off.click(off.game().lblleft[off.rowOf(u"h"_s)]);
    off.next();
    // With tracking left unset, no deferred work is queued, and unloading writes no file either.
    QVERIFY(off.seams.whenShown.empty());
    off.shell->frame()->Form_Unload();
    QVERIFY(!QFile::exists(progressFile(off)));
}

QTEST_MAIN(TestBram)
#include "tst_bram.moc"
