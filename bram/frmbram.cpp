#include "frmbram.h"

#include "catalogue.h"
#include "files.h"
#include "paths.h"
#include "shell.h"

#include <QDir>
#include <QImageReader>
#include <QMenu>
#include <QToolButton>

#include <cmath>

using namespace Qt::StringLiterals;

namespace vz {
namespace {

QImage loadPicture(const QString &pathText, const char *format = nullptr)
{
    const QString real = resolveExisting(pathText);
    if (real.isEmpty())
        return {};
    QImageReader reader(real, format);
    return reader.read();
}

} // namespace

frmBram::frmBram(Shell &shell, const WordStartTable &table) : GameForm(shell), m_table(table)
{
    setObjectName(u"frmBram"_s);
    buildControls();
    buildMenus();
}

void frmBram::buildControls()
{
    using namespace Palette16;
    shpmargin = new FilledShape(grey, grey, this);
    shpmargin->setObjectName(u"shpmargin"_s);
    linmargin = new LineControl(this);
    linmargin->setObjectName(u"linmargin"_s);
    Shape1 = new FilledShape(yellow, yellow, this);
    Shape1->setObjectName(u"Shape1"_s);
    Line1 = new LineControl(this);
    Line1->setObjectName(u"Line1"_s);
    const auto button = [&](const QString &name) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        setColours(b, black, lightGrey);
        return b;
    };
    cmdStart = button(u"cmdStart"_s);
    cmdNext = button(u"cmdNext"_s);
    cmdNewBook = button(u"cmdNewBook"_s);
    connect(cmdStart, &QToolButton::clicked, this, &frmBram::cmdStart_Click);
    connect(cmdNext, &QToolButton::clicked, this, &frmBram::cmdNext_Click);
    connect(cmdNewBook, &QToolButton::clicked, this, &frmBram::cmdNewBook_Click);

    const auto label = [&](QLabel *l, const QString &name, const QColor &text, const QColor &back, Qt::Alignment a) {
        l->setObjectName(name);
        setColours(l, text, back);
        l->setAlignment(a | Qt::AlignVCenter);
        return l;
    };
    Picframe = label(new QLabel(this), u"Picframe"_s, black, white, Qt::AlignLeft);
    Picframe->setAutoFillBackground(false);
    DIBholder = label(new QLabel(this), u"DIBholder"_s, black, white, Qt::AlignLeft);
    lblinstr = label(new QLabel(this), u"lblinstr"_s, magenta, yellow, Qt::AlignHCenter);
    lblCredits = label(new QLabel(this), u"lblCredits"_s, magenta, white, Qt::AlignHCenter);
    lblTitle = label(new QLabel(this), u"lblTitle"_s, black, white, Qt::AlignHCenter);
    lblend = label(new QLabel(this), u"lblend"_s, blue, white, Qt::AlignLeft);
    for (int i = 0; i < 4; ++i) {
        Linejoin[i] = new LineControl(this);
        Linejoin[i]->setObjectName(u"Linejoin(%1)"_s.arg(i));
        Linejoin[i]->setColour(blue);
        lblstart[i] = static_cast<ClickLabel *>(
            label(new ClickLabel(this), u"lblstart(%1)"_s.arg(i), black, yellow, Qt::AlignHCenter));
        lblleft[i] = static_cast<ClickLabel *>(
            label(new ClickLabel(this), u"lblleft(%1)"_s.arg(i), black, yellow, Qt::AlignRight));
        lblright[i] = static_cast<ClickLabel *>(
            label(new ClickLabel(this), u"lblright(%1)"_s.arg(i), blue, yellow, Qt::AlignLeft));
        connect(lblstart[i], &ClickLabel::clicked, this, [this, i] { lblstart_Click(i); });
        connect(lblleft[i], &ClickLabel::clicked, this, [this, i] { lblleft_Click(i); });
        // A click on the ending of a word does what a click on its start does.
        connect(lblright[i], &ClickLabel::clicked, this, [this, i] { lblleft_Click(i); });
    }
    for (int i = 0; i < 2; ++i)
        lblsentence[i] = label(new QLabel(this), u"lblsentence(%1)"_s.arg(i), black, white, Qt::AlignLeft);
    for (QLabel *l : {lblinstr, lblCredits, lblTitle, lblend})
        l->setFont(arial(true));
    linmargin->raise();
    // Nothing of a page shows until the first page is presented.
    for (QWidget *w : std::initializer_list<QWidget *>{lblend, lblinstr, Picframe, lblTitle, lblCredits, Shape1, Line1,
                                                      lblsentence[0], lblsentence[1], cmdStart, cmdNext, cmdNewBook})
        w->hide();
    for (int i = 0; i < 4; ++i)
        for (QWidget *w : std::initializer_list<QWidget *>{lblstart[i], Linejoin[i], lblleft[i], lblright[i]})
            w->hide();
}

