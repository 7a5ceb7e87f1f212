/*
 * Runs one program. runProgram builds the application, chooses the folders, makes the Shell and
 * starts it. The Shell then leads from the title screen to the frame, and owns the help window,
 * which is made on first use. The windows are held in QPointer, so one deleted elsewhere reads as
 * null. After each Form_Load, common.ended() is checked, so a fatal error during loading keeps the
 * window hidden.
 */
#include "shell.h"

#include "files.h"
#include "framewindow.h"
#include "frmsplash.h"
#include "gameform.h"
#include "helpwindow.h"
#include "installconfig.h"
#include "installstart.h"
#include "paths.h"
#include "titlepageprobe.h"

#include <QApplication>
#include <QFile>

using namespace Qt::StringLiterals;

namespace vz {

Shell::Shell(const ProgramTraits &traits, ShellSeams &seams, const QString &programDir, const QString &commandLine,
             GameFormFactory makeGameForm)
    : common(traits, seams), seams(seams), commandLine(commandLine), helpDir(programDir),
      makeGameForm(std::move(makeGameForm))
{
    common.setProgramDir(programDir);
    common.setDataDir(programDir);
    // A fatal error closes the frame the usual way, so that the session is
    // still written to the log.
    seams.closingWork = [this] {
        // The hook captures this, so the destructor clears it before the Shell goes.
        if (m_frame)
            m_frame->Form_Unload();
    };
}

Shell::~Shell()
{
    seams.closingWork = nullptr;
    delete m_help;
    delete m_frame;
    delete m_splash;
}

void Shell::start()
{
    m_splash = new frmSplash(*this);
    m_splash->Form_Load();
    // Form_Load may end the program, and then the title screen is never shown.
    if (common.ended())
        return;
    m_splash->show();
}

void Shell::showFrame()
{
    // An existing frame is reused, but Form_Load runs on each call.
    if (!m_frame)
        m_frame = new FrameWindow(*this);
    m_frame->Form_Load();
    if (common.ended())
        return;
    m_frame->show();
}

void Shell::quitNow()
{
    common.endedWithoutClosing();
    seams.quitNow();
}

void Shell::unloadSplash()
{
    if (m_splash) {
        // The timer is stopped first so it cannot fire again. deleteLater defers the deletion to
        // the event loop, so code still running from the title screen is not cut off.
        m_splash->TimerSplash.stop();
        m_splash->hide();
        m_splash->deleteLater();
        m_splash = nullptr;
    }
}

void Shell::showAboutBox()
{
    // The About box is a separate title screen on the stack, owned by the frame. It leaves
    // m_splash untouched.
    frmSplash about(*this, m_frame);
    about.Form_Load();
    seams.execModal(about);
}

QString Shell::helpFile() const
{
    return JoinPath(helpDir, u"Tula.hlp"_s);
}

HelpWindow *Shell::openHelp()
{
    // A failed open leaves m_help null, so the next command tries the file again.
    if (m_help)
        return m_help;
    const FileRead read = readFile(helpFile(), 4 * 1024 * 1024);
    // A file that is missing, too large for the 4 MiB limit or not in help format gives the same
    // message.
    const std::optional<HelpFile> file = read.ok() ? HelpFile::parse(QString::fromUtf8(read.bytes)) : std::nullopt;
    if (!file) {
        seams.message(MessageIcon::Warning, common.traits().title,
                      u"Help is not available: the help file"_s + common.CrLf + common.CrLf + nativePath(helpFile())
                          + common.CrLf + common.CrLf + u"is missing or cannot be read."_s,
                      MessageButtons::Ok);
        return nullptr;
    }
    m_help = new HelpWindow(*file, common.traits().title);
    return m_help;
}

void Shell::helpIndex()
{
    if (HelpWindow *help = openHelp())
        help->showIndex();
}

void Shell::helpSearch()
{
    if (HelpWindow *help = openHelp())
        help->showPartialKeySearch();
}

void Shell::helpQuit()
{
    if (m_help)
        m_help->close();
}

int runProgram(const ProgramTraits &traits, GameFormFactory makeGameForm, const std::function<void(Shell &)> &setUp,
               int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(traits.title);
    // Windows close between the title screen and the frame, so the program ends only when its code
    // says so.
    app.setQuitOnLastWindowClosed(false);
    QStringList args = app.arguments().mid(1);
    // Qt's own options are gone by now; the rest is the data folder.
    QtShellSeams seams;
    const QString exeDir = QCoreApplication::applicationDirPath();
    const std::optional<StartFolders> folders = chooseStartFolders(seams, traits.title, exeDir, installConfigFile(),
                                                                   args.join(u' '));
    if (!folders)
        return 1;
    Shell shell(traits, seams, folders->programDir, folders->commandLine, std::move(makeGameForm));
    // Help comes from the programs' folder, not the class folder the constructor was given.
    shell.helpDir = exeDir;
    if (setUp)
        setUp(shell);
    endOnTitlePageWhenAsked(shell);
    shell.start();
    // Ended before the event loop ran: a fatal error at start-up.
    if (shell.common.ended())
        return 0;
    return app.exec();
}

} // namespace vz
