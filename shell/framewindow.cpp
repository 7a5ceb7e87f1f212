/*
 * Hosts the game window inside an MDI area that fills the frame, and runs the program's start and
 * end around it. Form_Load places the frame, shows the colour and font warnings on its first call
 * only, signs the user in when the mode asks for it, begins the session and loads the user's
 * settings. The first activation, from either showEvent or changeEvent, sets the scale factors
 * from the client area, loads the game form and drops the splash. Form_Unload writes progress and
 * the session's log entry once, whichever way the frame closes. All state shared with the rest of
 * the program goes through the Shell's Common and seams.
 */
#include "framewindow.h"

#include "frmsplash.h"
#include "frmwarning.h"
#include "gameform.h"
#include "scaling.h"
#include "sessionlog.h"
#include "shell.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace vz {

// The two sound channels come from the seams, so the frame gets whatever channel the shell
// supplies; menus are built last, once the frame exists.
FrameWindow::FrameWindow(Shell &shell) : m_shell(shell)
{
    const ProgramTraits &traits = shell.common.traits();
    setObjectName(traits.frameName);
    setWindowTitle(traits.title);
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(u"MDIClient"_s);
    m_mdi->setBackground(Qt::white);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Its background covers the frame: the frame need not be painted first.
    m_mdi->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setCentralWidget(m_mdi);
    // Kept hidden; only its name and font are set here.
    m_picture1 = new QLabel(this);
    m_picture1->setObjectName(u"Picture1"_s);
    m_picture1->setFont(QFont(u"Arial"_s));
    m_picture1->hide();
    m_no = shell.seams.makeSoundChannel();
    m_word = shell.seams.makeSoundChannel();
    buildMenus();
}

FrameWindow::~FrameWindow() = default;

void FrameWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(u"&File"_s);
    file->setObjectName(u"mnuFile"_s);
    mnuExit = file->addAction(u"E&xit"_s, this, [this] { close(); });
    mnuExit->setObjectName(u"mnuExit"_s);
    QMenu *help = menuBar()->addMenu(u"&Help"_s);
    help->setObjectName(u"mnuHelp"_s);
    mnuHelpContents = help->addAction(u"&Contents"_s, this, [this] { m_shell.helpIndex(); });
    mnuHelpContents->setObjectName(u"mnuHelpContents"_s);
    mnuHelpSearch = help->addAction(u"&Search for help on..."_s, this, [this] { m_shell.helpSearch(); });
    mnuHelpSearch->setObjectName(u"mnuHelpSearch"_s);
    help->addSeparator()->setObjectName(u"mnuBlank"_s);
    mnuHelpAbout = help->addAction(u"&About VZ Story Books ..."_s, this, [this] { m_shell.showAboutBox(); });
    mnuHelpAbout->setObjectName(u"mnuHelpAbout"_s);
    // Remembered so that showMenusOf can put the frame's own menus back when a form brings none.
    m_frameMenus = {file, help};
}

void FrameWindow::showMenusOf(GameForm *form)
{
    // A null form and a form with no menus both fall back to the frame's menus.
    const QList<QMenu *> menus = form ? form->menus() : QList<QMenu *>{};
    menuBar()->clear();
    for (QMenu *menu : menus.isEmpty() ? m_frameMenus : menus)
        menuBar()->addMenu(menu);
}

void FrameWindow::place()
{
    // A third of the screen's margin all round, then maximised.
    ShellSeams &s = m_shell.seams;
    const QSize screen = s.screenPixels();
    // For example, a screen 1920 pixels wide at 15 twips per pixel gives wTwips 28800, so the left
    // edge is at 4800 twips and the width is 19200 twips.
    const int wTwips = int(screen.width() * s.twipsPerPixelX()), hTwips = int(screen.height() * s.twipsPerPixelY());
    const TwipScale screenTwips(1, 1, s.twipsPerPixelX(), s.twipsPerPixelY());
    setGeometry(QRect(screenTwips.point(wTwips / 6, hTwips / 6),
                      QSize(screenTwips.x((wTwips * 2) / 3), screenTwips.y((hTwips * 2) / 3))));
    maximise();
}

void FrameWindow::maximise()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    // An X display without a window manager ignores the state: fill the
    // screen by hand, which a window manager would do anyway.
    if (QGuiApplication::platformName() == u"xcb"_s && screen())
        setGeometry(screen()->availableGeometry());
}

