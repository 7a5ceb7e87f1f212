#pragma once

#include "commonmodule.h"
#include "framewindow.h"
#include "frmsplash.h"
#include "helpwindow.h"
#include "shellseams.h"

#include <QPointer>
#include <QString>

#include <functional>

namespace vz {

class GameForm;
class Shell;

using GameFormFactory = std::function<GameForm *(Shell &)>;

// One running program: its common module, its windows and the order in
// which they come and go.
class Shell {
public:
    Shell(const ProgramTraits &traits, ShellSeams &seams, const QString &programDir, const QString &commandLine,
          GameFormFactory makeGameForm);
    ~Shell();

    Common common;
    ShellSeams &seams;
    const QString commandLine;
    // The folder of the help file: the programs' own, which an installed
    // system keeps apart from the class.
    QString helpDir;
    GameFormFactory makeGameForm;
    // The sign-in window, shown while the frame loads when bit 0 of
    // UserMode is set; it sets UserName.
    std::function<void(Shell &)> signIn;
    // The story chooser: the chosen story data file, or nothing.
    std::function<std::optional<QString>(Shell &, StoryRange)> chooseStory;
    // The settings editor behind the teacher password.
    std::function<void(Shell &)> openSettings;

    // Program start: the title screen loads and its timer hands over to the
    // frame.
    void start();
    // Unloads the title screen once the game window is there.
    void unloadSplash();
    // "No - quit": the program ends at once, without its closing work.
    void quitNow();
    void showAboutBox();

    // The help viewer's three commands.
    void helpIndex();
    void helpSearch();
    void helpQuit();
    QString helpFile() const;

    frmSplash *splash() const { return m_splash; }
    FrameWindow *frame() const { return m_frame; }
    HelpWindow *help() const { return m_help; }

    // Called by the title screen's timer.
    void showFrame();

private:
    HelpWindow *openHelp();

    QPointer<frmSplash> m_splash;
    QPointer<FrameWindow> m_frame;
    QPointer<HelpWindow> m_help;
};

// Runs a program: Bram or Tula. setUp connects the dialog windows.
int runProgram(const ProgramTraits &traits, GameFormFactory makeGameForm, const std::function<void(Shell &)> &setUp,
               int argc, char **argv);

} // namespace vz
