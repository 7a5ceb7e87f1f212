#include "deskfolder.h"

#include "classfolder.h"
#include "files.h"
#include "installconfig.h"
#include "paths.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace vz {
namespace {

bool inGroup(gid_t group)
{
    if (::getegid() == group)
        return true;
    std::vector<gid_t> groups(size_t(std::max(::getgroups(0, nullptr), 0)));
    const int n = ::getgroups(int(groups.size()), groups.data());
    return n > 0 && std::find(groups.begin(), groups.begin() + n, group) != groups.begin() + n;
}

} // namespace

DefaultFolder defaultClassFolder()
{
    // As the games do: the folder the program was installed in when it holds
    // a class, else the class folder the installed configuration names.
    const ProgramFolders folders = chooseProgramFolders(QCoreApplication::applicationDirPath(), installConfigFile());
    if (folders.problem.kind != ConfigError::None)
        return {{}, describeConfigProblem(folders.problem)};
    // Without a configuration the program's own folder is only a guess: no
    // class there is no fault to report.
    if (folders.configFile.isEmpty())
        return {holdsClass(folders.programDir) ? folders.programDir : QString(), {}};
    const ClassFolderState state = checkClassFolder(folders.programDir, false);
    if (state != ClassFolderState::Ready)
        return {{}, describeClassFolderState(state, folders.programDir, folders.configFile)};
    return {folders.programDir, {}};
}

ConfiguredData configuredDataFolder(const QString &classFolder)
{
    const QString file = installConfigFile();
    const ConfigRead read = readInstallConfig(file);
    if (!read.found || read.problem.kind != ConfigError::None || read.config.classFolder.isEmpty()
        || read.config.dataFolder.isEmpty())
        return {};
    const QString configured = QFileInfo(read.config.classFolder).canonicalFilePath();
    if (configured.isEmpty() || configured != QFileInfo(classFolder).canonicalFilePath())
        return {};
    return {read.config.dataFolder, file};
}

bool holdsClass(const QString &folder)
{
    return !folder.isEmpty() && fileExists(JoinPath(folder, QStringLiteral("GLOBSET.VZ")));
}

QString classChangeRefusal(const QString &folder)
{
    // The desk changes the class's settings file and its list of children;
    // the log does not count, as every account may add to it.
    const QString users = QStringLiteral("USERS.VZ");
    if (canChangeClassFile(folder, QStringLiteral("GLOBSET.VZ"))
        && (!fileExists(JoinPath(folder, users)) || canChangeClassFile(folder, users)))
        return {};
    const passwd *me = ::getpwuid(::geteuid());
    const QString account = me ? QString::fromLocal8Bit(me->pw_name) : QString::number(::geteuid());
    const std::optional<gid_t> group = teachersGroup(folder, {});
    const QString folderText = nativePath(folder);
    QString text = QStringLiteral("This account (%1) may look at the class but not change it: ").arg(account);
    if (group && inGroup(*group))
        return text
               + QStringLiteral("it is in the teachers' group %1, but the class's files do not let the group change "
                                "them. Whoever looks after this computer sets their rights with\n"
                                "sudo vzadmin rights %2 --fix")
                     .arg(groupName(*group), folderText);
    if (group)
        // The account may be a teacher's that was never added, or a pupil's:
        // the advice says which it is for.
        text += QStringLiteral("only the members of the group %1 change the children, signing in, the password, "
                               "the reading log switch and the data folder.\nIf this is a teacher's account, "
                               "whoever looks after this computer adds it to the group with\n"
                               "sudo adduser %2 %1\nand the teacher logs in again.")
                    .arg(groupName(*group), account);
    else
        text += QStringLiteral("it may not change the class's files in this folder.");
    return text + QStringLiteral(" 'vzadmin rights %1' checks the folder's rights.").arg(folderText);
}

} // namespace vz
