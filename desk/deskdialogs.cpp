/*
 * Builds the desk's small dialogs and the boxed notes shown over its pages. Shared helpers make a
 * hidden red message label, an OK/Cancel box wired to accept and reject, and password fields that
 * force capitals. NameDialog and PasswordDialog override accept so that OK closes the dialog only
 * after their checks pass, and otherwise show the problem. SheetDialog maps its combo index to a
 * list of children. ArchiveDialog recounts sessions on each date change and enables Archive only
 * when some would move.
 */
#include "deskdialogs.h"

#include "classlist.h"
#include "readingtime.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vz {
namespace {

// The label starts hidden, so a dialog gives no room to a message until showMessage supplies text.
QLabel *messageLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(u"message"_s);
    label->setWordWrap(true);
    label->setStyleSheet(u"color: #a12a1f;"_s);
    label->setAccessibleName(u"Problem"_s);
    label->hide();
    return label;
}

void showMessage(QLabel *label, const QString &text)
{
    label->setText(text);
    // An empty text hides the label again, so passing an empty problem clears an earlier one.
    label->setVisible(!text.isEmpty());
}

QDialogButtonBox *buttons(QDialog *dialog, const QString &okText)
{
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->button(QDialogButtonBox::Ok)->setText(okText);
    // The accessible name drops the ampersand mnemonic marker, so "&Open" is read as "Open".
    box->button(QDialogButtonBox::Ok)->setAccessibleName(QString(okText).remove(u'&'));
    box->button(QDialogButtonBox::Cancel)->setAccessibleName(u"Cancel"_s);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

QLineEdit *passwordField(QWidget *parent, const QString &name, const QString &accessible)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(accessible);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(8);
    // Letters become capitals as they are typed; nothing else is taken.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const int cursor = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(cursor);
    });
    // The pattern admits lower case because the validator judges each keystroke before the handler
    // above capitalises it. Anything but letters and digits, or a ninth character, is refused.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[A-Za-z0-9]{0,8}"_s), edit));
    return edit;
}

} // namespace

QLabel *noteLabel(NoteKind kind, const QString &objectName, const QString &accessibleName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setAccessibleName(accessibleName);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Only the stylesheet tells the two kinds apart: Problem gets the red box, and any other kind
    // gets the amber one.
    label->setStyleSheet(
        kind == NoteKind::Problem
            ? u"background: #fdf0ee; color: #7a1f16; border: 1px solid #e6b8b2; border-radius: 4px; padding: 8px;"_s
            : u"background: #fff8e1; color: #5d4200; border: 1px solid #f0d48a; border-radius: 4px; padding: 8px;"_s);
    return label;
}