void frmBram::buildMenus()
{
    m_file = new QMenu(u"&File"_s, this);
    m_file->setObjectName(u"mnuFile"_s);
    mnuFileOpen = m_file->addAction(u"&Open"_s, this, &frmBram::mnuFileOpen_Click);
    mnuFileOpen->setObjectName(u"mnuFileOpen"_s);
    m_file->addSeparator();
    mnuExit = m_file->addAction(u"E&xit"_s, this, [this] {
        if (m_shell.frame())
            m_shell.frame()->close();
    });
    mnuExit->setObjectName(u"mnuExit"_s);
    m_settings = new QMenu(u"&Settings"_s, this);
    m_settings->setObjectName(u"mnuSettingHead"_s);
    mnuSettings = m_settings->addAction(u"&Alter the settings"_s, this, &frmBram::mnuSettings_Click);
    mnuSettings->setObjectName(u"mnuSettings"_s);
    m_help = new QMenu(u"&Help"_s, this);
    m_help->setObjectName(u"mnuHelp"_s);
    mnuHelpContents = m_help->addAction(u"&Contents"_s, this, [this] { m_shell.helpIndex(); });
    mnuHelpContents->setObjectName(u"mnuHelpContents"_s);
    mnuHelpSearch = m_help->addAction(u"&Search for help on ..."_s, this, [this] { m_shell.helpSearch(); });
    mnuHelpSearch->setObjectName(u"mnuHelpSearch"_s);
    m_help->addSeparator();
    mnuHelpAbout = m_help->addAction(u"&About VZ Story Books ..."_s, this, [this] { m_shell.showAboutBox(); });
    mnuHelpAbout->setObjectName(u"mnuHelpAbout"_s);
}

QList<QMenu *> frmBram::menus() const
{
    return {m_file, m_settings, m_help};
}

int frmBram::speakingMode() const
{
    return m_shell.common.CurrentSettings.ProgramSlot[UserSettings::BramSlot].Options & 6;
}

bool frmBram::storiesLocked() const
{
    return m_shell.common.CurrentSettings.ProgramSlot[UserSettings::BramSlot].Options & 1;
}

QFont frmBram::arial(bool bold) const
{
    QFont f(u"Arial"_s);
    f.setPointSizeF(std::max(1.0, 24.0 * m_shell.common.ScaleFactors[2]));
    f.setBold(bold);
    return f;
}

bool frmBram::picframeStretches() const
{
    return picturesStretch(float(m_shell.seams.twipsPerPixelX()), m_shell.common.ScaleFactors[2]);
}

void frmBram::placeTwips(QWidget *w, double left, double top, double width, double height)
{
    w->setGeometry(x(left), y(top), std::max(0, x(left + width) - x(left)), std::max(0, y(top + height) - y(top)));
}

