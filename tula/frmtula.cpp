/*
 * Runs the sentence-ending game page by page on top of StoryForm. ShowPage loads and builds a
 * SentenceQuestion for the page and copies its captions onto four clickable ending labels and the
 * question line. LayoutSentencePage then places them and shrinks the ending font until it fits. A
 * click goes through Question.answer. A right answer plays a timed sequence that lifts the ending
 * under the start, lays out the page again, shows the answer's picture and reveals Next. The
 * measuring font set by the fit loop is also what quoteWidth reads, so hanging a quote depends on
 * a layout having run.
 */
#include "frmtula.h"

#include "paths.h"
#include "shell.h"
#include "texts.h"

#include <QToolButton>

#include <cmath>

using namespace Qt::StringLiterals;

namespace vz {

frmTula::frmTula(Shell &shell, const SentenceTable &table, SentenceMemory &memory)
    : StoryForm(shell), m_table(table), m_memory(memory)
{
    using namespace Palette16;
    setObjectName(u"frmTula"_s);
    // BuildQuestion fills captions only for the first three labels, so the fourth keeps an empty
    // caption and ShowPage never shows it.
    for (int i = 0; i < 4; ++i) {
        Label[i] = new ClickLabel(this);
        Label[i]->setObjectName(u"Label(%1)"_s.arg(i));
        Label[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setColours(Label[i], black, yellow);
        Label[i]->hide();
        // The captured index lets one handler serve all four labels.
        connect(Label[i], &ClickLabel::clicked, this, [this, i] { Label_Click(i); });
    }
    lblq = new PageLabel(this);
    lblq->setObjectName(u"lblq"_s);
    lblq->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setColours(lblq, blue, white);
    lblq->hide();
}

bool frmTula::prepareSounds()
{
    const QString dataDir = m_shell.common.DataDir();
    // PlayNoAgain rewinds and replays whatever is opened on this channel, here the click sound,
    // for each wrong answer.
    openSound(m_shell.frame()->MM_No(), JoinPath(dataDir, u"WAVS\\CLICK.WAV"_s));
    openSound(m_shell.frame()->wordChannel(), JoinPath(dataDir, u"WAVS\\CHEER.WAV"_s));
    return true;
}

void frmTula::hideQuestion()
{
    for (QLabel *l : Label) {
        l->hide();
        l->repaint();
    }
}

int frmTula::quoteWidth() const
{
    return QFontMetrics(m_measureFont).horizontalAdvance(u'"');
}

void frmTula::placeEnding(int i)
{
    QLabel *l = Label[size_t(i)];
    const int top = Question.EndingTops[size_t(i)];
    // The offered rows have tops above 1000 (1890, 2640 and 3390 from BuildQuestion). The answered
    // ending sits at 870, and the unused fourth label's top is 0, so both of those take the path
    // below.
    if (top > 1000) {
        placeTwips(l, 1140, top, 8400, 660);
        return;
    }
    // The answered ending stands under the start; an opening quote hangs
    // in the margin so that the words line up.
    if (!l->text().isEmpty() && IsQuoteChar(l->text()[0])) {
        placeTwips(l, 1140, top, 8250, 660);
        // quoteWidth measures with m_measureFont, so this shift reflects the size chosen by the
        // last fit pass.
        l->move(x(1140) - quoteWidth(), l->y());
    } else {
        placeTwips(l, 1140, top, 8400, 660);
    }
}

int frmTula::measuredWidth(const QString &text)
{
    // Every page turn and resize fits the same few endings at the same few
    // sizes again: shaping them once is enough.
    const QString key = m_measureFont.key() + u'\n' + text;
    // The key joins the font's key and the text, so the same ending at another size is measured
    // anew.
    if (const auto it = m_widths.constFind(key); it != m_widths.cend())
        return *it;
    // Past 512 entries the whole cache is dropped rather than trimmed, which bounds its size.
    if (m_widths.size() > 512)
        m_widths.clear();
    const int width = QFontMetrics(m_measureFont).horizontalAdvance(text);
    m_widths.insert(key, width);
    return width;
}

void frmTula::LayoutSentencePage()
{
    const float sp = m_shell.common.ScaleFactors()[2];
    lblCredits->setFont(arial(24, true));
    layOutFrame(1620); // the frame round the question

    // Shrink the endings' font in steps of 2 until every ending fits its
    // label, but never below a size a child can still read.
    FitSize = 24;
    // Any shrink makes the whole pass run again from the first label, and one pass may shrink
    // several times, so sizes go 24, 22 and on down to 10. For example, a label 560 pixels wide
    // accepts up to 554.4 measured pixels. An ending measuring 600 at 24 points drops the size to
    // 22 and forces another pass. At 10 the test fails, so the loop ends even if text still
    // overflows.
    for (bool fitted = false; !fitted;) {
        fitted = true;
        for (int i = 0; i < 4; ++i) {
            // Placing the ending first makes width() the label's current width for the test below.
            placeEnding(i);
            Label[size_t(i)]->setFont(arial(FitSize, true));
            // The window's own face measures, at the same size.
            m_measureFont = font();
            // The scale factor turns points into the on-screen size, and the floor of 1.0 keeps
            // the point size valid.
            m_measureFont.setPointSizeF(std::max(1.0, double(FitSize) * sp));
            const int measured = measuredWidth(Label[size_t(i)]->text());
            if (0.99 * Label[size_t(i)]->width() < measured && FitSize > MinFitSize) {
                FitSize -= 2;
                fitted = false;
            }
        }
    }
    placeTwips(lblinstr, 1110, 6000, 8400, 660);
    lblinstr->setFont(arial(24, true));
    placeTwips(lblq, 1140, 210, 8400, 660);
    if (!lblq->text().isEmpty() && IsQuoteChar(lblq->text()[0]))
        lblq->move(x(1140) - quoteWidth(), lblq->y());
    lblq->setFont(arial(24, true));
    lblCredits->setFont(arial(24, true));
    lblTitle->setFont(arial(24, true));
    raiseMargin();
}

void frmTula::ShowPage()
{
    using namespace Palette16;
    Common &c = m_shell.common;
    // A resize only lays out the page again. The question is built once per page turn, so a resize
    // neither reshuffles nor writes to the memory again.
    if (!Resizing) {
        lblq->hide();
        Picframe->hide();
        for (QLabel *l : Label) {
            l->hide();
            setColours(l, black, yellow);
        }
        for (QWidget *w : std::initializer_list<QWidget *>{lblCredits, lblTitle, lblinstr, Line1, Shape1})
            w->hide();
        // Quotes are curled only when the labels use Arial.
        LoadSentenceGroup(Question, m_table, c.StoryStem(), PageNumber, Label[0]->font().family() == u"Arial");
        BuildQuestion(Question, m_memory, PageNumber, [this] { return m_shell.seams.random(); });
        for (size_t i = 0; i < 4; ++i)
            Label[i]->setText(Question.Label[i]);
        lblq->setText(Question.lblq);
        LayoutSentencePage();
        questionShown();
        cmdNext->hide();
        cmdNewBook->hide();
        cmdStart->hide();
    }
    const bool endPage = PageNumber == PageCount;
    // On page 1 and the end page, when page 1 has a left picture and showFirstPagePicture returns
    // false, the rest of the page is not shown.
    if ((PageNumber == 1 || endPage) && Pages.page(1).PageLeft > 0 && !showFirstPagePicture())
        return;
    if (PageNumber == 1) {
        showTitlePage({3000, 5850, 4350, 660});
    } else if (!Resizing) {
        lblinstr->setText(u"Click  on  the  right  ending."_s);
        if (!endPage)
            for (QLabel *l : Label)
                if (!l->text().isEmpty())
                    l->show();
    }
    if (PageNumber != 1 && !endPage && !Resizing)
        for (QWidget *w : std::initializer_list<QWidget *>{lblinstr, lblq, Line1, Shape1})
            w->show();
    if (endPage) {
        showEndPage();
        for (QWidget *w : std::initializer_list<QWidget *>{Label[0], Label[1], Label[2], Label[3], lblq})
            w->hide();
    } else {
        setColours(lblinstr, magenta, yellow);
    }
}

void frmTula::PlayNoAgain()
{
    SoundChannel &no = m_shell.frame()->MM_No();
    no.command(u"Prev"_s);
    no.command(u"Play"_s);
}

void frmTula::Label_Click(int index)
{
    using namespace Palette16;
    QLabel *label = Label[size_t(index)];
    // A click that waited behind a pause may find the page moved on.
    if (!cmdNext->isHidden() || !cmdStart->isHidden())
        return;
    // A wrong ending is greyed but stays clickable; once the right one is chosen, answer() ignores
    // every further click.
    switch (Question.answer(index)) {
    case SentenceQuestion::Answer::Ignored: return;
    case SentenceQuestion::Answer::Wrong:
        PlayNoAgain();
        setColours(label, lightGrey, yellow);
        return;
    case SentenceQuestion::Answer::Right: break;
    }
    // The record is taken right after answer(), so it includes the chosen click.
    questionAnswered(Question.progress());
    setColours(label, blue, yellow);
    label->repaint();
    lblinstr->setText(u"Yes."_s);
    lblinstr->repaint();
    // Both waits count from this same t, so the second pause ends about 1.7 seconds after the
    // click, not 1.7 seconds after the first pause.
    const float t = m_shell.seams.clock();
    m_shell.common.waitUntil(t + 1.0f, 2.0f);
    setColours(label, blue, white);
    // The caption no longer has its leading "... ", because answer() stripped it.
    label->setText(Question.Label[size_t(index)]);
    if (!label->text().isEmpty() && IsQuoteChar(label->text()[0])) {
        // This 7800-wide placement lasts only until LayoutSentencePage below places the ending
        // again through placeEnding at top 870.
        placeTwips(label, 1140, 870, 7800, 660);
        label->move(x(1140) - quoteWidth(), label->y());
    } else {
        placeTwips(label, 1140, 870, 7800, 660);
    }
    label->repaint();
    lblq->setText(Question.lblq);
    lblq->repaint();
    m_shell.common.waitUntil(t + 1.7f, 2.0f);
    // Among the offered rows, only the answered ending now has a top of 1000 or less, so the other
    // offered rows are hidden. The fourth label's top of 0 also passes this test, but its caption
    // is empty and it stays hidden.
    for (size_t i = 0; i < 4; ++i) {
        if (Question.EndingTops[i] <= 1000)
            setColours(Label[i], blue, white);
        else
            Label[i]->hide();
    }
    lblinstr->clear();
    lblinstr->hide();
    Line1->hide();
    Shape1->hide();
    LayoutSentencePage();
    showQuestionPicture();
    cmdNext->show();
    cmdNext->setFocus();
}

void frmTula::showQuestionPicture()
{
    Picframe->hide();
    Picframe->setScaledContents(false);
    const QImage picture = loadStoryPicture(Question.Images[size_t(Question.AnswerIndex)]);
    Picframe->setScaledContents(true);
    // A picture that is there but cannot be read stays hidden; Next still
    // leads on.
    if (picture.isNull())
        return;
    Picframe->setPixmap(QPixmap::fromImage(picture));
    const double tx = m_shell.seams.twipsPerPixelX(), ty = m_shell.seams.twipsPerPixelY();
    // The picture's pixel size is turned into twips so that fitQuestionPicture and placeTwips work
    // in the same units.
    QuestionPicture = fitQuestionPicture(int(std::lround(picture.width() * tx)),
                                         int(std::lround(picture.height() * ty)), 1590, 5010);
    placeTwips(Picframe, QuestionPicture);
    Picframe->show();
}

} // namespace vz
