/*
 * Builds the desk's class page: the children list, the signing-in mode, the teacher password, the
 * reading-log switch and the data folder. Every change runs inside DeskWindow::write, through a
 * lambda that calls a classlist function and keeps its ClassChange. report then shows the outcome
 * from that ClassChange. refresh rebuilds every widget from DeskWindow::files() on each
 * filesChanged. m_refreshing is set while refresh runs, so that checking a radio button or the box
 * there is not written back to the settings.
 */
#include "classpage.h"

#include "ansi.h"
#include "builtin.h"
#include "classlist.h"
#include "datacheck.h"
#include "deskdialogs.h"
#include "deskwindow.h"
#include "files.h"
#include "readingtime.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vz {
namespace {

// Sets both the object name and the accessible name; callers pass the accessible name without the
// '&' mnemonic.
QPushButton *button(const QString &text, const QString &name, const QString &accessible, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAccessibleName(accessible);
    return b;
}

// A grey label that wraps, for explanations under a heading.
QLabel *note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(u"color: #5b6770;"_s);
    return label;
}

} // namespace

ClassPage::ClassPage(DeskWindow &desk, QWidget *parent) : QWidget(parent), m_desk(desk)
{
    setObjectName(u"classPage"_s);
    auto *page = new QVBoxLayout(this);
    // Kept hidden by refresh unless the class list or settings could not be read.
    m_problems = noteLabel(NoteKind::Problem, u"classProblems"_s, u"Problems with the class folder"_s, this);
    page->addWidget(m_problems);

    auto *columns = new QHBoxLayout;
    page->addLayout(columns, 1);

    auto *childrenBox = new QGroupBox(u"Children"_s, this);
    auto *childrenLayout = new QVBoxLayout(childrenBox);
    childrenLayout->addWidget(note(u"The names as the sign-in window shows them."_s, childrenBox));
    m_children = new QListWidget(childrenBox);
    m_children->setObjectName(u"children"_s);
    m_children->setAccessibleName(u"Children in the class"_s);
    childrenLayout->addWidget(m_children, 1);
    auto *childButtons = new QHBoxLayout;
    m_add = button(u"&Add a child\u2026"_s, u"addChild"_s, u"Add a child"_s, childrenBox);
    m_rename = button(u"Re&name\u2026"_s, u"renameChild"_s, u"Rename the chosen child"_s, childrenBox);
    m_remove = button(u"Re&move\u2026"_s, u"removeChild"_s, u"Remove the chosen child"_s, childrenBox);
    for (QPushButton *b : {m_add, m_rename, m_remove})
        childButtons->addWidget(b);
    childrenLayout->addLayout(childButtons);
    columns->addWidget(childrenBox, 2);

    auto *right = new QVBoxLayout;
    columns->addLayout(right, 3);

    auto *modeBox = new QGroupBox(u"Signing in"_s, this);
    auto *modeLayout = new QVBoxLayout(modeBox);
    // Each mode number is its button's id, so idClicked gives the mode directly and refresh finds
    // the button to check by mode.
    m_modes = new QButtonGroup(this);
    // There is no button for mode 2; refresh checks the mode 0 button for it.
    const std::pair<int, QString> modes[] = {{0, u"Nobody &signs in. Everybody uses the teacher's settings."_s},
                                             {1, u"Children sign &in and share the teacher's settings."_s},
                                             {3, u"Children sign in and each has settings of their &own."_s}};
    for (const auto &[mode, text] : modes) {
        auto *radio = new QRadioButton(text, modeBox);
        radio->setObjectName(u"mode%1"_s.arg(mode));
        // The accessible name is the visible text without its '&' mnemonic marker.
        radio->setAccessibleName(QString(text).remove(u'&'));
        m_modes->addButton(radio, mode);
        modeLayout->addWidget(radio);
    }
    modeLayout->addWidget(
        note(u"With settings of their own, each child's story and choices are kept for them, starting as a copy of "
             "the teacher's."_s,
             modeBox));
    right->addWidget(modeBox);

    auto *passwordBox = new QGroupBox(u"Teacher password"_s, this);
    auto *passwordLayout = new QVBoxLayout(passwordBox);
    m_passwordState = new QLabel(passwordBox);
    m_passwordState->setObjectName(u"passwordState"_s);
    m_passwordState->setWordWrap(true);
    passwordLayout->addWidget(m_passwordState);
    auto *passwordButtons = new QHBoxLayout;
    m_setPassword = button(u"Set &password\u2026"_s, u"setPassword"_s, u"Set the teacher password"_s, passwordBox);
    m_clearPassword = button(u"C&lear password"_s, u"clearPassword"_s, u"Clear the teacher password"_s, passwordBox);
    passwordButtons->addWidget(m_setPassword);
    passwordButtons->addWidget(m_clearPassword);
    passwordButtons->addStretch();
    passwordLayout->addLayout(passwordButtons);
    right->addWidget(passwordBox);

    auto *trackingBox = new QGroupBox(u"Reading log"_s, this);
    auto *trackingLayout = new QVBoxLayout(trackingBox);
    m_tracking = new QCheckBox(u"&Keep a log of each child's reading time"_s, trackingBox);
    m_tracking->setObjectName(u"tracking"_s);
    m_tracking->setAccessibleName(u"Keep a log of each child's reading time"_s);
    trackingLayout->addWidget(m_tracking);
    right->addWidget(trackingBox);

    auto *dataBox = new QGroupBox(u"Data folder"_s, this);
    auto *dataLayout = new QVBoxLayout(dataBox);
    m_dataNote = note(QString(), dataBox);
    dataLayout->addWidget(m_dataNote);
    auto *dataRow = new QHBoxLayout;
    m_dataFolder = new QLineEdit(dataBox);
    m_dataFolder->setObjectName(u"dataFolder"_s);
    m_dataFolder->setAccessibleName(u"Data folder"_s);
    // Read-only: the folder changes only through the Change button and its dialog.
    m_dataFolder->setReadOnly(true);
    m_chooseData = button(u"Chan&ge\u2026"_s, u"chooseDataFolder"_s, u"Change the data folder"_s, dataBox);
    m_check = button(u"C&heck"_s, u"checkData"_s, u"Check the data folder"_s, dataBox);
    dataRow->addWidget(m_dataFolder, 1);
    dataRow->addWidget(m_chooseData);
    dataRow->addWidget(m_check);
    dataLayout->addLayout(dataRow);
    m_findings = new QPlainTextEdit(dataBox);
    m_findings->setObjectName(u"findings"_s);
    m_findings->setAccessibleName(u"What the check found"_s);
    m_findings->setReadOnly(true);
    m_findings->setPlaceholderText(u"Check looks for every story, picture and sound the games need."_s);
    m_findings->setMaximumHeight(110);
    dataLayout->addWidget(m_findings);
    right->addWidget(dataBox);
    right->addStretch();

    connect(m_add, &QPushButton::clicked, this, &ClassPage::addChild);
    connect(m_rename, &QPushButton::clicked, this, &ClassPage::renameChild);
    connect(m_remove, &QPushButton::clicked, this, &ClassPage::removeChild);
    // Activating an item, by double-click or Enter, opens the rename dialog.
    connect(m_children, &QListWidget::itemActivated, this, &ClassPage::renameChild);
    // Redraws so that Rename and Remove follow whether a child is chosen. refresh blocks the
    // list's signals while it refills it, so this does not loop.
    connect(m_children, &QListWidget::currentRowChanged, this, [this] { refresh(); });
    connect(m_setPassword, &QPushButton::clicked, this, &ClassPage::setPassword);
    connect(m_clearPassword, &QPushButton::clicked, this, &ClassPage::clearPassword);
    connect(m_chooseData, &QPushButton::clicked, this, &ClassPage::chooseDataFolder);
    connect(m_check, &QPushButton::clicked, this, &ClassPage::checkDataFolder);
    connect(m_modes, &QButtonGroup::idClicked, this, [this](int mode) {
        // Ignored while refresh runs, when the settings cannot be read, or when the mode is
        // already the stored one. With stored mode 2, clicking the mode 0 button still writes 0.
        if (m_refreshing || !m_desk.files().global || m_desk.files().global->UserMode == mode)
            return;
        ClassChange change;
        // change is filled inside the lambda, so report gets the whole ClassChange, problem and
        // made files included, and not only the result write sees.
        m_desk.write(u"the user mode"_s, [&] { return (change = setUserMode(m_desk.installation(), mode)).result; });
        report(u"Signing in"_s, change,
               change.madeFiles.isEmpty()
                   ? QString()
                   : u"Each child now has a settings file of their own, made from the teacher's: %1."_s.arg(
                       change.madeFiles.join(u", "_s)));
    });
    // toggled also fires when refresh sets the check state, hence the m_refreshing guard.
    connect(m_tracking, &QCheckBox::toggled, this, [this](bool on) {
        if (m_refreshing)
            return;
        ClassChange change;
        m_desk.write(u"the tracking switch"_s,
                     [&] { return (change = setTracking(m_desk.installation(), on)).result; });
        report(u"Reading log"_s, change, QString());
    });
    // The whole page is redrawn from the desk's files on every filesChanged.
    connect(&desk, &DeskWindow::filesChanged, this, &ClassPage::refresh);
}

