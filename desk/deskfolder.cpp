#include "deskfolder.h"

#include "files.h"
#include "installconfig.h"
#include "paths.h"

#include <QCoreApplication>

namespace vz {

QString defaultClassFolder()
{
    // As the games do: the folder the program was installed in when it holds
    // a class, else the class folder the installed configuration names.
    const ProgramFolders folders = chooseProgramFolders(QCoreApplication::applicationDirPath(), installConfigFile());
    return holdsClass(folders.programDir) ? folders.programDir : QString();
}

bool holdsClass(const QString &folder)
{
    return !folder.isEmpty() && fileExists(JoinPath(folder, QStringLiteral("GLOBSET.VZ")));
}

} // namespace vz
