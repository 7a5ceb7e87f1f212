/*
 * Runs the word-start game's window. The constructor builds every label and joining line hidden.
 * ShowPage resets colours and visibility, then LoadQuestion fills the WordStartRound and the
 * labels and calls LayoutPage. Clicks on starts and on made words go to the round, and the window
 * shows each outcome it returns. When Resizing is set, ShowPage skips the reset and the reload, so
 * the round and the labels keep their state and are only laid out and shown again.
 */
#include "frmbram.h"

#include "catalogue.h"
#include "files.h"
#include "paths.h"
#include "shell.h"

#include <QToolButton>

#include <cmath>

using namespace Qt::StringLiterals;

namespace vz {
frmBram::frmBram(Shell &shell, const WordStartTable &table) : StoryForm(shell), m_table(table)
{
    using namespace Palette16;
    setObjectName(u"frmBram"_s);
    // Sets the name, colours and alignment (always centred vertically), hides the label and
    // returns it as a QLabel*.
    const auto label = [&](QLabel *l, const QString &name, const QColor &text, const QColor &back, Qt::Alignment a) {
        l->setObjectName(name);
        setColours(l, text, back);
        l->setAlignment(a | Qt::AlignVCenter);
        l->hide();
        return l;
    };
    lblinstr->setFont(arial(24, true));
    lblend = label(new PageLabel(this), u"lblend"_s, blue, white, Qt::AlignLeft);
    for (int i = 0; i < 4; ++i) {
        Linejoin[i] = new LineControl(this);
        Linejoin[i]->setObjectName(u"Linejoin(%1)"_s.arg(i));
        Linejoin[i]->setColour(blue);
        Linejoin[i]->hide();
        // The helper returns QLabel*, so the pointer is cast back to the ClickLabel it was created
        // as.
        lblstart[i] = static_cast<ClickLabel *>(
            label(new ClickLabel(this), u"lblstart(%1)"_s.arg(i), black, yellow, Qt::AlignHCenter));
        lblleft[i] = static_cast<ClickLabel *>(
            label(new ClickLabel(this), u"lblleft(%1)"_s.arg(i), black, yellow, Qt::AlignRight));
        lblright[i] = static_cast<ClickLabel *>(
            label(new ClickLabel(this), u"lblright(%1)"_s.arg(i), blue, yellow, Qt::AlignLeft));
        // Each index is captured by value, so every label reports its own row.
        connect(lblstart[i], &ClickLabel::clicked, this, [this, i] { lblstart_Click(i); });
        connect(lblleft[i], &ClickLabel::clicked, this, [this, i] { lblleft_Click(i); });
        // A click on the ending of a word does what a click on its start does.
        connect(lblright[i], &ClickLabel::clicked, this, [this, i] { lblleft_Click(i); });
    }
    for (int i = 0; i < 2; ++i)
        lblsentence[i] = label(new PageLabel(this), u"lblsentence(%1)"_s.arg(i), black, white, Qt::AlignLeft);
}

int frmBram::speakingMode() const
{
    // Keeps bits 2 and 4 of the options. For example, Options 7 gives 6 and Options 5 gives 4,
    // which lblleft_Click treats as silent.
    return slot().Options & 6;
}

bool frmBram::prepareSounds()
{
    // The click sound is opened here once, so playClick only has to close, reopen and play the
    // channel.
    openSound(m_shell.frame()->MM_No(), JoinPath(m_shell.common.DataDir(), u"WAVS\\CLICK.WAV"_s));
    return true;
}

void frmBram::hideQuestion()
{
    // Only the starts, their lines and the sentences are hidden; the made words and the ending
    // keep their state.
    for (int i = 0; i < 4; ++i) {
        lblstart[i]->hide();
        Linejoin[i]->hide();
    }
    lblsentence[0]->hide();
    lblsentence[1]->hide();
}

void frmBram::LoadQuestion()
{
    Common &c = m_shell.common;
    // Curly quotes follow the sentence label's font family. Draws come from the shell's seams, so
    // a scripted seam fixes the order of the starts.
    Round.load(m_table, c.StoryStem(), PageNumber, lblsentence[0]->font().family() == u"Arial",
               [this] { return m_shell.seams.random(); });
    // A story missing from the table leaves the form's earlier PageCount in place.
    if (Round.PageCount > 0)
        PageCount = Round.PageCount;
    lblend->setText(Round.ending());
    for (int i = 0; i < 4; ++i) {
        lblstart[i]->setText(Round.Onsets[size_t(i)]);
        // Every right-hand label shows the same ending, so each made word reads as start plus
        // ending.
        lblright[i]->setText(lblend->text());
    }
    // Layout runs after the texts are set because the ending's width is measured from them.
    LayoutPage();
}

void frmBram::LayoutPage()
{
    const float sp = m_shell.common.ScaleFactors()[2];
    layOutFrame(5850); // the instruction band

    // The window's own face, only for measuring.
    QFont measuring = font();
    // The size never drops below 1 point; for example, sp 0.5 gives 12 points.
    measuring.setPointSizeF(std::max(1.0, 24.0 * sp));
    measuring.setBold(false);
    const QFontMetrics metrics(measuring);
    // The ending is measured with one extra character, so the label has room to spare.
    const int endingWidth = metrics.horizontalAdvance(lblright[0]->text() + u'n');
    const QFont bold = arial(24, true), plain = arial(24, false);
    for (int i = 0; i < 4; ++i) {
        lblstart[i]->setFont(bold);
        // Rows are 900 twips apart; each made word sits 450 twips below its start's row.
        placeTwips(lblstart[i], 1110, 2100 + 900 * i, 900, 660);
        lblleft[i]->setFont(bold);
        placeTwips(lblleft[i], 5880, 2550 + 900 * i, 720, 660);
        lblright[i]->setFont(bold);
        // The ending sits directly right of its made word. Its height uses converted top and
        // bottom edges, so it rounds like the row beside it.
        lblright[i]->setGeometry(lblleft[i]->geometry().right() + 1, y(2550 + 900 * i), endingWidth,
                                 y(2550 + 900 * i + 660) - y(2550 + 900 * i));
        // Every line runs from its start to one shared point. 3780 is the middle of the ending
        // label (3450 + 660 / 2), and 3270 is just left of its edge at 3300.
        Linejoin[i]->setLine(QPoint(x(2040), y(2430 + 900 * i)), QPoint(x(3270), y(3780)),
                             int(std::nearbyint(1.1 * sp)));
    }
    // The missing word is cut out before the sentences are copied into the labels.
    Round.blankSentence();
    for (int i = 0; i < 2; ++i) {
        lblsentence[i]->setText(Round.Sentence[size_t(i)]);
        lblsentence[i]->setFont(plain);
        placeTwips(lblsentence[i], 1110, 150 + 660 * i, 8460, 660);
        const QString text = lblsentence[i]->text();
        if (!text.isEmpty() && IsQuoteChar(text[0])) {
            // An opening quote hangs in the margin so the words line up.
            const int left = x(1110) - metrics.horizontalAdvance(u'"');
            lblsentence[i]->move(left, lblsentence[i]->y());
        }
    }
    placeTwips(lblinstr, 1110, 6000, 8400, 660);
    placeTwips(lblend, 3300, 3450, 1200, 660);
    for (QLabel *l : {lblinstr, lblend, lblCredits, lblTitle})
        l->setFont(bold);

    raiseMargin();
}

void frmBram::ShowPage()
{
    using namespace Palette16;
    // When resizing, nothing is hidden or reloaded, so a half-made page keeps its words and
    // colours.
    if (!Resizing) {
        lblend->hide();
        Picframe->hide();
        for (int i = 0; i < 4; ++i) {
            lblstart[i]->hide();
            setColours(lblstart[i], black, yellow);
            lblleft[i]->hide();
            setColours(lblleft[i], black, yellow);
            lblright[i]->hide();
            setColours(lblright[i], blue, yellow);
            Linejoin[i]->hide();
            Linejoin[i]->setColour(blue);
        }
        for (QWidget *w : std::initializer_list<QWidget *>{lblsentence[0], lblsentence[1], lblCredits, lblTitle,
                                                           lblinstr, Line1, Shape1})
            w->hide();
        LoadQuestion();
        // questionShown runs only when the page really has a question.
        if (Round.phase() == WordStartRound::Phase::Making)
            questionShown();
        cmdNext->hide();
        cmdNewBook->hide();
        cmdStart->hide();
    }
    const bool titlePage = PageNumber == 1, endPage = PageNumber == PageCount;
    // If a title or end page with a first-page picture cannot show that picture, the method
    // returns and leaves the page blank.
    if ((titlePage || endPage) && Pages.page(1).PageLeft > 0 && !showFirstPagePicture())
        return;
    if (titlePage) {
        showTitlePage({2000, 5850, 6350, 660});
    } else if (!endPage && !Resizing) {
        lblinstr->setText(u"Make  three  words"_s);
        for (int i = 0; i < 4; ++i) {
            lblstart[i]->show();
            Linejoin[i]->show();
        }
        for (QWidget *w : std::initializer_list<QWidget *>{lblinstr, lblend, Line1, Shape1})
            w->show();
    }
    if (endPage) {
        showEndPage();
        // showEndPage may leave the starts showing, so they and the ending are hidden again
        // afterwards.
        for (int i = 0; i < 4; ++i) {
            lblstart[i]->hide();
            Linejoin[i]->hide();
        }
        lblend->hide();
    } else {
        setColours(lblinstr, magenta, yellow);
    }
}

void frmBram::playWord(const QString &word)
{
    Common &c = m_shell.common;
    SoundChannel &channel = m_shell.frame()->wordChannel();
    // The channel is closed before it is given the new file.
    channel.command(u"Close"_s);
    channel.DeviceType = u"WaveAudio"_s;
    channel.FileName = c.FindFile(u"WAVS\\RHYMES\\"_s + c.NameToStem(word) + u".WAV"_s, 0);
    channel.command(u"Open"_s);
    channel.command(u"Play"_s);
}

void frmBram::playClick()
{
    SoundChannel &channel = m_shell.frame()->MM_No();
    channel.command(u"Close"_s);
    channel.command(u"Open"_s);
    channel.command(u"Play"_s);
}

// For example, after a click on "sl" with ending "ot", the round records "slot".
void frmBram::lblstart_Click(int i)
{
    using namespace Palette16;
    // A click that waited behind a pause may find the label gone.
    if (lblstart[i]->isHidden())
        return;
    Seams &s = m_shell.seams;
    // Joined and ThreeMade both fill row WordsMade - 1; the third word made goes in row 2.
    switch (Round.clickStart(i)) {
    case WordStartRound::StartOutcome::Ignored: return;
    case WordStartRound::StartOutcome::Joined:
    case WordStartRound::StartOutcome::ThreeMade: {
        lblstart[i]->hide();
        Linejoin[i]->hide();
        const int n = Round.WordsMade - 1;
        lblleft[n]->setText(Round.Made[size_t(n)]);
        lblleft[n]->show();
        lblright[n]->show();
        // Only mode 0 speaks each word as it is made.
        if (speakingMode() == 0)
            playWord(Round.wordOfRow(n));
        s.handlePendingInput();
        // After the third word, "Yes" is repainted at once so it shows during the pause, and then
        // the sentences appear.
        if (Round.phase() == WordStartRound::Phase::Choosing) {
            for (int k = 0; k < 4; ++k) {
                lblstart[k]->hide();
                Linejoin[k]->hide();
            }
            lblend->hide();
            lblinstr->setText(u"Yes"_s);
            lblinstr->repaint();
            pause(1.0f, m_shell.common.traits().startupGuard);
            lblsentence[0]->show();
            lblsentence[1]->show();
            lblinstr->setText(u"Which  is  the  missing  word?"_s);
        }
        return;
    }
    case WordStartRound::StartOutcome::BadStart: break;
    }
    // A bad start greys that start and turns the window and the ending light red. After the pause
    // everything is reset, so words made earlier must be made again.
    setColours(lblstart[i], lightGrey, yellow);
    setColours(this, black, lightRed);
    setColours(lblend, blue, lightRed);
    lblinstr->setText(u"Wrong  -  start  again"_s);
    repaint();
    playClick();
    s.handlePendingInput();
    pause(1.0f, m_shell.common.traits().startupGuard);
    Round.startAgain();
    setColours(this, black, white);
    setColours(lblend, blue, white);
    for (int k = 0; k < 4; ++k) {
        setColours(lblstart[k], black, yellow);
        lblstart[k]->show();
        Linejoin[k]->show();
        lblleft[k]->hide();
        lblright[k]->hide();
    }
    lblinstr->setText(u"Make  three  words"_s);
}

void frmBram::lblleft_Click(int i)
{
    using namespace Palette16;
    if (lblleft[i]->isHidden())
        return;
    Seams &s = m_shell.seams;
    switch (Round.chooseWord(i)) {
    case WordStartRound::WordOutcome::Ignored: return;
    // A wrong choice stays clickable; each further click records another wrong choice.
    case WordStartRound::WordOutcome::Wrong:
        setColours(lblleft[i], lightGrey, yellow);
        setColours(lblright[i], lightGrey, yellow);
        playClick();
        s.handlePendingInput();
        return;
    case WordStartRound::WordOutcome::Right: break;
    }
    // The record handed on holds every click of the page, including this right answer.
    questionAnswered(Round.progress());
    // Only the line that held the blank is refreshed with the completed sentence.
    lblsentence[size_t(Round.Blank.SentenceWithWord)]->setText(Round.Sentence[size_t(Round.Blank.SentenceWithWord)]);
    // Only three rows are cleared, since no more than three words are ever made.
    for (int k = 0; k < 3; ++k) {
        lblleft[k]->hide();
        lblright[k]->hide();
    }
    for (QWidget *wd : std::initializer_list<QWidget *>{lblinstr, Shape1, Line1})
        wd->hide();
    // Modes 0 and 2 speak the answer; mode 4 stays silent.
    if (speakingMode() != 4)
        playWord(Round.CorrectWord);
    s.handlePendingInput();
    showQuestionPicture();
    // The last page shows no Next button.
    if (PageNumber < PageCount) {
        cmdNext->show();
        cmdNext->setFocus();
    }
}

void frmBram::showQuestionPicture()
{
    Picframe->hide();
    Picframe->setScaledContents(false);
    // A missing or unreadable picture comes back null, and the picture frame then stays hidden.
    const QImage picture = loadStoryPicture(Round.PictureName);
    Picframe->setScaledContents(true);
    // A picture that is there but cannot be read stays hidden; the question
    // still ends with Next.
    if (picture.isNull())
        return;
    Picframe->setPixmap(QPixmap::fromImage(picture));
    const double tx = m_shell.seams.twipsPerPixelX(), ty = m_shell.seams.twipsPerPixelY();
    // The picture's pixel size is turned into twips before it is fitted to the page.
    QuestionPicture = fitQuestionPicture(int(std::lround(picture.width() * tx)),
                                         int(std::lround(picture.height() * ty)));
    placeTwips(Picframe, QuestionPicture);
    Picframe->show();
}

} // namespace vz
