/*
 * Builds the desk's main window as a two-page stack: the closed page with its prompt and folder
 * button, and the open page with the folder label, read-only note and three tabs. Changes to
 * m_open and m_refusal are followed by showFolderState, which picks the page, enables actions and
 * sets the title. openFolder sets the installation's folder, reads the class files, checks the
 * folder and settings and asks the teacher password. Only after that does it mark the folder open
 * and make progress files. Writes from the menus and pages go through write, which retries while
 * the lock is busy, asks the teacher, and always reloads, emitting filesChanged for the pages.
 */
#include "deskwindow.h"

#include "classpage.h"
#include "csvexport.h"
#include "deskdialogs.h"
#include "deskfolder.h"
#include "files.h"
#include "hardpage.h"
#include "installconfig.h"
#include "logarchive.h"
#include "progresssheet.h"
#include "readingpage.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vz {
namespace {

// A write that finds the folder's lock held waits about twelve seconds each
// time; this many times pass before the teacher is asked.
constexpr int BusyTries = 3;

} // namespace

// The installation starts with an empty folder and the given waiter, so the window opens on the
// closed page. today() calls the stored function on every use, so each call takes the date afresh.
DeskWindow::DeskWindow(LockWaiter &waiter, std::function<QDate()> today, QWidget *parent)
    : QMainWindow(parent), m_today(std::move(today)), m_installation(QString(), waiter)
{
    setObjectName(u"deskWindow"_s);
    setWindowTitle(u"Teacher's Desk"_s);
    // Index 0 of the stack is the closed page and index 1 the open page, in the order they are
    // added below; showFolderState relies on these indices.
    m_stack = new QStackedWidget(this);

    m_closedPage = new QWidget(m_stack);
    auto *closedLayout = new QVBoxLayout(m_closedPage);
    closedLayout->addStretch();
    m_closedText = new QLabel(m_closedPage);
    m_closedText->setObjectName(u"closedText"_s);
    m_closedText->setWordWrap(true);
    m_closedText->setAlignment(Qt::AlignCenter);
    m_closedText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    closedLayout->addWidget(m_closedText);
    auto *choose = new QPushButton(u"&Choose the class folder\u2026"_s, m_closedPage);
    choose->setObjectName(u"chooseFolder"_s);
    choose->setAccessibleName(u"Choose the class folder"_s);
    connect(choose, &QPushButton::clicked, this, &DeskWindow::chooseFolder);
    closedLayout->addWidget(choose, 0, Qt::AlignHCenter);
    closedLayout->addStretch();
    // Added first, so it becomes index 0, the index shown while m_open is false.
    m_stack->addWidget(m_closedPage);

    auto *openPage = new QWidget(m_stack);
    auto *openLayout = new QVBoxLayout(openPage);
    m_folderLabel = new QLabel(openPage);
    m_folderLabel->setObjectName(u"folderLabel"_s);
    m_folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    openLayout->addWidget(m_folderLabel);
    m_readOnlyNote = noteLabel(NoteKind::Caution, u"readOnlyNote"_s, u"Why this account cannot change the class"_s,
                               openPage);
    openLayout->addWidget(m_readOnlyNote);
    m_tabs = new QTabWidget(openPage);
    m_tabs->setObjectName(u"pages"_s);
    m_tabs->setAccessibleName(u"Pages"_s);
    // Each page gets the window by reference and is built before its tab is added; HardPage
    // connects to filesChanged in its own constructor.
    m_classPage = new ClassPage(*this, m_tabs);
    m_readingPage = new ReadingPage(*this, m_tabs);
    m_hardPage = new HardPage(*this, m_tabs);
    m_tabs->addTab(m_classPage, u"The &class"_s);
    m_tabs->addTab(m_readingPage, u"&Reading time"_s);
    m_tabs->addTab(m_hardPage, u"Foun&d hard"_s);
    openLayout->addWidget(m_tabs);
    m_stack->addWidget(openPage);

    setCentralWidget(m_stack);
    // Must run before showFolderState, which enables the folder actions and dereferences
    // m_archiveAction.
    buildMenus();
    // With m_open false and no closed text yet, this shows the closed page with the default
    // prompt.
    showFolderState();
    resize(1100, 760);
}

DeskWindow::~DeskWindow() = default;

void DeskWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(u"&File"_s);
    QAction *open = file->addAction(u"&Open class folder\u2026"_s, this, &DeskWindow::chooseFolder);
    open->setShortcut(QKeySequence::Open);
    file->addSeparator();
    // m_folderActions holds the actions that need an open folder; showFolderState enables them
    // together.
    m_folderActions << file->addAction(u"Save progress sheet as &PDF\u2026"_s, this, &DeskWindow::savePdf);
    m_folderActions.back()->setShortcut(QKeySequence::Save);
    m_folderActions << file->addAction(u"P&rint progress sheet\u2026"_s, this, &DeskWindow::print);
    m_folderActions.back()->setShortcut(QKeySequence::Print);
    m_folderActions << file->addAction(u"&Export sessions as CSV\u2026"_s, this, &DeskWindow::exportCsv);
    m_archiveAction = file->addAction(u"&Archive old sessions\u2026"_s, this, &DeskWindow::archive);
    m_folderActions << m_archiveAction;
    file->addSeparator();
    QAction *quit = file->addAction(u"&Quit"_s, this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);
}

void DeskWindow::showFolderState()
{
    m_stack->setCurrentIndex(m_open ? 1 : 0);
    for (QAction *a : std::as_const(m_folderActions))
        a->setEnabled(m_open);
    // Runs after the loop, so it overrides the enable just given to the archive action: archiving
    // needs an open folder and no refusal.
    m_archiveAction->setEnabled(mayChange());
    // The default prompt is only written when the label is empty, so a refusal or a reason from
    // showClosed stays in place.
    if (!m_open && m_closedText->text().isEmpty())
        m_closedText->setText(u"Open the class folder: the folder that holds the class's settings and "
                              "reading log (GLOBSET.VZ, USERS.VZ, LOG.VZ)."_s);
    // Set even while closed, when the open page holding it is not shown.
    m_folderLabel->setText(u"Class folder: "_s + nativePath(m_installation.folder()));
    // The note carries the refusal and is hidden when there is none, so a class that may be
    // changed shows no note.
    m_readOnlyNote->setText(m_refusal);
    m_readOnlyNote->setVisible(!m_refusal.isEmpty());
    // The class's name in the title, for the window list and the task bar.
    setWindowTitle(m_open ? QFileInfo(m_installation.folder()).fileName() + u" \u2014 Teacher's Desk"_s
                          : u"Teacher's Desk"_s);
}

// Clears the refusal as well, so the note and the archive action follow the closed state.
void DeskWindow::showClosed(const QString &why)
{
    m_open = false;
    m_refusal.clear();
    m_closedText->setText(why);
    showFolderState();
}

// With no stored password anyone gets in. Otherwise it asks until the typed text equals the stored
// password in upper case; for example, a stored "owl" matches only "OWL" as the dialog returns it.
// Cancelling or giving an empty password returns false, and each wrong try shows a warning and
// then a fresh dialog.
bool DeskWindow::passwordGate()
{
    const QString stored = m_files.teacherPassword();
    if (stored.isEmpty())
        return true;
    for (;;) {
        PasswordDialog ask(PasswordDialog::Kind::Ask, this);
        if (ask.exec() != QDialog::Accepted || ask.password().isEmpty())
            return false;
        if (ask.password() == stored.toUpper())
            return true;
        QMessageBox::warning(this, u"Password"_s, u"Wrong password."_s);
    }
}

// previous is kept so that a password not given can put the installation back on the folder it
// had.
bool DeskWindow::openFolder(const QString &folder)
{
    const QString previous = m_installation.folder();
    // The window counts as closed from here until the password is given, so a failure at any step
    // below leaves it closed.
    m_open = false;
    m_refusal.clear();
    m_installation.setFolder(folder);
    // Read before the checks because the settings in m_files.global decide whether the folder can
    // be opened; m_files holds the new folder's files even when it is refused.
    m_files = readClassFiles(m_installation);
    QString refusal;
    // A folder that fails the check is described by its state. A ready folder whose settings could
    // not be read is refused with readProblem's text and an explanation.
    if (const ClassFolderState state = checkClassFolder(folder, false); state != ClassFolderState::Ready)
        refusal = describeClassFolderState(state, folder, {});
    else if (!m_files.global)
        refusal = readProblem(m_files.global, u"class settings file"_s)
                  + u"\n\nWithout it the desk cannot check the teacher password, so nothing in this folder was "
                    "opened. The games cannot start either: 'vzadmin init' makes a new one."_s;
    if (!refusal.isEmpty()) {
        m_closedText->setText(refusal);
        showFolderState();
        return false;
    }
    // Shown on the closed page behind the password dialog while the teacher is asked.
    m_closedText->setText(u"The class folder %1 is for the teacher only."_s.arg(nativePath(folder)));
    showFolderState();
    if (!passwordGate()) {
        m_installation.setFolder(previous);
        m_closedText->setText(
            u"The class folder %1 was not opened: it needs the teacher password."_s.arg(nativePath(folder)));
        showFolderState();
        return false;
    }
    m_open = true;
    // A refusal only limits changes: the folder is still open and shown, and mayChange turns
    // false.
    m_refusal = classChangeRefusal(folder);
    // Stored through the default QSettings of the application under "lastFolder".
    QSettings().setValue(u"lastFolder"_s, folder);
    // Pupils may not make files in an installed class folder: this school
    // year's progress file and the next are made for their games here, when
    // they keep records. A folder busy for a moment is left: the games make
    // them too where they may.
    if (m_files.global->TrackingOn == 1) {
        // Each file is made with a 2000 ms wait for the lock and the default stale time.
        for (const QString &file : progressFilesToMake(today()))
            m_installation.makeProgressFile(file, LockTiming{LockTiming().staleMs, 2000});
        // Read again after making the files, so m_files matches the folder as it now stands.
        m_files = readClassFiles(m_installation);
    }
    showFolderState();
    // Emitted once m_open, m_refusal and m_files are final, so the pages rebuild from the open
    // class.
    Q_EMIT filesChanged();
    return true;
}

