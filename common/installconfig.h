#pragma once

#include <QByteArray>
#include <QString>

namespace vz {

// An installed system keeps its programs in /usr, where no class can live:
// one configuration file names the class folder (the program folder of the
// settings files, users list and log) and the data folder to use when the
// class names none.
struct InstallConfig {
    QString file;
    QString classFolder; // empty when the file names none
    int classFolderLine = 0;
    QString dataFolder; // empty when the file names none
    int dataFolderLine = 0;
};

enum class ConfigError {
    None,
    Unreadable,   // the file is there but cannot be read
    NotASetting,  // a line that is not "name = value"
    UnknownName,  // a name this system does not know
    Repeated,     // a name given twice
    NotAbsolute,  // a folder named without its full path
    NoSuchFolder, // the folder named does not exist
    NotAFolder,   // what is named is a file
};

// What is wrong with a configuration file, and where.
struct ConfigProblem {
    ConfigError kind = ConfigError::None;
    QString file;
    int line = 0;    // 0: the file as a whole
    QString name;    // the setting concerned
    QString subject; // the line, name or folder concerned
};

struct ConfigRead {
    InstallConfig config;
    ConfigProblem problem;
    bool found = false; // false: there is no configuration file
};

// The file the programs and vzadmin read: VZ_STORY_BOOKS_CONF when it is
// set (to try another class, or an unpacked copy), else the system's.
QString installConfigFile();

// The text of a configuration file: "name = value" lines, "#" comments.
ConfigRead parseInstallConfig(const QString &file, const QByteArray &text);
// Reads the file and checks that each folder it names is there.
ConfigRead readInstallConfig(const QString &file);

// One sentence naming the file, the line and what is wrong.
QString describeConfigProblem(const ConfigProblem &problem);

// Where a program finds the files of its class.
struct ProgramFolders {
    QString programDir;
    QString defaultDataDir; // empty: the program folder, as before
    QString configFile;     // the configuration that named them, if any
    ConfigProblem problem;  // set: the programs cannot start
};

// A program folder that holds its settings beside the programs (a clone's
// demo installation, or a class copied whole to a share) is used as it
// is; otherwise the class folder the configuration names; without one,
// the programs' folder still.
ProgramFolders chooseProgramFolders(const QString &exeDir, const QString &configFile);

enum class ClassFolderState {
    Ready,
    Missing,        // no such folder
    NotAFolder,     // a file of that name
    NotReadable,    // this account may not look into it
    NotSetUp,       // no GLOBSET.VZ: vzadmin init was never run there
    LogNotWritable, // this account can neither write LOG.VZ nor replace it
};

// What stands between this account and a session in the class folder:
// reading it, and adding to its log when needsLog is set.
ClassFolderState checkClassFolder(const QString &dir, bool needsLog);

// Whether this account can change a file of the folder the way the
// programs write it: in place, or by replacing it where the folder lets it.
bool canChangeClassFile(const QString &dir, const QString &fileName);

// The message a program shows for a state other than Ready.
QString describeClassFolderState(ClassFolderState state, const QString &dir, const QString &configFile);

} // namespace vz
