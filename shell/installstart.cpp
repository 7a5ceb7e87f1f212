#include "installstart.h"

#include "installation.h"

#include "files.h"
#include "installconfig.h"
#include "paths.h"
#include "settings.h"
#include "shellseams.h"

#include <cstdio>

namespace vz {
namespace {

void tell(ShellSeams &seams, const QString &title, const QString &text)
{
    // Also on the terminal, for a program started from one (or by a script).
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text.simplified()));
    seams.message(MessageIcon::Warning, title, text, MessageButtons::Ok);
}

// Whether the class keeps a log: only then must this account add to it. A
// settings file that cannot be read is left to the program's own message.
bool tracksSessions(const QString &programDir)
{
    SteadyWaiter waiter;
    const Read<GlobalSettings> settings = Installation(programDir, waiter).readGlobalSettings();
    return settings && settings->TrackingOn == 1;
}

} // namespace

std::optional<StartFolders> chooseStartFolders(ShellSeams &seams, const QString &title, const QString &exeDir,
                                               const QString &configFile, const QString &commandLine)
{
    const ProgramFolders folders = chooseProgramFolders(exeDir, configFile);
    if (folders.problem.kind != ConfigError::None) {
        tell(seams, title,
             QStringLiteral("The program cannot find its class.\n\n") + describeConfigProblem(folders.problem));
        return std::nullopt;
    }
    const QString dir = folders.programDir;
    const ClassFolderState state = checkClassFolder(dir, tracksSessions(dir));
    if (state != ClassFolderState::Ready) {
        tell(seams, title, describeClassFolderState(state, dir, folders.configFile));
        // A class whose log this account may not write still plays.
        if (state != ClassFolderState::LogNotWritable)
            return std::nullopt;
    }
    return StartFolders{dir, commandLine.trimmed().isEmpty() ? folders.defaultDataDir : commandLine};
}

} // namespace vz