void FrameWindow::Form_Load()
{
    Common &c = m_shell.common;
    ShellSeams &s = m_shell.seams;
    place();
    // The warnings are shown on the first load only; the user name reset and the sign-in below run
    // on every load.
    if (!m_loadedBefore) {
        m_loadedBefore = true;
        c.ColourBits = int16_t(1 + s.colourDepth() - 1);
        // Two to the colour depth of at least 256 counts as a good display. A setting of -1 is
        // turned back to 0 and saved, so the warning shows again if a later display is poor.
        if (std::pow(2.0, c.ColourBits) >= 256) {
            // The warning comes back once the display is poor again.
            if (c.GlobalSettings.ColourWarningOff == -1) {
                c.GlobalSettings.ColourWarningOff = 0;
                c.SaveGlobalSettings(0);
            }
        } else if (c.GlobalSettings.ColourWarningOff == 0) {
            frmWarning warning(m_shell, Warning::Colour, this);
            s.execModal(warning);
            // The warning can end the program, so nothing after it may run once Common says it has
            // ended.
            if (c.ended())
                return;
        }
        if (c.GlobalSettings.FontWarningOff == 0 && !s.arialAvailable()) {
            frmWarning warning(m_shell, Warning::Font, this);
            s.execModal(warning);
            if (c.ended())
                return;
        }
    }
    c.setUserName(u"Unknown"_s);
    // Only modes with the low bit set (for example 1 and 3) ask for a name; the others keep
    // "Unknown".
    if (c.GlobalSettings.UserMode & 1) {
        c.MessageChannel = u"What"_s + c.CrLf + u"is your name?"_s;
        m_shell.unloadSplash();
        if (m_shell.signIn)
            m_shell.signIn(m_shell);
        if (c.ended())
            return;
    }
    const QDateTime now = s.now();
    c.beginSession(sessionStartText(now.time().hour(), now.time().minute(), now.date().day(), now.date().month(),
                                    now.date().year()),
                   s.clock());
    const std::optional<UserSettings> settings = c.LoadUserSettings(
        c.GlobalSettings.UserMode == 3 ? c.NameToStem(c.UserName()) + u".VZ"_s : u"TEACHER.VZ"_s);
    if (!settings)
        return;
    c.useSettings(*settings);
    c.Initialised = 1;
}

QSize FrameWindow::clientPixels() const
{
    return m_mdi->viewport()->size();
}

void FrameWindow::Form_Activate()
{
    Common &c = m_shell.common;
    // Both the call posted by showEvent and an activation change can get here; FirstActivate of -1
    // lets only the first of them through.
    if (c.FirstActivate == -1)
        return;
    maximise();
    const QSize client = clientPixels();
    // The scale factors are set before the game form loads, so that the form lays itself out at
    // the right scale.
    c.setScaleFactors(ScaleFactorsFor(float(client.width() * m_shell.seams.twipsPerPixelX()),
                                      float(client.height() * m_shell.seams.twipsPerPixelY())));
    c.FirstActivate = -1;
    loadGameForm();
    m_shell.unloadSplash();
}

void FrameWindow::loadGameForm()
{
    // Without a factory hook the frame shows an EmptyGameForm.
    GameForm *form = m_shell.makeGameForm ? m_shell.makeGameForm(m_shell) : new EmptyGameForm(m_shell);
    // The form goes into its window before its Form_Load runs.
    showChildForm(form);
    form->Form_Load();
}

void FrameWindow::showChildForm(GameForm *form)
{
    if (m_gameWindow) {
        // Closed later: the old window may be the one whose menu asked.
        m_gameWindow->hide();
        m_gameWindow->deleteLater();
    }
    m_game = form;
    m_gameWindow = m_mdi->addSubWindow(form, Qt::FramelessWindowHint);
    // The game paints all of its window: neither the frameless window holding
    // it nor the background under that need be painted first.
    m_gameWindow->setAutoFillBackground(false);
    m_gameWindow->setAttribute(Qt::WA_OpaquePaintEvent);
    m_gameWindow->showMaximized();
    showMenusOf(form);
}

void FrameWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Without a window manager the frame may never be told it is active:
    // its first activation then follows its first showing.
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void FrameWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void FrameWindow::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
    QCoreApplication::quit();
}

void FrameWindow::Form_Unload()
{
    if (m_closed)
        return;
    // Set first, so a second close, or a quit that follows the close event, does nothing.
    m_closed = true;
    m_shell.helpQuit();
    m_no->command(u"Close"_s);
    m_word->command(u"Close"_s);
    Common &c = m_shell.common;
    // The records of the last questions, one try: nobody is told of them.
    c.progress().write(m_shell.seams.now());
    if (c.SessionActivity().isEmpty() || c.GlobalSettings.TrackingOn != 1)
        return;
    const SessionEntry entry = composeSessionEntry(c.traits(), c.SessionStartText(), c.SessionStartTime(),
                                                   m_shell.seams.clock());
    c.finishSession(entry.startLine, entry.activityLine);
    // The start text and activity are read after finishSession, so they are the values that
    // finishSession leaves.
    writeSessionEntry(c, c.SessionStartText() + c.CrLf + c.SessionActivity());
}

} // namespace vz