// Window load: the start-up story, asking for the data until it is there.
void frmBram::Form_Load()
{
    Common &c = m_shell.common;
    BusyPointer busy(m_shell.seams);
    m_shell.seams.seedFromClock();
    const QString d0 = c.DataDir;
    while (!tryStartUp()) {
        c.MessageChannel = u"STARTUPGREEN"_s;
        m_shell.seams.showNoData(c);
        BusyPointer waiting(m_shell.seams);
        repaint();
        const float t0 = float(std::nearbyint(m_shell.seams.clock()));
        c.waitUntil(t0 + 1.0f, 2.0f);
    }
    if (!sameFolder(c.DataDir, d0)) {
        c.MessageChannel = u"AGAIN"_s;
        m_shell.seams.showNoData(c);
        if (c.MessageChannel == u"YES") {
            c.GlobalSettings.DataDirSetting = c.DataDir;
            c.SaveGlobalSettings(1);
        }
    }
    c.StoryTitle = c.LookupStory(c.StoryStem);
    if (c.StoryTitle.isEmpty())
        c.FatalError(QString(), u"badstart"_s);
    setWindowTitle(c.StoryTitle);
    ReadStoryFile();
    PageNumber = 1;
    loadDib();
    LayoutPage();
    ShowPage();
}

bool frmBram::tryStartUp()
{
    Common &c = m_shell.common;
    bool ok = true;
    SoundChannel &no = m_shell.frame()->MM_No();
    no.command(u"Close"_s);
    no.DeviceType = u"WaveAudio"_s;
    no.FileName = JoinPath(c.DataDir, u"WAVS\\CLICK.WAV"_s);
    no.command(u"Open"_s);
    c.SessionActivity = u"Yes"_s;
    // Both folders must be there; the story files are listed by name.
    filebox.clear();
    if (!dirExists(JoinPath(c.DataDir, u"\\BMPS"_s)))
        ok = false;
    const QString data = resolveExisting(JoinPath(c.DataDir, u"\\DATA"_s));
    if (data.isEmpty() || !QFileInfo(data).isDir()) {
        ok = false;
    } else {
        const QStringList all = QDir(data).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString &name : all)
            if (name.endsWith(u".DAT"_s, Qt::CaseInsensitive))
                filebox << name;
    }
    ProgramSlot &slot = c.CurrentSettings.ProgramSlot[UserSettings::BramSlot];
    c.StoryStem = slot.Story.trimmed();
    mnuFileOpen->setEnabled(!storiesLocked());
    const QString stored = resolveExisting(JoinPath(c.DataDir, u"DATA\\"_s + c.StoryStem + u".DAT"_s));
    if (c.StoryStem.isEmpty() || !isPlainFileName(c.StoryStem + u".DAT"_s) || stored.isEmpty()
        || QFileInfo(stored).size() == 0) {
        QString first;
        for (const QString &name : filebox) {
            const int n = storyNumber(name);
            if (n >= 49 && n <= 64) {
                first = name;
                break;
            }
        }
        if (first.isEmpty())
            return false;
        c.StoryStem = first.endsWith(u".DAT"_s, Qt::CaseInsensitive) ? first.chopped(4) : first;
        slot.Story = c.StoryStem;
        c.LoadedSettings = c.CurrentSettings;
        c.SaveUserSettings(u"TEACHER.VZ"_s, 0);
    }
    return ok;
}

void frmBram::ReadStoryFile()
{
    m_shell.common.ReadStoryFile(Pages);
    PageCount = Pages.PageCount;
}

void frmBram::loadDib()
{
    const QString stem = m_shell.common.StoryStem;
    const QString path = m_shell.common.FindFile(u"BMPS\\"_s + stem + u"\\"_s + stem + u".DIB"_s, 1);
    const QImage dib = loadPicture(path, "BMP");
    if (!dib.isNull()) // a picture that does not load is passed over
        DIBholder->setPixmap(QPixmap::fromImage(dib));
}

void frmBram::openStory(const QString &fileName)
{
    Common &c = m_shell.common;
    BusyPointer busy(m_shell.seams);
    const qsizetype dot = fileName.indexOf(u'.');
    c.StoryStem = dot >= 0 ? fileName.left(dot) : fileName;
    c.StoryTitle = c.LookupStory(c.StoryStem);
    setWindowTitle(c.StoryTitle);
    ReadStoryFile();
    PageNumber = 1;
    loadDib();
    DIBholder->show();
    ShowPage();
}

