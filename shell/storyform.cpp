/*
 * Builds the frame shared by the story games and drives a story through it: a margin with three
 * buttons, picture and text labels, and the File, Settings and Help menus. Form_Load retries
 * tryStartUp, asking for the data, until the BMPS and DATA folders and a story file are found. It
 * then reads the story, loads its DIB and hands off to the subclass's LayoutPage and ShowPage. The
 * margin buttons and File > Open change PageNumber or the story, then call ShowPage again. Answer
 * timings queued by questionAnswered are written after the next page is painted.
 */
#include "storyform.h"

#include "catalogue.h"
#include "files.h"
#include "paths.h"
#include "shell.h"
#include "texts.h"

#include <QDir>
#include <QImageReader>
#include <QMenu>
#include <QToolButton>

#include <cmath>

using namespace Qt::StringLiterals;

namespace vz {
namespace {

// Returns a null image when resolveExisting finds no file or the reader fails. Any format given is
// handed to the reader as the expected image format.
QImage loadPicture(const QString &pathText, const char *format = nullptr)
{
    const QString real = resolveExisting(pathText);
    if (real.isEmpty())
        return {};
    QImageReader reader(real, format);
    return reader.read();
}

} // namespace

StoryForm::StoryForm(Shell &shell) : GameForm(shell)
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
        auto *b = new PageButton(this);
        b->setObjectName(name);
        setColours(b, black, lightGrey);
        QFont caption(u"Arial"_s, 9);
        caption.setBold(true);
        b->setFont(caption);
        return b;
    };
    cmdStart = button(u"cmdStart"_s);
    cmdNext = button(u"cmdNext"_s);
    cmdNewBook = button(u"cmdNewBook"_s);
    connect(cmdStart, &QToolButton::clicked, this, &StoryForm::cmdStart_Click);
    connect(cmdNext, &QToolButton::clicked, this, &StoryForm::cmdNext_Click);
    connect(cmdNewBook, &QToolButton::clicked, this, &StoryForm::cmdNewBook_Click);
    const auto label = [&](const QString &name, const QColor &text, const QColor &back) {
        auto *l = new PageLabel(this);
        l->setObjectName(name);
        setColours(l, text, back);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        l->hide();
        return l;
    };
    // Picframe paints no background of its own. Every label starts hidden and is shown by the page
    // that uses it.
    Picframe = label(u"Picframe"_s, black, white);
    Picframe->setAutoFillBackground(false);
    DIBholder = label(u"DIBholder"_s, black, white);
    lblinstr = label(u"lblinstr"_s, magenta, yellow);
    lblCredits = label(u"lblCredits"_s, magenta, white);
    lblTitle = label(u"lblTitle"_s, black, white);
    for (QWidget *w : std::initializer_list<QWidget *>{Shape1, Line1, cmdStart, cmdNext, cmdNewBook})
        w->hide();

    m_file = new QMenu(u"&File"_s, this);
    m_file->setObjectName(u"mnuFile"_s);
    mnuFileOpen = m_file->addAction(u"&Open"_s, this, &StoryForm::mnuFileOpen_Click);
    mnuFileOpen->setObjectName(u"mnuFileOpen"_s);
    m_file->addSeparator();
    // Exit closes the frame window instead of ending the program directly; with no frame it does
    // nothing.
    mnuExit = m_file->addAction(u"E&xit"_s, this, [this] {
        if (m_shell.frame())
            m_shell.frame()->close();
    });
    mnuExit->setObjectName(u"mnuExit"_s);
    m_settings = new QMenu(u"&Settings"_s, this);
    m_settings->setObjectName(u"mnuSettingHead"_s);
    mnuSettings = m_settings->addAction(u"&Alter the settings"_s, this, &StoryForm::mnuSettings_Click);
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

QList<QMenu *> StoryForm::menus() const
{
    return {m_file, m_settings, m_help};
}

const ProgramSlot &StoryForm::slot() const
{
    return m_shell.common.slot();
}

bool StoryForm::storiesLocked() const
{
    // Bit 0 of the slot's Options locks the story choice: File > Open is disabled and the New Book
    // button stays hidden.
    return slot().Options & 1;
}

bool StoryForm::picframeStretches() const
{
    // Depends on the screen's twips per pixel and the third scale factor. The result decides
    // whether Picframe scales its contents and whether showFirstPagePicture sizes the picture to
    // its page rectangle.
    return picturesStretch(float(m_shell.seams.twipsPerPixelX()), m_shell.common.ScaleFactors()[2]);
}

