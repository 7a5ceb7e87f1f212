/*
 * Shows the missing-data window at start-up, or when a file is missing, or to confirm a newly
 * given data folder, and reports the user's answer. Form_Load writes the first message for the
 * request kind; Details switches to a longer message and shows a box for a new folder path. Every
 * way of closing except Quit and Details-as-No goes through cmdAgain_Click. The window puts a
 * signal on the clipboard while it is open and replaces it when it closes. installDialogs connects
 * this window and the other dialogs to the shell's hooks.
 */
#include "frmnodata.h"

#include "files.h"
#include "frmgetfile.h"
#include "frmsettings.h"
#include "frmusername.h"
#include "scaling.h"
#include "shell.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace vz {
namespace {

// The window is laid out in twips on a 9600 x 7200 screen and not scaled.
QRect twips(ShellSeams &seams, int left, int top, int width, int height)
{
    // Uses a factor of 1 on both axes, so only the twips-per-pixel conversion applies.
    return TwipScale(1, 1, seams.twipsPerPixelX(), seams.twipsPerPixelY()).rect(left, top, width, height);
}

} // namespace

frmNoData::frmNoData(Shell &shell, const NoDataRequest &request, QWidget *parent)
    : QDialog(parent), m_shell(shell), m_request(request)
{
    setObjectName(u"frmNoData"_s);
    setWindowTitle(shell.common.traits().title);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont font(u"Arial"_s);
    font.setPointSize(12);
    font.setBold(true);
    lblInstr = new QLabel(this);
    lblInstr->setObjectName(u"lblInstr"_s);
    lblInstr->setWordWrap(true);
    lblInstr->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(u"Text1"_s);
    cmdAgain = new QPushButton(u"&Try again"_s, this);
    cmdAgain->setObjectName(u"cmdAgain"_s);
    cmdQuit = new QPushButton(u"&Quit"_s, this);
    cmdQuit->setObjectName(u"cmdQuit"_s);
    cmdDetails = new QPushButton(u"&Details..."_s, this);
    cmdDetails->setObjectName(u"cmdDetails"_s);
    for (QWidget *w : std::initializer_list<QWidget *>{lblInstr, Text1, cmdAgain, cmdQuit, cmdDetails})
        w->setFont(font);
    lblInstr->setGeometry(twips(shell.seams, 360, 240, 5295, 3975));
    Text1->setGeometry(twips(shell.seams, 360, 4440, 5295, 405));
    cmdAgain->setGeometry(twips(shell.seams, 240, 5040, 1455, 615));
    cmdQuit->setGeometry(twips(shell.seams, 2280, 5040, 1455, 615));
    cmdDetails->setGeometry(twips(shell.seams, 4320, 5040, 1455, 615));
    setFixedSize(twips(shell.seams, 0, 0, 6030, 5865).size());
    // ENTER presses Try again whichever button has the focus.
    cmdAgain->setDefault(true);
    // With autoDefault turned off on the other buttons, ENTER cannot move to whichever button has
    // focus.
    cmdQuit->setAutoDefault(false);
    cmdDetails->setAutoDefault(false);
    setTabOrder(cmdAgain, cmdQuit);
    setTabOrder(cmdQuit, cmdDetails);
    setTabOrder(cmdDetails, Text1);
    connect(cmdAgain, &QPushButton::clicked, this, &frmNoData::cmdAgain_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &frmNoData::cmdQuit_Click);
    connect(cmdDetails, &QPushButton::clicked, this, &frmNoData::cmdDetails_Click);
    connect(Text1, &QLineEdit::returnPressed, this, &frmNoData::cmdAgain_Click);
    Form_Load();
}

