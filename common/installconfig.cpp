/*
 * Reads the installation's configuration file and decides where the programs find their class
 * folder. installConfigFile picks the file; readInstallConfig opens it, hands its text to
 * parseInstallConfig, then checks that each folder it names exists. chooseProgramFolders consults
 * that result only when the executable's folder holds no GLOBSET.VZ. checkClassFolder then tests
 * the chosen folder step by step and stops at the first step that fails, and the describe
 * functions turn a problem or a state into the message a program shows. Rights are judged by this
 * process's effective user and groups.
 */
#include "installconfig.h"

#include "files.h"
#include "paths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef VZ_CONFIG_FILE
// A build can define another default path; the environment variable read in installConfigFile
// still takes precedence over it.
#define VZ_CONFIG_FILE "/etc/vz-story-books.conf"
#endif

namespace vz {
namespace {

// These two names are the only settings the parser accepts; describeConfigProblem also compares a
// problem's name with kDataFolder to choose its wording.
const QString kClassFolder = QStringLiteral("class-folder");
const QString kDataFolder = QStringLiteral("data-folder");

// Rights as this process holds them (its effective user and groups).
bool mayAccess(const QString &path, int mode)
{
    // AT_EACCESS makes faccessat check the effective user and group IDs rather than the real ones,
    // so a set-group-ID program is judged by the rights it runs with.
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
}

ConfigProblem problemAt(ConfigError kind, const QString &file, int line, const QString &name, const QString &subject)
{
    return {kind, file, line, name, subject};
}

// Each folder named must be there: a share that is not mounted, or a typing
// slip, is told with its line rather than found by the programs later.
ConfigProblem checkFolder(const QString &file, const QString &name, const QString &folder, int line)
{
    // An empty folder means the file named none, so there is nothing to check.
    if (folder.isEmpty())
        return {};
    const QFileInfo info(folder);
    if (!info.exists())
        return problemAt(ConfigError::NoSuchFolder, file, line, name, folder);
    if (!info.isDir())
        return problemAt(ConfigError::NotAFolder, file, line, name, folder);
    return {};
}

} // namespace

QString installConfigFile()
{
    // A variable that is set but empty counts as unset.
    const QString chosen = qEnvironmentVariable("VZ_STORY_BOOKS_CONF");
    return chosen.isEmpty() ? QStringLiteral(VZ_CONFIG_FILE) : chosen;
}

ConfigRead parseInstallConfig(const QString &file, const QByteArray &text)
{
    ConfigRead read;
    // found is set before parsing, so a result that stops at a bad line still reports that the
    // file exists.
    read.found = true;
    read.config.file = file;
    // Lines split on '\n' alone; a trailing '\r' goes with trimmed(). Numbers are 1-based:
    // "class-folder = /srv/class" as the third line records classFolderLine 3.
    const QStringList lines = QString::fromUtf8(text).split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNumber = i + 1;
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        // No '=' or nothing before it gives an empty name: both "=/srv" and "class-folder" stop as
        // NotASetting, with the whole line as subject.
        const QString name = equals < 0 ? QString() : line.left(equals).trimmed();
        if (name.isEmpty()) {
            // Parsing stops at the first problem, so at most one is reported and settings on later
            // lines are never read.
            read.problem = problemAt(ConfigError::NotASetting, file, lineNumber, {}, line);
            return read;
        }
        const QString value = line.mid(equals + 1).trimmed();
        QString *folder = nullptr;
        int *folderLine = nullptr;
        if (name == kClassFolder) {
            folder = &read.config.classFolder;
            folderLine = &read.config.classFolderLine;
        } else if (name == kDataFolder) {
            folder = &read.config.dataFolder;
            folderLine = &read.config.dataFolderLine;
        } else {
            read.problem = problemAt(ConfigError::UnknownName, file, lineNumber, name, name);
            return read;
        }
        // folderLine stays 0 until the name is first accepted, so a second occurrence is Repeated
        // even when the first gave an empty value.
        if (*folderLine != 0) {
            read.problem = problemAt(ConfigError::Repeated, file, lineNumber, name, name);
            return read;
        }
        // An empty value is allowed and leaves the folder unnamed; any other value must start with
        // '/'.
        if (!value.isEmpty() && !value.startsWith(u'/')) {
            read.problem = problemAt(ConfigError::NotAbsolute, file, lineNumber, name, value);
            return read;
        }
        *folder = value;
        *folderLine = lineNumber;
    }
    return read;
}