NameDialog::NameDialog(const QString &title, const QString &prompt, const QString &name,
                       std::function<QString(const QString &)> problem, QWidget *parent)
    : QDialog(parent), m_problem(std::move(problem))
{
    setObjectName(u"nameDialog"_s);
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(prompt, this);
    label->setWordWrap(true);
    m_edit = new QLineEdit(name, this);
    m_edit->setObjectName(u"name"_s);
    m_edit->setAccessibleName(u"Name"_s);
    // Typing stops at UserRecordLength characters, so the problem check never sees a longer name.
    m_edit->setMaxLength(UserRecordLength);
    label->setBuddy(m_edit);
    m_message = messageLabel(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addWidget(m_message);
    layout->addWidget(buttons(this, u"OK"_s));
    setMinimumWidth(380);
}

QString NameDialog::name() const
{
    return m_edit->text();
}

void NameDialog::accept()
{
    // m_problem returns an empty string when the name is acceptable. Any other text is shown, and
    // the dialog stays open with focus back in the field.
    const QString problem = m_problem(name());
    showMessage(m_message, problem);
    if (problem.isEmpty())
        QDialog::accept();
    else
        m_edit->setFocus();
}

PasswordDialog::PasswordDialog(Kind kind, QWidget *parent) : QDialog(parent), m_kind(kind)
{
    setObjectName(kind == Kind::Ask ? u"askPassword"_s : u"setPassword"_s);
    setWindowTitle(kind == Kind::Ask ? u"Teacher password"_s : u"Set the teacher password"_s);
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(kind == Kind::Ask ? u"This is for teacher use only. Please type the teacher password."_s
                                               : u"Children cannot change the games' settings without this password. "
                                                 "Use capital letters and digits, 8 at most."_s,
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *form = new QFormLayout;
    m_first = passwordField(this, u"password"_s, u"Password"_s);
    form->addRow(u"&Password:"_s, m_first);
    // Only Set creates the second field. In Ask mode m_second stays null, and accept never touches
    // it.
    if (kind == Kind::Set) {
        m_second = passwordField(this, u"repeat"_s, u"Password again"_s);
        form->addRow(u"&Again:"_s, m_second);
    }
    layout->addLayout(form);
    m_message = messageLabel(this);
    layout->addWidget(m_message);
    layout->addWidget(buttons(this, kind == Kind::Ask ? u"&Open"_s : u"&Set password"_s));
    setMinimumWidth(380);
}

QString PasswordDialog::password() const
{
    // Upper-casing here as well gives capitals whatever the field holds.
    return m_first->text().trimmed().toUpper();
}

void PasswordDialog::accept()
{
    // Ask mode checks nothing here, so an empty or wrong password is left to the caller to judge.
    if (m_kind == Kind::Set) {
        if (password().isEmpty()) {
            showMessage(m_message, u"Type a password, or use Clear password to have none."_s);
            return;
        }
        // On a mismatch only the repeat field is cleared and the first typing is kept. For
        // example, ABC12 against ABC13 asks for the second entry again.
        if (m_second->text().trimmed().toUpper() != password()) {
            showMessage(m_message, u"The two passwords differ. Type the same password twice."_s);
            m_second->clear();
            m_second->setFocus();
            return;
        }
    }
    QDialog::accept();
}

SheetDialog::SheetDialog(const QString &title, const QString &action, const QStringList &children, QWidget *parent)
    : QDialog(parent), m_children(children)
{
    setObjectName(u"sheetDialog"_s);
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_whose = new QComboBox(this);
    m_whose->setObjectName(u"whose"_s);
    m_whose->setAccessibleName(u"Whose progress sheet"_s);
    m_whose->addItem(u"The class (one page)"_s);
    m_whose->addItem(u"Every child (a page each)"_s);
    for (const QString &child : children)
        m_whose->addItem(child);
    form->addRow(u"&Sheet for:"_s, m_whose);
    layout->addLayout(form);
    layout->addWidget(buttons(this, action));
    setMinimumWidth(360);
}

QStringList SheetDialog::chosen() const
{
    // Index 0 (the class sheet) and -1 (nothing chosen) both give an empty list, and index 1 gives
    // every child. A higher index gives one child, because the names follow the two fixed items.
    if (m_whose->currentIndex() <= 0)
        return {};
    if (m_whose->currentIndex() == 1)
        return m_children;
    return {m_whose->currentText()};
}

ArchiveDialog::ArchiveDialog(const QDate &suggested, const QString &logState, std::function<int(const QDate &)> count,
                             QWidget *parent)
    : QDialog(parent), m_count(std::move(count))
{
    setObjectName(u"archiveDialog"_s);
    setWindowTitle(u"Archive old sessions"_s);
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(
        u"%1\n\nSessions that started before the day you choose move out of the log into an archive file "
        "beside it. The desk reads archives too: the sessions stay in every report."_s.arg(logState),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *form = new QFormLayout;
    m_date = new QDateEdit(suggested, this);
    m_date->setObjectName(u"before"_s);
    m_date->setAccessibleName(u"Archive sessions before"_s);
    m_date->setDisplayFormat(u"d MMMM yyyy"_s);
    m_date->setCalendarPopup(true);
    form->addRow(u"Archive sessions &before:"_s, m_date);
    layout->addLayout(form);
    m_effect = new QLabel(this);
    m_effect->setObjectName(u"effect"_s);
    m_effect->setWordWrap(true);
    layout->addWidget(m_effect);
    auto *box = buttons(this, u"&Archive"_s);
    m_ok = box->button(QDialogButtonBox::Ok);
    layout->addWidget(box);
    // The signal is connected and update is called once, so the effect text and the Archive button
    // match the suggested date from the start and every later date.
    connect(m_date, &QDateEdit::dateChanged, this, &ArchiveDialog::update);
    update();
    setMinimumWidth(440);
}

QDate ArchiveDialog::before() const
{
    return m_date->date();
}

void ArchiveDialog::update()
{
    const int n = m_count(before());
    // For example, a count of 1 gives "One of the log's sessions…" and 12 gives "12 of…". With 0,
    // the Archive button below is disabled.
    m_effect->setText(n == 0 ? u"No session in the log started before %1."_s.arg(longDate(before()))
                             : u"%1 of the log's sessions started before %2 and will be archived."_s.arg(
                                 n == 1 ? u"One"_s : QString::number(n), longDate(before())));
    m_ok->setEnabled(n > 0);
}

} // namespace vz
