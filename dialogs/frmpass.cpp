/*
 * Shows the teacher-password dialog, checks the typed text against the stored password, and offers
 * the gate used before the settings can be changed. The constructor builds the widgets and calls
 * Form_Load, which places them on a fixed-size layout and resets the answer to Wrong. Key presses
 * in the entry box pass through eventFilter first: letters are typed as capitals, and only
 * letters, digits and editing keys reach the box. The tick, Enter, the cross and Escape each set
 * m_answer and close the dialog. askTeacherPassword runs it modally and records the answer in
 * common.PasswordResult, and passwordGate decides whether the dialog is needed at all.
 */
#include "frmpass.h"

#include "controls.h"
#include "dialoglayout.h"
#include "settings.h"
#include "shell.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace vz {

frmPass::frmPass(Shell &shell, QWidget *parent) : QDialog(parent), m_shell(shell)
{
    setObjectName(u"frmPass"_s);
    setWindowTitle(shell.common.traits().title);
    setColours(this, Qt::white, Palette16::lightRed);
    Label1 = new QLabel(u"PASSWORD"_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label2 = new QLabel(
        u"       This is for teacher use only.       Please type the password, then hit ENTER or click on "
        "the green tick.  Use the cross to cancel.  Read the manual if you have forgotten the password!"_s,
        this);
    Label2->setObjectName(u"Label2"_s);
    Label2->setWordWrap(true);
    for (QLabel *l : {Label1, Label2}) {
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        setColours(l, Qt::white, Palette16::lightRed);
    }
    Text1 = new QLineEdit(this);
    Text1->setObjectName(u"Text1"_s);
    Text1->setEchoMode(QLineEdit::Password);
    // Eight is also the length that storedPassword passes to UnscrambleText.
    Text1->setMaxLength(8);
    // Key presses in the entry box go to eventFilter below before the box sees them.
    Text1->installEventFilter(this);
    CmdOK = pictureButton(this, u"CmdOK"_s, u"OK"_s);
    CmdAbort = pictureButton(this, u"CmdAbort"_s, u"Cancel"_s);
    connect(CmdOK, &QToolButton::clicked, this, &frmPass::CmdOK_Click);
    connect(CmdAbort, &QToolButton::clicked, this, &frmPass::CmdAbort_Click);
    // Runs after every widget exists, because it positions them and sets the starting answer.
    Form_Load();
}

void frmPass::Form_Load()
{
    // The 5310 by 4110 form size and every place() rectangle below use the same units, so they
    // scale together.
    const DialogLayout layout(m_shell.seams, 5310, 4110);
    setFixedSize(layout.size());
    move(layout.centredOnScreen());
    const auto font = [&](double points) {
        QFont f(u"Arial"_s);
        f.setPointSizeF(layout.points(points));
        f.setBold(true);
        return f;
    };
    Label1->setGeometry(layout.place(240, 240, 4695, 855));
    Label1->setFont(font(31.5));
    Label2->setGeometry(layout.place(240, 1320, 4695, 1695));
    Label2->setFont(font(12));
    Text1->setGeometry(layout.place(1560, 3120, 2055, 675));
    Text1->setFont(font(24));
    CmdOK->setGeometry(layout.place(480, 3120, 735, 735));
    CmdAbort->setGeometry(layout.place(3960, 3120, 735, 735));
    makePictureButton(CmdOK, tickIcon());
    makePictureButton(CmdAbort, crossIcon());
    // This is the starting answer; each button then sets its own before closing.
    m_answer = PasswordAnswer::Wrong;
    Text1->setFocus();
}

bool frmPass::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses in Text1 are handled here; everything else takes the dialog's normal path.
    if (watched != Text1 || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        CmdOK_Click();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        CmdAbort_Click();
        return true;
    }
    const QString text = key->text();
    if (text.size() != 1)
        return false; // keys that type nothing: arrows and the like
    const QChar c = text[0];
    // Backspace and Delete (127) must reach the box, or the entry could not be edited.
    if (c == u'\b' || c.unicode() == 127)
        return false;
    // The event is always swallowed, so the lower-case letter never reaches the box; a ninth
    // letter is refused unless it replaces a selection.
    if (c >= u'a' && c <= u'z') {
        // Letters are typed as capitals.
        if (Text1->text().size() < Text1->maxLength() || Text1->hasSelectedText())
            Text1->insert(c.toUpper());
        return true;
    }
    // Capitals and digits return false and are typed normally; any other printable character is
    // swallowed. For example, '7' appears and '!' is dropped.
    return !((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'));
}

QString storedPassword(const Shell &shell)
{
    // Trimming means surrounding spaces never count, and an all-space value counts as no password.
    return UnscrambleText(shell.common.GlobalSettings.TeacherPassword, 8).trimmed();
}

void frmPass::CmdOK_Click()
{
    const QString stored = storedPassword(m_shell);
    const QString typed = Text1->text().trimmed();
    // Both sides are upper-cased, so a stored "abc" matches a typed "ABC".
    m_answer = stored.toUpper() == typed.toUpper() ? PasswordAnswer::Right : PasswordAnswer::Wrong;
    // This runs after the comparison, so it wins even over a match: with nothing stored and
    // nothing typed, the answer is Cancelled, not Right.
    if (typed.isEmpty())
        m_answer = PasswordAnswer::Cancelled; // an empty entry cancels rather than fails
    accept();
}

void frmPass::CmdAbort_Click()
{
    m_answer = PasswordAnswer::Cancelled;
    // This calls the base reject, because the overridden reject calls back into this method and
    // would recurse.
    QDialog::reject();
}

void frmPass::reject()
{
    // Escape and the close box end the dialog the same way the cross does.
    CmdAbort_Click();
}

PasswordAnswer askTeacherPassword(Shell &shell, QWidget *parent)
{
    frmPass window(shell, parent);
    shell.seams.execModal(window);
    // The answer as the family's windows pass it.
    shell.common.PasswordResult = passwordResult(window.answer());
    // Only Wrong gets a message; a cancel closes silently.
    if (window.answer() == PasswordAnswer::Wrong)
        shell.seams.message(MessageIcon::Warning, u"Password"_s, u"Wrong password"_s, MessageButtons::Ok);
    return window.answer();
}

bool passwordGate(Shell &shell)
{
    // No dialog appears when the signed-in user is already Teacher or when no password is stored.
    if (shell.common.UserName() == u"Teacher" || storedPassword(shell).isEmpty())
        return true;
    return askTeacherPassword(shell, shell.frame()) == PasswordAnswer::Right;
}

} // namespace vz