void ClassPage::refresh()
{
    // Set for the whole rebuild; the mode and tracking handlers return early while it is true.
    m_refreshing = true;
    const ClassFiles &files = m_desk.files();
    QStringList problems;
    // The wording warns that the list cannot change, matching the disabled buttons below.
    if (!files.users)
        problems << readProblem(files.users, u"class list"_s)
                        + u" The desk will not change the class until it can be read."_s;
    if (!files.global)
        problems << readProblem(files.global, u"class settings file"_s);
    m_problems->setText(problems.join(u"\n"_s));
    m_problems->setVisible(!problems.isEmpty());

    // The chosen child is remembered by name across the refill. If it is gone, the first child is
    // chosen instead, or none when the list is empty.
    const QString current = m_children->currentItem() ? m_children->currentItem()->text() : QString();
    // Keeps currentRowChanged, which would call refresh again, quiet while the list is cleared and
    // refilled.
    const QSignalBlocker block(m_children);
    m_children->clear();
    if (files.users)
        m_children->addItems(*files.users);
    const QList<QListWidgetItem *> again = m_children->findItems(current, Qt::MatchExactly);
    m_children->setCurrentItem(again.isEmpty() ? m_children->item(0) : again.first());
    // An account that may not change the class sees it and is offered no
    // change (the window says why).
    const bool may = m_desk.mayChange();
    // A change needs both the right to change the class and a class list that could be read.
    m_add->setEnabled(may && files.users);
    m_rename->setEnabled(may && files.users && m_children->currentItem());
    m_remove->setEnabled(may && files.users && m_children->currentItem());

    const bool global = files.global.value.has_value();
    for (QAbstractButton *b : m_modes->buttons())
        b->setEnabled(may && global);
    if (global) {
        // Mode 2 shows as mode 0. A mode with no button leaves whichever radio button was checked
        // before.
        const int mode = files.global->UserMode == 2 ? 0 : files.global->UserMode;
        if (QAbstractButton *b = m_modes->button(mode))
            b->setChecked(true);
        m_tracking->setChecked(files.global->TrackingOn == 1);
        m_dataFolder->setText(trimSpaces(files.global->DataDirSetting));
    }
    // Comes from the stored, unscrambled password, so unreadable settings count as no password.
    const bool hasPassword = !files.teacherPassword().isEmpty();
    m_passwordState->setText(hasPassword ? u"A password is set: the games' settings and this desk ask for it."_s
                                         : u"There is no password: any child can change the games' settings."_s);
    m_setPassword->setText(hasPassword ? u"Change &password\u2026"_s : u"Set &password\u2026"_s);
    m_setPassword->setAccessibleName(hasPassword ? u"Change the teacher password"_s : u"Set the teacher password"_s);
    // The password, tracking and data folder all live in the settings file, so each needs it
    // readable as well as the right to change.
    for (QWidget *w : std::initializer_list<QWidget *>{m_setPassword, m_tracking, m_chooseData})
        w->setEnabled(may && global);
    m_clearPassword->setEnabled(may && global && hasPassword);
    // An installed class names no data folder: the games take the one the
    // configuration names, without asking, and the desk shows it as theirs.
    m_configuredData = configuredDataFolder(m_desk.installation().folder());
    const QString about = u"The folder with the stories, pictures and sounds (DATA, BMPS and WAVS)."_s;
    // With no configured folder the placeholder says the games will ask; otherwise it shows the
    // configured folder in grey.
    if (m_configuredData.folder.isEmpty()) {
        m_dataNote->setText(about);
        m_dataFolder->setPlaceholderText(u"Not chosen yet: the games ask for it when they first start."_s);
    } else {
        m_dataNote->setText(about
                            + u" Unless one is chosen here, the games use the one %1 names."_s.arg(
                                nativePath(m_configuredData.configFile)));
        m_dataFolder->setPlaceholderText(nativePath(m_configuredData.folder));
    }
    m_refreshing = false;
}