void StoryForm::layOutFrame(int bandTop)
{
    // Positions are given in twips and converted for the screen. The grey margin is 705 wide and
    // 6660 high, the three buttons are 1665 high at tops 0, 1665 and 4965, and the yellow band
    // starts at the margin's edge at bandTop.
    Picframe->setScaledContents(picframeStretches());
    placeTwips(Picframe, QuestionPicture);
    placeTwips(shpmargin, 0, 0, 705, 6660);
    linmargin->setLine(QPoint(x(705), 0), QPoint(x(705), y(6660)), 1);
    Line1->setLine(QPoint(x(705), y(bandTop)), QPoint(x(9600), y(bandTop)), 1);
    placeTwips(Shape1, 705, bandTop, 9600, 7200);
    placeTwips(cmdStart, 0, 0, 705, 1665);
    placeTwips(cmdNext, 0, 1665, 705, 1665);
    placeTwips(cmdNewBook, 0, 4965, 705, 1665);
    setButtonPictures(cmdNext, cmdStart, cmdNewBook);
}

void StoryForm::raiseMargin()
{
    for (QWidget *w : std::initializer_list<QWidget *>{Line1, linmargin, cmdStart, cmdNext, cmdNewBook})
        w->raise();
}

void StoryForm::Form_Load()
{
    Common &c = m_shell.common;
    BusyPointer busy(m_shell.seams);
    m_shell.seams.seedFromClock();
    const QString d0 = c.DataDir();
    // Each failed attempt asks for the data and stops here if the program has ended. Otherwise it
    // waits, then retries with whatever folder the answer left.
    while (!tryStartUp()) {
        c.askNoData({NoDataRequest::Kind::StartUpGreen, {}});
        if (c.ended())
            return;
        BusyPointer waiting(m_shell.seams);
        repaint();
        // Rounding makes the wait end on a whole second. At clock 12.4, t0 is 12 and the wait ends
        // at 13.0; at 12.6, t0 is 13 and it ends at 14.0.
        const float t0 = float(std::nearbyint(m_shell.seams.clock()));
        c.waitUntil(t0 + 1.0f, 2.0f);
    }
    // Another folder was typed during the recovery: keep it for good?
    if (!sameFolder(c.DataDir(), d0)) {
        const NoDataAnswer keep = c.askNoData({NoDataRequest::Kind::ConfirmFolder, {}});
        if (c.ended())
            return;
        if (keep == NoDataAnswer::Keep) {
            c.GlobalSettings.DataDirSetting = c.DataDir();
            c.SaveGlobalSettings(1);
        }
    }
    c.setStory(c.StoryStem());
    // An empty title after setStory is treated as a fatal start-up error.
    if (c.StoryTitle().isEmpty()) {
        c.FatalError(QString(), Fatal::BadStart);
        return;
    }
    setWindowTitle(c.StoryTitle());
    if (!ReadStoryFile())
        return;
    PageNumber = 1;
    if (!loadDib())
        return;
    LayoutPage();
    ShowPage();
    writeProgressWhenShown();
}

void StoryForm::openSound(SoundChannel &channel, const QString &file)
{
    // Closing first means a channel that was already open is replaced by the new file.
    channel.command(u"Close"_s);
    channel.DeviceType = u"WaveAudio"_s;
    channel.FileName = file;
    channel.command(u"Open"_s);
}