void frmNoData::Form_Load()
{
    Common &c = m_shell.common;
    m_shell.seams.resetPointer();
    const QSize screen = m_shell.seams.screenPixels();
    // Centres the window in pixels, using the size already fixed in the constructor.
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    // The box holds the current data folder even while hidden, so Try again without Details
    // retries that same folder, uppercased.
    Text1->setText(c.DataDir());
    Text1->hide();
    const QString crlf = c.CrLf, para = crlf + crlf;
    if (m_request.kind == NoDataRequest::Kind::StartUpGreen) {
        lblInstr->setText(
            u"VZ GREEN CD not found!"_s + para
            + u"If you are running from CD, please insert the VZ GREEN CD now, then click on 'Try again'."_s + para
            + u"If you have only recently inserted the CD, please wait a while before clicking on 'Try again',"_s
            + u" because your computer may take some time to recognise the new CD."_s + para
            + u"If you are sure the VZ GREEN CD is in the drive (you must use the CD drive from which you "
              "installed it), or if you are not running from CD, please click on 'Details'."_s);
    } else if (m_request.kind == NoDataRequest::Kind::ConfirmFolder) {
        lblInstr->setText(
            u"SUCCESS!"_s + para + u"The file was found at the new data directory which you gave, namely"_s + para
            + c.DataDir() + para
            + u"Do you want to save this change, and use this new directory PERMANENTLY as the data directory?"_s + para
            + u"(If you answer \"No\", the change will apply for this session only.)"_s);
        // In confirm mode Try again means Yes and Details means No, so Quit has no place.
        cmdQuit->hide();
        cmdAgain->setText(u"&Yes"_s);
        cmdDetails->setText(u"&No"_s);
    } else {
        lblInstr->setText(u"Data files needed by this application cannot be found."_s + para
                          + u"If you are using a CD version, ensure that the correct CD is in the drive."_s + para
                          + u"Correct the problem and click on \"Try again\", or click on \"Details...\" for a full "
                            "explanation."_s);
    }
    // OpenSignal stays on the clipboard, as Latin-1 text, until signalClosed replaces it.
    QGuiApplication::clipboard()->setText(QString::fromLatin1(OpenSignal));
}

void frmNoData::signalClosed()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Writes OK and then empties the clipboard, so the open signal does not remain after the
    // window closes.
    clipboard->setText(u"OK"_s);
    clipboard->clear();
}

void frmNoData::cmdAgain_Click()
{
    Common &c = m_shell.common;
    if (m_request.kind == NoDataRequest::Kind::ConfirmFolder) {
        m_answer = NoDataAnswer::Keep;
    } else {
        // The box is uppercased and trimmed before it becomes the data folder. For example, "
        // e:\rez" becomes "E:\REZ".
        c.setDataDir(Text1->text().toUpper().trimmed());
        m_answer = NoDataAnswer::TryAgain;
    }
    signalClosed();
    accept();
}

void frmNoData::cmdQuit_Click()
{
    signalClosed();
    m_answer = NoDataAnswer::Quit;
    m_shell.common.endProgram();
    // Calls done directly rather than reject, because reject is overridden to mean Try again.
    done(Rejected);
}

void frmNoData::cmdDetails_Click()
{
    Common &c = m_shell.common;
    if (m_request.kind == NoDataRequest::Kind::ConfirmFolder) {
        m_answer = NoDataAnswer::ThisTimeOnly;
        // Answers No: the new folder applies to this session only.
        accept();
        signalClosed();
        return;
    }
    // Shows the path box and hides Details, since the long explanation appears only once.
    Text1->show();
    cmdDetails->hide();
    const QString crlf = c.CrLf, para = crlf + crlf;
    const QString dataDir = c.DataDir().toUpper();
    if (m_request.kind == NoDataRequest::Kind::StartUpGreen) {
        lblInstr->setText(u"Various data files are missing."_s + para + u"The expected location is"_s + crlf + dataDir
                          + para + u"One possibility is that network or CD drive letters have changed.  "_s
                          + u"You can type a new location in the box below then click on \"Try again\".  If you "_s
                          + u"are using a CD in drive E: then type"_s + para + u"E:\\REZ"_s + para
                          + u"If this does not help, re-install the software."_s);
    } else {
        lblInstr->setText(u"The file that cannot be found is"_s + crlf + m_request.file + para
                          + u"The expected location is the data directory"_s + crlf + dataDir + crlf
                          + u"or the installation directory"_s + crlf + c.ProgramDir().toUpper() + crlf
                          + u"(These may be the same.)"_s + para
                          + u"To try another location (for example if network or CD drive letters have been altered), "
                            "type it in the box below then click on \"Try again\".  If you are using a CD in drive E: "
                            "then the path should be E:\\REZ"_s);
    }
    Text1->setFocus();
}

void frmNoData::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        // ESC is grouped with ENTER, so neither key can close the window without trying again.
        cmdAgain_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmNoData::reject()
{
    // Closing the window from its frame, or any other call to reject, therefore counts as Try
    // again.
    cmdAgain_Click();
}

NoDataAnswer showNoDataWindow(Shell &shell, const NoDataRequest &request)
{
    frmNoData window(shell, request, shell.frame());
    shell.seams.execModal(window);
    return window.answer();
}

void installDialogs(Shell &shell)
{
    // The lambda keeps a reference to shell, so shell must outlive this hook. The window reads
    // Common through shell rather than through the argument.
    shell.seams.noDataWindow = [&shell](Common &, const NoDataRequest &request) {
        return showNoDataWindow(shell, request);
    };
    // The other three hooks point straight at the dialog entry functions.
    shell.signIn = signInWindow;
    shell.chooseStory = chooseStoryWindow;
    shell.openSettings = openSettingsEditor;
}

} // namespace vz
