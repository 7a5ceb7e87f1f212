#pragma once

#include <QString>

#include <optional>

namespace vz {

class ShellSeams;

// Where a starting program finds its class, and what it was given.
struct StartFolders {
    QString programDir;
    QString commandLine; // the data folder for a first start
};

// Decides the program folder (beside the programs, or the class folder an
// installed system's configuration names) and the data folder of a first
// start, and tells the user, in one message, what keeps the program from
// its class. Nothing comes back when the program cannot start.
std::optional<StartFolders> chooseStartFolders(ShellSeams &seams, const QString &title, const QString &exeDir,
                                               const QString &configFile, const QString &commandLine);

} // namespace vz