void ClassPage::report(const QString &title, const ClassChange &change, const QString &done)
{
    // A refusal is shown first, then a failed write. Success shows a message only when done text
    // is given. A problem that came after the list was written still gets only the warning.
    if (!change.problem.isEmpty())
        QMessageBox::warning(this, title, change.problem);
    else if (change.result == UpdateResult::Failed)
        QMessageBox::warning(this, title,
                             u"The class folder could not be written. Nothing was changed. Teachers need the right "
                             "to change and create files in %1."_s.arg(nativePath(m_desk.installation().folder())));
    else if (change.result == UpdateResult::Written && !done.isEmpty())
        QMessageBox::information(this, title, done);
}

void ClassPage::addChild()
{
    // Nothing can be added while the class list cannot be read.
    if (!m_desk.files().users)
        return;
    // The dialog checks names against this copy. addChild checks again against the list as it is
    // when written.
    const QStringList names = *m_desk.files().users;
    NameDialog ask(
        u"Add a child"_s, u"The child's &name, as the sign-in window will show it:"_s, QString(),
        [&](const QString &name) { return childNameProblem(name, names); }, this);
    if (ask.exec() != QDialog::Accepted)
        return;
    ClassChange change;
    m_desk.write(u"the class list"_s,
                 [&] { return (change = vz::addChild(m_desk.installation(), ask.name())).result; });
    report(u"Add a child"_s, change, QString());
    // Selects the new child if the list now shows it; after a refusal nothing is found and the
    // selection stays.
    const QList<QListWidgetItem *> added = m_children->findItems(ask.name(), Qt::MatchExactly);
    if (!added.isEmpty())
        m_children->setCurrentItem(added.first());
}