bool StoryForm::tryStartUp()
{
    Common &c = m_shell.common;
    // Every check runs even after one fails, so filebox is filled and a story chosen before the
    // result is returned.
    bool ok = prepareSounds();
    c.setSessionActivity(u"Yes"_s);
    // Both folders must be there; the story files are listed by name.
    filebox.clear();
    if (!dirExists(JoinPath(c.DataDir(), u"\\BMPS"_s)))
        ok = false;
    const QString data = resolveExisting(JoinPath(c.DataDir(), u"\\DATA"_s));
    if (data.isEmpty() || !QFileInfo(data).isDir()) {
        ok = false;
    } else {
        // The list is sorted by name, ignoring case, so the green story picked below is the first
        // such file in that order.
        const QStringList all = QDir(data).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString &name : all)
            if (name.endsWith(u".DAT"_s, Qt::CaseInsensitive))
                filebox << name;
    }
    c.setStory(slot().Story.trimmed());
    mnuFileOpen->setEnabled(!storiesLocked());
    const QString stored = resolveExisting(JoinPath(c.DataDir(), u"DATA\\"_s + c.StoryStem() + u".DAT"_s));
    // The stored story is replaced when its stem is empty or not a plain file name, or when its
    // data file is missing or empty.
    if (c.StoryStem().isEmpty() || !isPlainFileName(c.StoryStem() + u".DAT"_s) || stored.isEmpty()
        || QFileInfo(stored).size() == 0) {
        QString first;
        for (const QString &name : filebox) {
            const int n = storyNumber(name);
            // Only a file whose story number is in GreenStories may become the start-up story;
            // with none, start-up fails.
            if (GreenStories.contains(n)) {
                first = name;
                break;
            }
        }
        if (first.isEmpty())
            return false;
        // The chosen stem is written into this program's slot and saved to TEACHER.VZ.
        c.setStory(first.endsWith(u".DAT"_s, Qt::CaseInsensitive) ? first.chopped(4) : first);
        ProgramSlot mine = slot();
        mine.Story = c.StoryStem();
        c.setSlot(mine);
        c.SaveUserSettings(u"TEACHER.VZ"_s, c.CurrentSettings(), 0);
    }
    return ok;
}

bool StoryForm::ReadStoryFile()
{
    // PageCount changes only after a successful read; on failure the old count stays.
    if (!m_shell.common.ReadStoryFile(Pages))
        return false;
    PageCount = Pages.PageCount;
    return true;
}

bool StoryForm::loadDib()
{
    const QString stem = m_shell.common.StoryStem();
    // FindFile may ask for a missing file, and the program can end meanwhile, so ended() is
    // checked before the path is used.
    const QString path = m_shell.common.FindFile(u"BMPS\\"_s + stem + u"\\"_s + stem + u".DIB"_s, 1);
    if (m_shell.common.ended())
        return false;
    const QImage dib = loadPicture(path, "BMP");
    if (!dib.isNull()) // a picture that does not load is passed over
        DIBholder->setPixmap(QPixmap::fromImage(dib));
    DIBholder->setGeometry(0, 0, 1, 1);
    return true;
}

void StoryForm::openStory(const QString &fileName)
{
    Common &c = m_shell.common;
    BusyPointer busy(m_shell.seams);
    // The stem is everything before the first dot: STORY.DAT becomes STORY, and a name with no dot
    // is used whole.
    const qsizetype dot = fileName.indexOf(u'.');
    c.setStory(dot >= 0 ? fileName.left(dot) : fileName);
    setWindowTitle(c.StoryTitle());
    if (!ReadStoryFile())
        return;
    PageNumber = 1;
    if (!loadDib())
        return;
    // Unlike Form_Load, no new layout is made; the page is only shown again.
    DIBholder->show();
    ShowPage();
    writeProgressWhenShown();
}

void StoryForm::mnuFileOpen_Click()
{
    if (!m_shell.chooseStory)
        return;
    // Nothing happens when no chooser is set or the chooser returns no name.
    if (const std::optional<QString> chosen = m_shell.chooseStory(m_shell, GreenStories))
        openStory(*chosen);
}

void StoryForm::cmdNewBook_Click()
{
    mnuFileOpen_Click();
}

void StoryForm::mnuSettings_Click()
{
    if (m_shell.openSettings)
        m_shell.openSettings(m_shell);
}

void StoryForm::cmdStart_Click()
{
    Picframe->hide();
    hideQuestion();
    PageNumber = 1;
    ShowPage();
    writeProgressWhenShown();
}

void StoryForm::cmdNext_Click()
{
    Picframe->hide();
    hideQuestion();
    PageNumber = int16_t(PageNumber + 1);
    ShowPage();
    writeProgressWhenShown();
}

void StoryForm::questionShown()
{
    m_questionShownAt = m_shell.seams.clock();
}

void StoryForm::questionAnswered(ProgressRecord record)
{
    Common &c = m_shell.common;
    // Nothing is recorded unless TrackingOn is exactly 1.
    if (c.GlobalSettings.TrackingOn != 1)
        return;
    // An answer given across midnight gives a negative span. Shown at 86399.5 and answered at 0.7,
    // taken is -86398.8; adding 86400 gives 1.2, stored as 1 second.
    float taken = m_shell.seams.clock() - m_questionShownAt;
    if (taken < 0)
        taken += 86400.0f; // past midnight
    record.when = m_shell.seams.now();
    record.child = c.UserName();
    record.story = normaliseStem(c.StoryStem());
    record.page = PageNumber;
    record.seconds = int(std::lround(taken));
    c.progress().add(std::move(record));
}