void DeskWindow::chooseFolder()
{
    // Starts in the current folder; a cancelled dialog returns an empty string and nothing
    // changes.
    const QString folder = QFileDialog::getExistingDirectory(this, u"The class folder"_s, m_installation.folder());
    if (!folder.isEmpty())
        openFolder(folder);
}

// Rereads every class file from the installation and has the pages rebuild through filesChanged.
void DeskWindow::reload()
{
    m_files = readClassFiles(m_installation);
    Q_EMIT filesChanged();
}

// result starts as Busy so that the first round runs. Each round calls operation up to BusyTries
// times while it returns Busy, with a status message from the second try on. Three waits of about
// twelve seconds make the half minute the question mentions. For example, Busy, Busy, Written ends
// the round with Written. Busy after a whole round asks the teacher, and Yes starts another round
// of three.
UpdateResult DeskWindow::write(const QString &what, const std::function<UpdateResult()> &operation)
{
    UpdateResult result = UpdateResult::Busy;
    for (;;) {
        // The wait cursor is pushed and popped once per round, so it is gone before the question
        // is asked.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        for (int attempt = 0; attempt < BusyTries && result == UpdateResult::Busy; ++attempt) {
            if (attempt > 0)
                statusBar()->showMessage(u"Another computer is writing to the class folder: waiting\u2026"_s);
            result = operation();
        }
        QApplication::restoreOverrideCursor();
        statusBar()->clearMessage();
        if (result != UpdateResult::Busy)
            break;
        if (QMessageBox::question(this, u"The class folder is busy"_s,
                                  u"Another computer kept the class folder busy for over half a minute, so %1 was "
                                  "not saved. Nothing was changed.\n\nTry again?"_s.arg(what))
            != QMessageBox::Yes)
            break;
    }
    // Only Uncertain is warned about here; the caller gets the result and reports Written or
    // Failed itself.
    if (result == UpdateResult::Uncertain)
        QMessageBox::warning(this, u"Teacher's Desk"_s,
                             u"The class folder went away while %1 was being saved. Look at the page to see "
                             "whether it was."_s.arg(what));
    // Reloads whatever the outcome, even when the teacher declines a retry, so the pages show what
    // the folder now holds.
    reload();
    return result;
}

// Asks which children first, then for a file in the home folder. One chosen child gives "Reading
// time - " followed by that name and ".pdf", and more than one gives "Reading time.pdf".
void DeskWindow::savePdf()
{
    SheetDialog whose(u"Save progress sheet"_s, u"&Save\u2026"_s, m_readingPage->children(), this);
    if (whose.exec() != QDialog::Accepted)
        return;
    const QStringList chosen = whose.chosen();
    const QString suggested = QDir(QDir::homePath())
                                  .filePath((chosen.size() == 1 ? u"Reading time - "_s + chosen[0] : u"Reading time"_s)
                                            + u".pdf"_s);
    const QString file = QFileDialog::getSaveFileName(this, u"Save progress sheet"_s, suggested,
                                                      u"PDF files (*.pdf)"_s);
    if (file.isEmpty())
        return;
    QString problem;
    // writeSheetsPdf fills problem when it fails; success is shown in the status bar for 8
    // seconds.
    if (!writeSheetsPdf(file, m_readingPage->sheetRequest(chosen), &problem))
        QMessageBox::warning(this, u"Save progress sheet"_s, problem);
    else
        statusBar()->showMessage(u"Saved %1."_s.arg(nativePath(file)), 8000);
}

