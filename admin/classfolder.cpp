/*
 * Checks and sets the owner, group and modes of a class folder against ClassRights, and reports
 * what the running account may do in it. teachersGroup and groupName turn a name, a number or the
 * folder's own group into a gid and back. classRightsProblems compares the folder and each file
 * that classFiles picks out with the design, and applyClassRights sets the owner, group and modes
 * that it checks. rightsAdvice explains a refused write, and writeClassFile sends a write through
 * Installation and folds its UpdateResult into three outcomes.
 */
#include "classfolder.h"

#include "installation.h"

#include "files.h"
#include "installconfig.h"
#include "progressfile.h"
#include "sharedfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vz {
namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

std::optional<struct stat> statOf(const QString &path)
{
    struct stat st {};
    // lstat does not follow symbolic links, so a link in the folder is judged by its own owner and
    // mode, not its target's.
    if (::lstat(native(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

QString userName(uid_t uid)
{
    const passwd *pw = ::getpwuid(uid);
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
}

QString octal(mode_t mode)
{
    // Only the permission, set-ID and sticky bits, in octal with no leading zero: folderMode 03775
    // prints as 3775.
    return QStringLiteral("%1").arg(uint(mode & 07777), 0, 8);
}

// The files every account adds to: the log and the progress files.
bool isLog(const QString &fileName)
{
    // LOG.VZ in any case, or any name that progressFileYear accepts, gets the world-writable log
    // mode; every other class file is treated as a settings file.
    return fileName.compare(QStringLiteral("LOG.VZ"), Qt::CaseInsensitive) == 0
           || progressFileYear(fileName).has_value();
}

// The files of a class: settings files, users list, log and progress files
// (not the lock, nor what a writer leaves for a moment).
QStringList classFiles(const QString &dir)
{
    QStringList files;
    // Hidden and system entries are listed too; only names ending in .VZ in any case, or progress
    // file names, are kept, so other files in the folder are neither checked nor changed.
    const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names)
        if (name.endsWith(QStringLiteral(".VZ"), Qt::CaseInsensitive) || progressFileYear(name))
            files << name;
    return files;
}

mode_t modeFor(const QString &fileName)
{
    return isLog(fileName) ? ClassRights::logMode : ClassRights::settingsMode;
}

} // namespace

std::optional<gid_t> teachersGroup(const QString &dir, const QString &asked)
{
    if (!asked.isEmpty()) {
        // A requested group is first tried as a number: '1001' becomes gid 1001 with no lookup,
        // while a name must exist in the group database.
        bool number = false;
        const uint gid = asked.toUInt(&number);
        if (number)
            return gid_t(gid);
        if (const group *g = ::getgrnam(asked.toLocal8Bit().constData()))
            return g->gr_gid;
        return std::nullopt;
    }
    // A folder that lstat cannot read also falls through to the default group.
    if (const std::optional<struct stat> st = statOf(dir); st && st->st_gid != 0)
        return st->st_gid;
    if (const group *g = ::getgrnam(kDefaultTeachersGroup.toLocal8Bit().constData()))
        return g->gr_gid;
    return std::nullopt;
}

QString groupName(gid_t gid)
{
    const group *g = ::getgrgid(gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(gid);
}

QStringList classRightsProblems(const QString &dir, gid_t teachers)
{
    QStringList problems;
    const std::optional<struct stat> folder = statOf(dir);
    // When the path is not a directory, that is the only problem returned and no file is checked.
    if (!folder || !S_ISDIR(folder->st_mode))
        return {QStringLiteral("%1 is not a folder.").arg(dir)};
    const QString group = groupName(teachers);
    if (folder->st_uid != 0)
        problems << QStringLiteral("The folder belongs to %1; it should belong to root, or %1 could replace the "
                                   "files of others.")
                        .arg(userName(folder->st_uid));
    if (folder->st_gid != teachers)
        problems << QStringLiteral("The folder's group is %1; it should be the teachers' group %2.")
                        .arg(groupName(folder->st_gid), group);
    if ((folder->st_mode & 07777) != ClassRights::folderMode)
        problems << QStringLiteral("The folder has mode %1; it should be %2: teachers may make files there and "
                                   "pupils may not, nobody but root may replace a file of another, and new files "
                                   "take the folder's group.")
                        .arg(octal(folder->st_mode), octal(ClassRights::folderMode));
    for (const QString &name : classFiles(dir)) {
        const std::optional<struct stat> file = statOf(QDir(dir).filePath(name));
        // A file that vanished between the listing and lstat is skipped, not reported.
        if (!file)
            continue;
        // Only the log and progress files must belong to root; a settings file may belong to any
        // account, as long as its group and mode match.
        if (isLog(name) && file->st_uid != 0)
            problems << QStringLiteral("%1 belongs to %2; it should belong to root, so that every program writes "
                                       "it in place, under its lock.")
                            .arg(name, userName(file->st_uid));
        if (file->st_gid != teachers)
            problems
                << QStringLiteral("%1 is in group %2; it should be in %3.").arg(name, groupName(file->st_gid), group);
        const mode_t wanted = modeFor(name);
        if ((file->st_mode & 07777) != wanted)
            problems << QStringLiteral("%1 has mode %2; it should be %3, %4.")
                            .arg(name, octal(file->st_mode), octal(wanted),
                                 isLog(name) ? QStringLiteral("so that the games of every account add to it")
                                             : QStringLiteral("so that teachers change it and everybody reads it"));
    }
    return problems;
}

QStringList applyClassRights(const QString &dir, gid_t teachers)
{
    QStringList failed;
    // Each path gets owner root and the teachers' group, then its mode; a failure adds the path
    // and the system error text, and the remaining paths are still tried.
    const auto set = [&](const QString &path, mode_t mode) {
        const QByteArray name = native(path);
        // The owner first: a change of owner may clear the set-ID bits.
        if (::lchown(name.constData(), 0, teachers) != 0 || ::chmod(name.constData(), mode) != 0)
            failed << QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    };
    set(dir, ClassRights::folderMode);
    // The folder is set first, then each class file with the mode modeFor picks.
    for (const QString &name : classFiles(dir))
        set(QDir(dir).filePath(name), modeFor(name));
    return failed;
}

AccountRights accountRights(const QString &dir)
{
    AccountRights rights;
    // Playing needs both a folder that checkClassFolder finds ready and a readable GLOBSET.VZ.
    rights.canRead = checkClassFolder(dir, false) == ClassFolderState::Ready
                     && QFileInfo(QDir(dir).filePath(QStringLiteral("GLOBSET.VZ"))).isReadable();
    rights.canLog = canChangeClassFile(dir, QStringLiteral("LOG.VZ"));
    rights.canChangeSettings = canChangeClassFile(dir, QStringLiteral("GLOBSET.VZ"));
    return rights;
}

QString rightsAdvice(const QString &dir, const QString &fileName)
{
    const QString me = userName(::geteuid());
    const std::optional<struct stat> folder = statOf(dir);
    if (!folder || !S_ISDIR(folder->st_mode))
        return QStringLiteral("%1 is not a folder.").arg(dir);
    // Root is not held back by permissions, so for root the advice points at the file system
    // instead.
    if (::geteuid() == 0)
        return QStringLiteral("the file system refused it (is it read-only, or full?).");
    // Whether the file exists decides the message: changing an existing file, or making a new one
    // in the folder.
    const bool exists = fileExists(QDir(dir).filePath(fileName));
    QString text = exists ? QStringLiteral("this account (%1) may not change it.").arg(me)
                          : QStringLiteral("this account (%1) may not make files in %2.").arg(me, dir);
    // The group hint is added only when the folder's group is not root's and can write to it, as
    // in the shared-class layout.
    if (folder->st_gid != 0 && (folder->st_mode & S_IWGRP)) {
        const QString group = groupName(folder->st_gid);
        text += QStringLiteral(" The class is changed by the group %1: a teacher joins it with"
                               " 'sudo adduser %2 %1' and logs in again.")
                    .arg(group, me);
    }
    return text + QStringLiteral(" 'vzadmin rights %1' checks the folder's rights.").arg(dir);
}

ClassWrite writeClassFile(const QString &dir, const QString &fileName, const QByteArray &bytes, bool overStart)
{
    SteadyWaiter waiter;
    Installation installation(dir, waiter);
    switch (installation.writeFile(fileName, bytes,
                                   overStart ? Installation::Write::OverStart : Installation::Write::Whole)) {
    case UpdateResult::Written:
    // Unchanged counts as a success, while Uncertain counts as a failure, the same as Failed.
    case UpdateResult::Unchanged: return ClassWrite::Written;
    case UpdateResult::Busy: return ClassWrite::Busy;
    case UpdateResult::Failed:
    case UpdateResult::Uncertain: return ClassWrite::Failed;
    }
    // Reached only with a value that none of the cases name.
    return ClassWrite::Failed;
}

} // namespace vz
