/*
 * Lets the user pick a name from the users list, either to sign in at start-up or, from the
 * settings editor, to choose whose settings to open or save. Form_Load treats the window as the
 * start-up sign-in only when MessageChannel equals signInPrompt. The tick shows only while a row
 * is selected. At start-up, choosing Teacher may require the password, and F3, Escape or the close
 * box end the program. Otherwise the window can be left without a choice only through the cross,
 * which shows only when the list is empty. signInWindow and chooseUserWindow run the dialog
 * modally and check ended() first.
 */
#include "frmusername.h"

#include "ansi.h"
#include "controls.h"
#include "dialoglayout.h"
#include "frmpass.h"
#include "numbers.h"
#include "shell.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace vz {

QString signInPrompt(const Shell &shell)
{
    // Form_Load treats the window as the start-up sign-in only when MessageChannel holds exactly
    // this text.
    return u"What"_s + shell.common.CrLf + u"is your name?"_s;
}

frmUserName::frmUserName(Shell &shell, QWidget *parent) : QDialog(parent), m_shell(shell)
{
    setObjectName(u"frmUserName"_s);
    setWindowTitle(shell.common.traits().title);
    const QColor cyan(128, 255, 255);
    setColours(this, Qt::black, cyan);
    Label1 = new QLabel(this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setWordWrap(true);
    setColours(Label1, Qt::black, cyan);
    listnames = new QListWidget(this);
    listnames->setObjectName(u"listnames"_s);
    // Key presses in the list go through eventFilter, so Enter, Escape and F3 work while the list
    // has the focus.
    listnames->installEventFilter(this);
    CmdOK = pictureButton(this, u"CmdOK"_s, u"OK"_s);
    Label2 = new QLabel(u"F3 to exit"_s, this);
    Label2->setObjectName(u"Label2"_s);
    setColours(Label2, Qt::black, cyan);
    cmdCancel = pictureButton(this, u"cmdCancel"_s, u"Cancel"_s);
    connect(CmdOK, &QToolButton::clicked, this, &frmUserName::CmdOK_Click);
    // The cross uses the base reject, so it closes the window without ending the program.
    connect(cmdCancel, &QToolButton::clicked, this, [this] { QDialog::reject(); });
    // Only a chosen row shows the tick (a list that takes the focus makes a
    // row current without choosing it).
    connect(listnames, &QListWidget::itemSelectionChanged, this,
            [this] { CmdOK->setVisible(!listnames->selectedItems().isEmpty()); });
    // A double-click acts like the tick.
    connect(listnames, &QListWidget::itemDoubleClicked, this, &frmUserName::CmdOK_Click);
    Form_Load();
}

void frmUserName::Form_Load()
{
    Common &c = m_shell.common;
    const DialogLayout layout(m_shell.seams, 5310, 4110);
    setFixedSize(layout.size());
    move(layout.centredOnScreen());
    Label1->setText(c.MessageChannel);
    // This comparison decides the mode that every key handler and reject below depend on.
    m_startUp = c.MessageChannel == signInPrompt(m_shell);
    Label2->setVisible(m_startUp);
    QFont big(u"Arial"_s);
    big.setPointSizeF(layout.points(18));
    big.setBold(true);
    Label1->setGeometry(layout.place(240, 480, 1395, 1455));
    Label1->setFont(big);
    listnames->setGeometry(layout.place(1800, 120, 3255, 3735));
    listnames->setFont(big);
    CmdOK->setGeometry(layout.place(540, 2520, 735, 735));
    makePictureButton(CmdOK, tickIcon());
    Label2->setGeometry(layout.place(180, 3600, 1455, 255));
    QFont small = Label2->font();
    small.setPointSizeF(8.25);
    Label2->setFont(small);
    CmdOK->hide();
    // The list is reloaded each time the window opens, and the callers check ended() right after
    // construction.
    c.LoadUserList();
    // The count as the users list reads it: "3 users" is 3, "2.5" is 2.
    const int n = leadingInt16(toAnsi(c.UserList.value(0))).value_or(0);
    listnames->clear();
    // Rows run from 1 to n but stop at the end of the list. For example, a count of 5 with only 4
    // entries shows rows 1 to 3.
    for (int i = 1; i <= n && i < c.UserList.size(); ++i)
        listnames->addItem(c.UserList[i]);
    // With no current row, the tick stays hidden until a row is actually chosen.
    listnames->setCurrentRow(-1);
    CmdOK->hide();
    // Nobody to choose in the editor's use: the cross leaves the window.
    cmdCancel->setGeometry(layout.place(540, 2520, 735, 735));
    makePictureButton(cmdCancel, crossIcon());
    // The cross appears only outside start-up and only when there is no name to choose.
    cmdCancel->setVisible(!m_startUp && listnames->count() == 0);
    listnames->setFocus();
}

void frmUserName::CmdOK_Click()
{
    Common &c = m_shell.common;
    const QList<QListWidgetItem *> selected = listnames->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem *item = selected.first();
    c.setUserName(item->text());
    // The user name is already Teacher at this point. A wrong or cancelled password leaves the
    // window open without setting m_chosen.
    if (m_startUp && c.UserName() == u"Teacher" && !storedPassword(m_shell).isEmpty()) {
        if (askTeacherPassword(m_shell, this) != PasswordAnswer::Right)
            return;
    }
    // m_chosen lets chooseUserWindow tell a real choice from a closed window.
    m_chosen = true;
    accept();
}

bool frmUserName::handleKey(int key)
{
    if (key == Qt::Key_F3 || key == Qt::Key_Escape) {
        if (m_startUp) {
            endStartUp();
        } else if (!cmdCancel->isHidden()) {
            QDialog::reject();
        }
        return true; // F3 and ESC never close the editor's window otherwise
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter works only while the tick is visible, that is, while a row is selected.
        if (!CmdOK->isHidden())
            CmdOK_Click();
        return true;
    }
    return false;
}

void frmUserName::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event->key()))
        QDialog::keyPressEvent(event);
}

bool frmUserName::eventFilter(QObject *watched, QEvent *event)
{
    // Only list key presses that handleKey used are consumed; other keys reach the list as usual.
    if (watched == listnames && event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

// F3, ESC or the close box at start-up: nobody signs in, the program ends.
void frmUserName::endStartUp()
{
    // The program is marked as ended before the window closes, so callers see ended() once exec
    // returns.
    m_shell.common.endProgram();
    QDialog::reject();
}

void frmUserName::reject()
{
    // The window's close box: only where a key would leave it too.
    if (m_startUp)
        endStartUp();
    else if (!cmdCancel->isHidden())
        QDialog::reject();
}

void signInWindow(Shell &shell)
{
    frmUserName window(shell, nullptr);
    // Form_Load ran in the constructor and read the users list, so an ended program skips showing
    // the window.
    if (shell.common.ended()) // the users list could not be read
        return;
    shell.seams.execModal(window);
}

QString chooseUserWindow(Shell &shell, const QString &prompt)
{
    // The prompt must be in MessageChannel before construction, because Form_Load reads it there.
    // Any prompt other than signInPrompt gives the editor's behaviour.
    shell.common.MessageChannel = prompt;
    frmUserName window(shell, shell.frame());
    if (shell.common.ended())
        return {};
    shell.seams.execModal(window);
    // The result is empty when the window closed without a choice.
    return window.chosen() ? shell.common.UserName() : QString();
}

} // namespace vz
