#include "deskfolder.h"

#include "files.h"
#include "paths.h"

#include <QCoreApplication>

namespace vz {

QString defaultClassFolder()
{
    // As the games do: the folder the program was installed in, when it holds
    // a class. An installed system's own configuration of the class folder
    // belongs here, before this.
    const QString own = QCoreApplication::applicationDirPath();
    return holdsClass(own) ? own : QString();
}

bool holdsClass(const QString &folder)
{
    return !folder.isEmpty() && fileExists(JoinPath(folder, QStringLiteral("GLOBSET.VZ")));
}

} // namespace vz
