/*
 * Shows the story chooser. It lists the data folder's .DAT files by title, keeping only stories in
 * the requested range, and places the window beside the frame while keeping it on screen. The
 * tick, a double-click or ENTER records the chosen file name; the cross clears it.
 * chooseStoryWindow wraps the dialog and passes the request and the chosen title through Common's
 * MessageChannel.
 */
#include "frmgetfile.h"

#include "catalogue.h"
#include "controls.h"
#include "dialoglayout.h"
#include "files.h"
#include "paths.h"
#include "shell.h"

#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace vz {
namespace {

// The names in a folder that match a pattern, without regard to case, in
// name order; a folder that cannot be listed lists nothing.
QStringList listFiles(const QString &folder, const QString &pattern)
{
    const QString real = resolveExisting(folder);
    // An empty result from resolveExisting means the folder cannot be listed.
    if (real.isEmpty())
        return {};
    QDir dir(real);
    dir.setNameFilters({pattern});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    return dir.entryList();
}

} // namespace

frmGetfile::frmGetfile(Shell &shell, StoryRange range, QWidget *parent) : QDialog(parent), range(range), m_shell(shell)
{
    setObjectName(u"frmGetfile"_s);
    setColours(this, Qt::black, Qt::white);
    list = new QListWidget(this);
    list->setObjectName(u"list"_s);
    cmdYes = pictureButton(this, u"cmdYes"_s, u"OK"_s);
    cmdNo = pictureButton(this, u"cmdNo"_s, u"Cancel"_s);
    connect(cmdYes, &QToolButton::clicked, this, &frmGetfile::accept);
    connect(cmdNo, &QToolButton::clicked, this, &frmGetfile::reject);
    connect(list, &QListWidget::itemDoubleClicked, this, &frmGetfile::accept);
    // ENTER in the list, but not a list's "activation", which is one click on
    // desktops set to open things with one click.
    list->installEventFilter(this);
    // Called last, so that the list and both buttons exist before it lays them out and fills them.
    Form_Load();
}

void frmGetfile::Form_Load()
{
    Common &c = m_shell.common;
    ShellSeams &s = m_shell.seams;
    const DialogLayout layout(s, 4770, 3420);
    // Beside the frame's corner, kept on the screen.
    const FrameWindow *frame = m_shell.frame();
    // Converts the frame's pixel position to twips and adds an offset. For example, a frame at x =
    // 100 pixels at 15 twips per pixel gives 1500 + 1035 = 2535.
    int left = (frame ? int(frame->x() * s.twipsPerPixelX()) : 0) + 1035;
    int top = (frame ? int(frame->y() * s.twipsPerPixelY()) : 0) + 1140;
    left = std::max(0, left);
    top = std::max(0, top);
    // The clamp uses unscaled design sizes, 4770 wide and 3810 high, measured against the screen's
    // twips.
    if (left + 4770 > layout.screenTwipsW())
        left = layout.screenTwipsW() - 4770;
    if (top + 3810 > layout.screenTwipsH())
        top = layout.screenTwipsH() - 3810;
    // A screen smaller than the window still shows its top-left corner.
    left = std::max(0, left);
    top = std::max(0, top);
    move(layout.toPixelsX(left), layout.toPixelsY(top));
    setFixedSize(layout.size());
    list->setGeometry(layout.place(120, 75, 3540, 2850));
    QFont font(u"Arial"_s);
    font.setPointSizeF(layout.points(12));
    font.setBold(true);
    list->setFont(font);
    cmdYes->setGeometry(layout.place(3780, 360, 855, 855));
    cmdNo->setGeometry(layout.place(3780, 1800, 855, 855));
    makePictureButton(cmdYes, tickIcon());
    makePictureButton(cmdNo, crossIcon());

    setWindowTitle(u"Choose a story"_s);
    const QStringList files = listFiles(JoinPath(c.DataDir(), u"DATA"_s), u"*.DAT"_s);
    int select = -1;
    for (const QString &f : files) {
        // A file whose title is empty, or whose story number is outside the range, is left off the
        // list.
        QString title = lookupStory(f).title;
        if (!range.contains(storyNumber(f)))
            title.clear();
        if (title.isEmpty())
            continue;
        list->addItem(title);
        // StoryFiles grows in step with the list, so row i of the list is always the file
        // StoryFiles[i], which accept relies on.
        StoryFiles << f;
        // A later match replaces an earlier one, so the last file starting with the current story
        // stem is selected. With no stem, nothing is selected.
        if (!c.StoryStem().isEmpty() && f.left(c.StoryStem().size()).compare(c.StoryStem(), Qt::CaseInsensitive) == 0)
            select = list->count() - 1;
    }
    if (select >= 0)
        list->setCurrentRow(select);
    else
        list->setCurrentRow(-1);
    list->setFocus();
}

bool frmGetfile::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmGetfile::accept()
{
    // A row counts only when it is both current and selected. Otherwise m_chosen keeps its earlier
    // value, which starts empty.
    const int row = list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
    if (row >= 0)
        m_chosen = StoryFiles[row];
    QDialog::accept();
}

void frmGetfile::reject()
{
    m_chosen.reset();
    QDialog::reject();
}

std::optional<QString> chooseStoryWindow(Shell &shell, StoryRange range)
{
    Common &c = shell.common;
    // The request and the answer as the family's windows pass them.
    c.MessageChannel = messageChannelText(range);
    std::optional<QString> chosen;
    {
        // The block destroys the window before the frame is repainted. A chosen file implies that
        // accept found a current item, so currentItem() is not null.
        frmGetfile window(shell, range, shell.frame());
        shell.seams.execModal(window);
        chosen = window.chosen();
        c.MessageChannel = chosen ? window.list->currentItem()->text() : QString();
    }
    if (FrameWindow *frame = shell.frame())
        frame->repaint();
    return chosen;
}

} // namespace vz