ConfigRead readInstallConfig(const QString &file)
{
    ConfigRead read;
    read.config.file = file;
    const QFileInfo info(file);
    // A missing file is not a problem: found stays false and the config stays empty.
    if (!info.exists())
        return read;
    read.found = true;
    QFile f(file);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly)) {
        read.problem = problemAt(ConfigError::Unreadable, file, 0, {}, file);
        return read;
    }
    // Only the first 64 KiB is parsed; text beyond it is ignored.
    read = parseInstallConfig(file, f.read(64 * 1024));
    if (read.problem.kind != ConfigError::None)
        return read;
    // The class folder is checked first, so when both are missing only the class folder is
    // reported.
    read.problem = checkFolder(file, kClassFolder, read.config.classFolder, read.config.classFolderLine);
    if (read.problem.kind == ConfigError::None)
        read.problem = checkFolder(file, kDataFolder, read.config.dataFolder, read.config.dataFolderLine);
    return read;
}

QString describeConfigProblem(const ConfigProblem &p)
{
    const QString where = p.line > 0 ? QStringLiteral("%1, line %2: ").arg(p.file).arg(p.line)
                                     : p.file + QStringLiteral(": ");
    // Any name other than data-folder, an empty one included, is worded as the class folder.
    const QString folderKind = p.name == kDataFolder ? QStringLiteral("data folder") : QStringLiteral("class folder");
    switch (p.kind) {
    case ConfigError::None: return {};
    case ConfigError::Unreadable: return where + QStringLiteral("the configuration file cannot be read.");
    case ConfigError::NotASetting:
        return where + QStringLiteral("\"%1\" is not a setting; write a setting as name = value.").arg(p.subject);
    case ConfigError::UnknownName:
        return where
               + QStringLiteral("there is no setting called \"%1\"; the settings are %2 and %3.")
                     .arg(p.subject, kClassFolder, kDataFolder);
    case ConfigError::Repeated: return where + QStringLiteral("%1 is given a second time.").arg(p.subject);
    case ConfigError::NotAbsolute:
        return where
               + QStringLiteral("the %1 \"%2\" must be given as a full path, starting with /.")
                     .arg(folderKind, p.subject);
    case ConfigError::NoSuchFolder:
        return where + QStringLiteral("the %1 %2 does not exist.").arg(folderKind, p.subject);
    case ConfigError::NotAFolder:
        return where + QStringLiteral("the %1 %2 is a file, not a folder.").arg(folderKind, p.subject);
    }
    // Reached only for a value outside the enum's listed cases.
    return {};
}

ProgramFolders chooseProgramFolders(const QString &exeDir, const QString &configFile)
{
    ProgramFolders folders;
    folders.programDir = exeDir;
    // A GLOBSET.VZ beside the executable means its folder is used as it is, and the configuration
    // is not even read.
    if (fileExists(JoinPath(exeDir, QStringLiteral("GLOBSET.VZ"))))
        return folders;
    const ConfigRead read = readInstallConfig(configFile);
    if (!read.found)
        return folders;
    folders.configFile = configFile;
    // Folders parsed before a problem are still applied below; the kept problem tells the caller
    // not to start.
    folders.problem = read.problem;
    // With no class folder named, the executable's folder stays the program folder.
    if (!read.config.classFolder.isEmpty())
        folders.programDir = read.config.classFolder;
    folders.defaultDataDir = read.config.dataFolder;
    return folders;
}