void frmBram::mnuFileOpen_Click()
{
    if (!m_shell.chooseStory)
        return;
    const QString chosen = m_shell.chooseStory(m_shell);
    if (!chosen.isEmpty())
        openStory(chosen);
}

void frmBram::cmdNewBook_Click()
{
    mnuFileOpen_Click();
}

void frmBram::mnuSettings_Click()
{
    if (m_shell.openSettings)
        m_shell.openSettings(m_shell);
}

void frmBram::cmdStart_Click()
{
    Picframe->hide();
    for (int i = 0; i < 4; ++i) {
        lblstart[i]->hide();
        Linejoin[i]->hide();
    }
    lblsentence[0]->hide();
    lblsentence[1]->hide();
    PageNumber = 1;
    ShowPage();
}

void frmBram::cmdNext_Click()
{
    Picframe->hide();
    for (int i = 0; i < 4; ++i) {
        lblstart[i]->hide();
        Linejoin[i]->hide();
    }
    lblsentence[0]->hide();
    lblsentence[1]->hide();
    PageNumber = int16_t(PageNumber + 1);
    ShowPage();
}

void frmBram::LoadQuestion()
{
    Common &c = m_shell.common;
    Seams &s = m_shell.seams;
    Onsets = {};
    if (const WordStartEntry *entry = m_table.find(c.StoryStem)) {
        PageCount = int16_t(entry->pageCount);
        if (const WordStartRecord *r = entry->record(PageNumber); r && PageNumber >= 2 && PageNumber <= PageCount - 1) {
            CorrectWord = r->word;
            Onsets = r->starts;
            PictureName = r->picture;
            lblsentence[0]->setText(r->part1);
            lblsentence[1]->setText(r->part2);
        }
    }
    lblend->setText(CorrectWord.mid(Onsets[0].size()));
    if (s.random() < 0.5f)
        Onsets[3] = Onsets[4];
    BadStart = Onsets[3];
    QuoteState = 0;
    const bool arialFont = lblsentence[0]->font().family() == u"Arial";
    lblsentence[0]->setText(CurlQuotes(lblsentence[0]->text(), QuoteState, arialFont));
    lblsentence[1]->setText(CurlQuotes(lblsentence[1]->text(), QuoteState, arialFont));
    for (int n = 0; n < 5; ++n) {
        const int i = int(s.random() * 4), j = int(s.random() * 4);
        std::swap(Onsets[size_t(i)], Onsets[size_t(j)]);
    }
    for (int i = 0; i < 4; ++i) {
        lblstart[i]->setText(Onsets[size_t(i)]);
        lblright[i]->setText(lblend->text());
    }
    WordsMade = 0;
    LayoutPage();
}