void ClassPage::renameChild()
{
    if (!m_desk.files().users || !m_children->currentItem())
        return;
    const QString from = m_children->currentItem()->text();
    // Without the current name, so the unchanged name is not called a duplicate. removeAll matches
    // exact case, and the checks it feeds ignore case.
    QStringList others = *m_desk.files().users;
    others.removeAll(from);
    NameDialog ask(
        u"Rename %1"_s.arg(from),
        u"The &new name. Sessions already in the log stay under '%1' in the reports."_s.arg(from), from,
        [&](const QString &name) { return childNameProblem(name, others); }, this);
    // No write when the name is unchanged; a change of case alone does go through.
    if (ask.exec() != QDialog::Accepted || ask.name() == from)
        return;
    ClassChange change;
    m_desk.write(u"the class list"_s,
                 [&] { return (change = vz::renameChild(m_desk.installation(), from, ask.name())).result; });
    report(u"Rename a child"_s, change, QString());
}

void ClassPage::removeChild()
{
    if (!m_desk.files().users || !m_children->currentItem())
        return;
    const QString name = m_children->currentItem()->text();
    // Counts sessions logged under exactly this name, across the log and its archives, only for
    // the wording of the question.
    int sessions = 0;
    const ClassLog log = m_desk.files().classLog();
    for (const LoggedSession &s : log.sessions)
        sessions += s.child == name ? 1 : 0;
    QString text = u"Take %1 off the class list? %1 will no longer be offered at sign-in."_s.arg(name);
    if (sessions > 0)
        text += u"\n\n%1's %2 stay in the reading log and its archives, and in the reports."_s.arg(
            name, sessions == 1 ? u"session"_s : u"%1 sessions"_s.arg(sessions));
    // The settings file is mentioned only when it exists; removing a child never deletes it.
    if (fileExists(m_desk.installation().path(childSettingsFile(name))))
        text += u"\n\nThe settings file %1 is kept."_s.arg(childSettingsFile(name));
    QMessageBox ask(QMessageBox::Question, u"Remove a child"_s, text, QMessageBox::NoButton, this);
    ask.setObjectName(u"confirmRemove"_s);
    QPushButton *remove = ask.addButton(u"&Remove %1"_s.arg(name), QMessageBox::AcceptRole);
    ask.addButton(QMessageBox::Cancel);
    // Cancel is the default, so Enter alone does not remove the child.
    ask.setDefaultButton(QMessageBox::Cancel);
    ask.exec();
    // Any way of closing the box other than the Remove button, Escape included, leaves the list as
    // it was.
    if (ask.clickedButton() != remove)
        return;
    ClassChange change;
    m_desk.write(u"the class list"_s, [&] { return (change = vz::removeChild(m_desk.installation(), name)).result; });
    report(u"Remove a child"_s, change, QString());
}