bool canChangeClassFile(const QString &dir, const QString &fileName)
{
    const QString real = resolveExisting(JoinPath(dir, fileName));
    // An empty resolved path, or anything other than a regular file, counts as not changeable.
    if (real.isEmpty() || !QFileInfo(real).isFile())
        return false;
    if (mayAccess(real, W_OK))
        return true;
    // Replaced by a new file: the folder must take new files and, with its
    // sticky bit set, only the file's or the folder's owner may replace it.
    const QString folder = QFileInfo(real).path();
    // Creating and renaming an entry needs both write and search rights on the folder.
    if (!mayAccess(folder, W_OK | X_OK))
        return false;
    struct stat folderStat {
    }, fileStat{};
    if (::stat(QFile::encodeName(folder).constData(), &folderStat) != 0
        || ::stat(QFile::encodeName(real).constData(), &fileStat) != 0)
        return false;
    const uid_t me = ::geteuid();
    // Without the sticky bit, any account that may write the folder may replace the file; with it,
    // only root, the file's owner or the folder's owner. For example, a pupil's account cannot
    // replace a file another account owns in a sticky folder owned by the teacher.
    return !(folderStat.st_mode & S_ISVTX) || me == 0 || fileStat.st_uid == me || folderStat.st_uid == me;
}

ClassFolderState checkClassFolder(const QString &dir, bool needsLog)
{
    const QFileInfo info(dir);
    if (!info.exists())
        return ClassFolderState::Missing;
    if (!info.isDir())
        return ClassFolderState::NotAFolder;
    if (!mayAccess(dir, R_OK | X_OK))
        return ClassFolderState::NotReadable;
    // Each step assumes the previous ones passed, so a folder this account cannot open is reported
    // as NotReadable, never as NotSetUp.
    if (!fileExists(JoinPath(dir, QStringLiteral("GLOBSET.VZ"))))
        return ClassFolderState::NotSetUp;
    // The log is checked only when the caller will add to it.
    if (needsLog && !canChangeClassFile(dir, QStringLiteral("LOG.VZ")))
        return ClassFolderState::LogNotWritable;
    return ClassFolderState::Ready;
}

QString describeClassFolderState(ClassFolderState state, const QString &dir, const QString &configFile)
{
    const QString folder = nativePath(dir);
    // The line about the configuration is added only when a configuration file named the folder.
    const QString named = configFile.isEmpty()
                              ? QString()
                              : QStringLiteral("\n\nThe class folder is named in %1.").arg(nativePath(configFile));
    const QString rights = QStringLiteral("\n\nWhoever looks after this computer can see what to change with\n"
                                          "vzadmin rights %1")
                               .arg(folder);
    switch (state) {
    case ClassFolderState::Ready: return {};
    case ClassFolderState::Missing:
        return QStringLiteral("The class folder\n\n%1\n\ndoes not exist.").arg(folder) + named;
    case ClassFolderState::NotAFolder:
        return QStringLiteral("The class folder\n\n%1\n\nis a file, not a folder.").arg(folder) + named;
    case ClassFolderState::NotReadable:
        return QStringLiteral("This account may not open the class folder\n\n%1").arg(folder) + rights;
    case ClassFolderState::NotSetUp:
        return QStringLiteral("The class folder\n\n%1\n\nis not set up: its settings file GLOBSET.VZ is not there.\n\n"
                              "Whoever looks after this computer sets it up with\nvzadmin init %1")
                   .arg(folder)
               + named;
    case ClassFolderState::LogNotWritable: {
        // Looks at LOG.VZ again to tell a log that is missing from one this account may not
        // change, since both arrive as LogNotWritable.
        const bool missing = !fileExists(JoinPath(dir, QStringLiteral("LOG.VZ")));
        return QStringLiteral("This session cannot be kept in the class's tracking log: %1\n\n%2\n\n"
                              "You can play, but the session will not be in the log.")
                   .arg(missing ? QStringLiteral("there is no LOG.VZ in the class folder")
                                : QStringLiteral("this account may not change LOG.VZ in the class folder"),
                        folder)
               + rights;
    }
    }
    return {};
}

} // namespace vz