void frmBram::LayoutPage()
{
    const std::array<float, 3> &f = m_shell.common.ScaleFactors;
    const float sp = f[2];
    Picframe->setScaledContents(picframeStretches());
    placeTwips(Picframe, QuestionPicture.left, QuestionPicture.top, QuestionPicture.width, QuestionPicture.height);
    placeTwips(shpmargin, 0, 0, 705, 6660);
    linmargin->setLine(QPoint(x(705), 0), QPoint(x(705), y(6660)), 1);
    Line1->setLine(QPoint(x(705), y(5850)), QPoint(x(9600), y(5850)), 1);
    placeTwips(Shape1, 705, 5850, 9600, 7200);
    placeTwips(cmdStart, 0, 0, 705, 1665);
    placeTwips(cmdNext, 0, 1665, 705, 1665);
    placeTwips(cmdNewBook, 0, 4965, 705, 1665);
    setButtonPictures(cmdNext, cmdStart, cmdNewBook);

    // The window's own face, only for measuring.
    QFont measuring = font();
    measuring.setPointSizeF(std::max(1.0, 24.0 * sp));
    measuring.setBold(false);
    const QFontMetrics metrics(measuring);
    const int endingWidth = metrics.horizontalAdvance(lblright[0]->text() + u'n');
    const QFont bold = arial(true), plain = arial(false);
    for (int i = 0; i < 4; ++i) {
        lblstart[i]->setFont(bold);
        placeTwips(lblstart[i], 1110, 2100 + 900 * i, 900, 660);
        lblleft[i]->setFont(bold);
        placeTwips(lblleft[i], 5880, 2550 + 900 * i, 720, 660);
        lblright[i]->setFont(bold);
        lblright[i]->setGeometry(lblleft[i]->geometry().right() + 1, y(2550 + 900 * i), endingWidth,
                                 y(2550 + 900 * i + 660) - y(2550 + 900 * i));
        Linejoin[i]->setLine(QPoint(x(2040), y(2430 + 900 * i)), QPoint(x(3270), y(3780)),
                             int(std::nearbyint(1.1 * sp)));
    }
    for (int i = 0; i < 2; ++i) {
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
    DIBholder->setGeometry(0, 0, 1, 1);

    std::array<QString, 2> sentence{lblsentence[0]->text(), lblsentence[1]->text()};
    BlankMissingWord(CorrectWord, sentence, Blank);
    lblsentence[0]->setText(sentence[0]);
    lblsentence[1]->setText(sentence[1]);
    for (QWidget *w : std::initializer_list<QWidget *>{Line1, linmargin, cmdStart, cmdNext, cmdNewBook})
        w->raise();
}

void frmBram::ShowPage()
{
    using namespace Palette16;
    Common &c = m_shell.common;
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
        cmdNext->hide();
        cmdNewBook->hide();
        cmdStart->hide();
    }
    const bool titlePage = PageNumber == 1, endPage = PageNumber == PageCount;
    if ((titlePage || endPage) && Pages.page(1).PageLeft > 0)
        showFirstPagePicture();
    const auto place = [&](QLabel *l, double left, double top, double width, double height) {
        placeTwips(l, left, top, width, height);
    };
    if (titlePage) {
        place(lblCredits, 2000, 5850, 6350, 660);
        lblCredits->setText(u"Blendwise"_s);
        lblCredits->show();
        place(lblTitle, 900, 660, 8400, 660);
        lblTitle->setText(AddSpaces(c.StoryTitle.mid(3)));
        lblTitle->show();
        cmdNext->show();
        cmdNewBook->setVisible(!storiesLocked());
        cmdStart->hide();
        Line1->hide();
        Shape1->hide();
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
        cmdNewBook->setVisible(!storiesLocked());
        cmdStart->show();
        cmdStart->setFocus();
        lblinstr->setText(u"The  end."_s);
        lblinstr->move(lblinstr->x(), y(900));
        setColours(lblinstr, magenta, white);
        lblinstr->show();
        for (int i = 0; i < 4; ++i) {
            lblstart[i]->hide();
            Linejoin[i]->hide();
        }
        for (QWidget *w : std::initializer_list<QWidget *>{lblend, Line1, Shape1})
            w->hide();
    } else {
        setColours(lblinstr, magenta, yellow);
    }
}

void frmBram::showFirstPagePicture()
{
    Common &c = m_shell.common;
    const StoryPage &first = Pages.page(1);
    const QString path = c.FindFile(u"BMPS\\"_s + c.StoryStem + u"\\"_s + QString::fromLatin1(first.PagePicture) + u".BMP"_s, 1);
    const QImage picture = loadPicture(path);
    if (picture.isNull())
        c.FatalError(path.isEmpty() ? JoinPath(c.DataDir, u"BMPS\\"_s + c.StoryStem + u"\\"_s
                                                              + QString::fromLatin1(first.PagePicture) + u".BMP"_s)
                                    : path,
                     u"file"_s);
    Picframe->setPixmap(QPixmap::fromImage(picture));
    if (!picframeStretches()) {
        Picframe->setGeometry(x(first.PageLeft), y(first.PageTop), picture.width(), picture.height());
    } else {
        const TwipRect r = pagePictureRect(first.PageLeft, first.PageTop, first.PageWidth, first.PageHeight,
                                           c.ScaleFactors, PageNumber == 1);
        const double tx = m_shell.seams.twipsPerPixelX(), ty = m_shell.seams.twipsPerPixelY();
        Picframe->setGeometry(twipsToPixels(r.left, tx), twipsToPixels(r.top, ty), twipsToPixels(r.width, tx),
                              twipsToPixels(r.height, ty));
    }
    Picframe->show();
}