void ClassPage::setPassword()
{
    // setTeacherPassword checks the typed password again, and a refusal comes back in
    // change.problem.
    PasswordDialog ask(PasswordDialog::Kind::Set, this);
    if (ask.exec() != QDialog::Accepted)
        return;
    ClassChange change;
    m_desk.write(u"the password"_s,
                 [&] { return (change = setTeacherPassword(m_desk.installation(), ask.password())).result; });
    report(u"Teacher password"_s, change, QString());
}

void ClassPage::clearPassword()
{
    // Anything but Yes leaves the password in place.
    if (QMessageBox::question(this, u"Teacher password"_s,
                              u"Clear the teacher password? Then any child can change the games' settings."_s)
        != QMessageBox::Yes)
        return;
    ClassChange change;
    // An empty password passes passwordProblem and clears the stored one.
    m_desk.write(u"the password"_s, [&] { return (change = setTeacherPassword(m_desk.installation(), {})).result; });
    report(u"Teacher password"_s, change, QString());
}

void ClassPage::chooseDataFolder()
{
    // The dialog opens at the chosen folder, or at the configured one when none is chosen.
    const QString folder = QFileDialog::getExistingDirectory(
        this, u"The data folder"_s, m_dataFolder->text().isEmpty() ? m_configuredData.folder : m_dataFolder->text());
    // A cancelled dialog gives an empty name, and nothing is written.
    if (folder.isEmpty())
        return;
    ClassChange change;
    m_desk.write(u"the data folder"_s, [&] { return (change = setDataFolder(m_desk.installation(), folder)).result; });
    report(u"Data folder"_s, change, QString());
}

void ClassPage::checkDataFolder()
{
    // Checks the folder the games would use: the chosen one, or else the configured one.
    const QString dir = m_dataFolder->text().isEmpty() ? m_configuredData.folder : m_dataFolder->text();
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
        m_findings->setPlainText(dir.isEmpty() ? u"No data folder is chosen yet."_s
                                               : u"%1 is not a folder on this computer."_s.arg(nativePath(dir)));
        return;
    }
    // The check runs here in the click handler, so the wait cursor is the only sign of progress
    // until it returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const DataCheckResult result = vz::checkDataFolder(dir, builtInWordStartTable(), builtInSentenceTable());
    QApplication::restoreOverrideCursor();
    QStringList lines;
    int missing = 0;
    // Each problem is either Missing or counted as one that cannot be read.
    for (const DataProblem &p : result.problems) {
        const bool isMissing = p.kind == DataProblem::Kind::Missing;
        missing += isMissing ? 1 : 0;
        lines << (isMissing ? u"Missing: "_s : u"Cannot be read: "_s) + p.path + u"  ("_s + p.purpose
                     + (p.reason.isEmpty() ? QString() : u": "_s + p.reason) + u")"_s;
    }
    // The summary goes above the list. The unreadable count is all problems minus the missing
    // ones: 5 problems with 3 missing gives 2.
    if (result.problems.empty())
        lines.prepend(u"All %1 files the games need are there and can be read."_s.arg(result.filesChecked));
    else
        lines.prepend(u"Checked %1 files: %2 missing, %3 cannot be read. The games need every file below."_s.arg(
            QString::number(result.filesChecked), QString::number(missing),
            QString::number(result.problems.size() - size_t(missing))));
    m_findings->setPlainText(lines.join(u'\n'));
}

} // namespace vz