// Checked first: with no printer the teacher is told to save a PDF, and no dialog opens.
void DeskWindow::print()
{
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        QMessageBox::information(this, u"Print progress sheet"_s,
                                 u"No printer is set up on this computer. Save the sheet as a PDF instead, and "
                                 "print it from another computer."_s);
        return;
    }
    SheetDialog whose(u"Print progress sheet"_s, u"&Print\u2026"_s, m_readingPage->children(), this);
    if (whose.exec() != QDialog::Accepted)
        return;
    // A4 at high resolution is only the starting setup; the print dialog may change both before
    // painting.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString problem;
    if (!paintSheets(printer, m_readingPage->sheetRequest(whose.chosen()), &problem))
        QMessageBox::warning(this, u"Print progress sheet"_s, problem);
}

// Exports the class log's sessions within the period chosen on the reading page.
void DeskWindow::exportCsv()
{
    const QString file = QFileDialog::getSaveFileName(
        this, u"Export sessions"_s, QDir(QDir::homePath()).filePath(u"Reading time.csv"_s), u"CSV files (*.csv)"_s);
    if (file.isEmpty())
        return;
    // With a byte order mark: spreadsheets then read the names' accents right.
    const QByteArray csv = "\xEF\xBB\xBF" + sessionsCsv(m_files.classLog(), m_readingPage->period());
    // A false return is reported as the file not being written; the status bar shows success for 8
    // seconds.
    if (!replaceFileAtomically(file, csv))
        QMessageBox::warning(this, u"Export sessions"_s, u"%1 could not be written."_s.arg(nativePath(file)));
    else
        statusBar()->showMessage(u"Saved %1."_s.arg(nativePath(file)), 8000);
}

// Needs a readable log. The counting below parses the log text read at the last load, not the file
// as it is on disk.
void DeskWindow::archive()
{
    if (!m_files.log) {
        QMessageBox::warning(this, u"Archive old sessions"_s,
                             readProblem(m_files.log, u"reading log"_s) + u"\n\nNothing can be archived from it."_s);
        return;
    }
    // Copied into the lambda by value, so the dialog can call count for any date it offers; each
    // call parses the text again.
    const QByteArray text = *m_files.log;
    // Counts only log entries whose session started before the given day; other pieces of the log
    // are not counted.
    const auto count = [text](const QDate &before) {
        int n = 0;
        for (const LogPiece &piece : parseLogText(text))
            n += piece.kind == LogPiece::Kind::Entry && piece.session.start.date() < before ? 1 : 0;
        return n;
    };
    // The first day of the month a month ago: a month of sessions stays.
    const QDate monthAgo = today().addMonths(-1);
    // A day in the middle of a month gives the first day of the month before as the default, so
    // between one and two months of sessions stay in the log.
    ArchiveDialog ask(QDate(monthAgo.year(), monthAgo.month(), 1), m_readingPage->logState(), count, this);
    if (ask.exec() != QDialog::Accepted)
        return;
    ArchiveOutcome outcome;
    // write may call this several times; outcome is captured by reference and holds the last
    // attempt.
    write(u"the archive"_s, [&] {
        outcome = archiveLog(m_installation, ask.before());
        return outcome.result;
    });
    // Busy, after the teacher declines a retry, and Uncertain, already warned about in write, get
    // no message here.
    if (outcome.result == UpdateResult::Written) {
        QMessageBox::information(this, u"Archive old sessions"_s,
                                 u"%1 moved to %2, beside the log. The reports still show them."_s.arg(
                                     outcome.moved == 1 ? u"One session"_s : u"%1 sessions"_s.arg(outcome.moved),
                                     nativePath(m_installation.path(outcome.archiveName))));
    } else if (outcome.result == UpdateResult::Failed) {
        // When the log was unreadable the message comes from a fresh readLog of the folder, not
        // from the copy archived from.
        QMessageBox::warning(this, u"Archive old sessions"_s,
                             outcome.logUnreadable
                                 ? readProblem(m_installation.readLog(), u"reading log"_s)
                                 : u"The archive %1 could not be written, so the log was left as it was."_s.arg(
                                     nativePath(m_installation.path(outcome.archiveName))));
    }
}

} // namespace vz