void frmBram::playWord(const QString &word)
{
    Common &c = m_shell.common;
    SoundChannel &channel = m_shell.frame()->wordChannel();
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

void frmBram::pause()
{
    const float t0 = m_shell.seams.clock();
    m_shell.common.waitUntil(t0 + 1.0f, m_shell.common.traits().startupGuard);
}

void frmBram::lblstart_Click(int i)
{
    using namespace Palette16;
    // A click that waited behind a pause may find the label gone.
    if (lblstart[i]->isHidden() || WordsMade >= 3)
        return;
    Seams &s = m_shell.seams;
    if (lblstart[i]->text() != BadStart) {
        lblstart[i]->hide();
        Linejoin[i]->hide();
        const int n = WordsMade;
        lblleft[n]->setText(lblstart[i]->text());
        lblleft[n]->show();
        lblright[n]->show();
        WordsMade = int16_t(n + 1);
        if (speakingMode() == 0)
            playWord(lblstart[i]->text() + lblend->text());
        s.handlePendingInput();
        if (WordsMade == 3 && !lblend->isHidden()) {
            for (int k = 0; k < 4; ++k) {
                lblstart[k]->hide();
                Linejoin[k]->hide();
            }
            lblend->hide();
            lblinstr->setText(u"Yes"_s);
            lblinstr->repaint();
            pause();
            lblsentence[0]->show();
            lblsentence[1]->show();
            lblinstr->setText(u"Which  is  the  missing  word?"_s);
        }
        return;
    }
    setColours(lblstart[i], lightGrey, yellow);
    setColours(this, black, lightRed);
    setColours(lblend, blue, lightRed);
    lblinstr->setText(u"Wrong  -  start  again"_s);
    repaint();
    playClick();
    s.handlePendingInput();
    pause();
    WordsMade = 0;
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
    if (WordsMade != 3 || lblleft[i]->isHidden())
        return;
    Seams &s = m_shell.seams;
    const QString w = lblleft[i]->text() + lblright[i]->text();
    if (w != CorrectWord) {
        setColours(lblleft[i], lightGrey, yellow);
        setColours(lblright[i], lightGrey, yellow);
        playClick();
        s.handlePendingInput();
        return;
    }
    lblsentence[size_t(Blank.SentenceWithWord)]->setText(Blank.SentencePrefix + CorrectWord + Blank.SentenceSuffix);
    for (int k = 0; k < 3; ++k) {
        lblleft[k]->hide();
        lblright[k]->hide();
    }
    for (QWidget *wd : std::initializer_list<QWidget *>{lblinstr, Shape1, Line1})
        wd->hide();
    if (speakingMode() != 4)
        playWord(CorrectWord);
    s.handlePendingInput();
    showQuestionPicture();
    if (PageNumber < PageCount) {
        cmdNext->show();
        cmdNext->setFocus();
    }
}

void frmBram::showQuestionPicture()
{
    Common &c = m_shell.common;
    Picframe->hide();
    Picframe->setScaledContents(false);
    const QString path = c.FindFile(u"BMPS\\"_s + c.StoryStem + u"\\"_s + PictureName + u".BMP"_s, 1);
    const QImage picture = loadPicture(path);
    Picframe->setScaledContents(true);
    // A picture that is there but cannot be read stays hidden; the question
    // still ends with Next.
    if (picture.isNull())
        return;
    Picframe->setPixmap(QPixmap::fromImage(picture));
    const double tx = m_shell.seams.twipsPerPixelX(), ty = m_shell.seams.twipsPerPixelY();
    const TwipRect fit = fitQuestionPicture(int(std::lround(picture.width() * tx)), int(std::lround(picture.height() * ty)));
    QuestionPicture = fit;
    placeTwips(Picframe, fit.left, fit.top, fit.width, fit.height);
    Picframe->show();
}

void frmBram::relayout()
{
    LayoutPage();
    Resizing = true;
    ShowPage();
    Resizing = false;
}

} // namespace vz