void StoryForm::writeProgressWhenShown()
{
    // Nothing is scheduled while no record is queued. The scheduled work captures only the common
    // module and the seams, not this form.
    if (!m_shell.common.progress().pending())
        return;
    // The form may be gone by then; the program's common module is not.
    m_shell.seams.afterShown(
        *this, [&common = m_shell.common, &seams = m_shell.seams] { common.progress().write(seams.now()); });
}

bool StoryForm::showFirstPagePicture()
{
    Common &c = m_shell.common;
    const StoryPage &first = Pages.page(1);
    const QString name = u"BMPS\\"_s + c.StoryStem() + u"\\"_s + QString::fromLatin1(first.PagePicture) + u".BMP"_s;
    const QString path = c.FindFile(name, 1);
    if (c.ended())
        return false;
    // The story's picture comes back at every title and end page: it is read
    // once and scaled once for its place.
    if (path != m_storyPicturePath || m_storyPicture.isNull()) {
        // The picture is reloaded only when the path changes or the last load failed. The scaled
        // copy is then dropped so it is rebuilt below.
        m_storyPicture = loadPicture(path);
        m_storyPicturePath = path;
        m_storyPictureShown = QPixmap();
    }
    if (m_storyPicture.isNull()) {
        c.FatalError(path.isEmpty() ? JoinPath(c.DataDir(), name) : path, Fatal::File);
        return false;
    }
    // A picture that is not stretched is not moved with the scale either.
    const TwipScale unscaled(1, 1, m_shell.seams.twipsPerPixelX(), m_shell.seams.twipsPerPixelY());
    // Unstretched, the picture keeps its own pixel size at the page's top-left, converted at scale
    // 1. Stretched, it fills the rectangle from pagePictureRect, which is told whether this is
    // page 1.
    QRect place(unscaled.point(first.PageLeft, first.PageTop), m_storyPicture.size());
    if (picframeStretches()) {
        const TwipRect r = pagePictureRect(first.PageLeft, first.PageTop, first.PageWidth, first.PageHeight,
                                           c.ScaleFactors(), PageNumber == 1);
        place = unscaled.rect(r);
    }
    // Rescaling happens only when the place's size changes, so showing the page again reuses the
    // scaled pixmap.
    if (m_storyPictureShown.size() != place.size())
        m_storyPictureShown = QPixmap::fromImage(
            m_storyPicture.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The pixmap already has the place's size, so the label must not scale it again.
    Picframe->setScaledContents(false);
    Picframe->setPixmap(m_storyPictureShown);
    Picframe->setGeometry(place);
    Picframe->show();
    return true;
}

void StoryForm::showTitlePage(const TwipRect &credits)
{
    placeTwips(lblCredits, credits);
    lblCredits->setText(m_shell.common.traits().title);
    lblCredits->show();
    // The title text is the catalogue line less its first three characters: "12 Farm" shows as
    // "Farm", spaced out by AddSpaces.
    placeTwips(lblTitle, 900, 660, 8400, 660);
    // The catalogue line starts with the story's number and a space.
    lblTitle->setText(AddSpaces(m_shell.common.StoryTitle().mid(3)));
    lblTitle->show();
    cmdNext->show();
    cmdNewBook->setVisible(!storiesLocked());
    cmdStart->hide();
    Line1->hide();
    Shape1->hide();
}

void StoryForm::showEndPage()
{
    cmdNewBook->setVisible(!storiesLocked());
    cmdStart->show();
    cmdStart->setFocus();
    lblinstr->setText(u"The  end."_s);
    // Only the vertical position changes; the label keeps its x.
    lblinstr->move(lblinstr->x(), y(900));
    setColours(lblinstr, Palette16::magenta, Palette16::white);
    lblinstr->show();
    Line1->hide();
    Shape1->hide();
}

QImage StoryForm::loadStoryPicture(const QString &name)
{
    Common &c = m_shell.common;
    return loadPicture(c.FindFile(u"BMPS\\"_s + c.StoryStem() + u"\\"_s + name + u".BMP"_s, 1));
}

void StoryForm::pause(float seconds, float guard)
{
    const float t0 = m_shell.seams.clock();
    m_shell.common.waitUntil(t0 + seconds, guard);
}

void StoryForm::relayout()
{
    LayoutPage();
    // Resizing is true only while this ShowPage call runs.
    Resizing = true;
    ShowPage();
    Resizing = false;
}

} // namespace vz
