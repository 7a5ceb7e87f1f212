/*
 * Carries out two vzadmin commands and returns what each would print as a CommandOutput: an exit
 * status, standard output and error text. whereCommand reads the installation configuration file
 * and reports the class and data folders it names, with the line each comes from. rightsCommand
 * finds the teachers' group for a class folder and, with --fix and as root, makes the year's
 * progress files and sets the designed owner, group and modes. It then reports what this account
 * may do there and each difference from the design.
 */
#include "classcommands.h"

#include "classfolder.h"
#include "installation.h"
#include "installconfig.h"

#include <QDir>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace vz {
namespace {

// Every error of these commands exits with status 1, with the message and a newline as error text
// and nothing on standard output.
CommandOutput failed(const QString &message)
{
    return {1, {}, message + u'\n'};
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// Names the effective user, so a run under sudo reports root; when the user database has no entry,
// the numeric uid is shown instead.
QString thisAccount()
{
    const passwd *pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(::geteuid());
}

} // namespace

CommandOutput whereCommand(const QStringList &args, const QString &configFile)
{
    // Accepts no argument, or exactly one that is class or data: 'where class data' fails on the
    // count and 'where log' on the word.
    if (args.size() > 1 || (args.size() == 1 && args[0] != u"class" && args[0] != u"data"))
        return failed(QStringLiteral("Use 'where', 'where class' or 'where data'."));
    const ConfigRead read = readInstallConfig(configFile);
    // A missing configuration file is an error here, not an empty report.
    if (!read.found)
        return failed(QStringLiteral("There is no configuration file %1: the programs use the folder they are in.")
                          .arg(configFile));
    if (read.problem.kind != ConfigError::None)
        return failed(describeConfigProblem(read.problem));
    const InstallConfig &c = read.config;
    // With one argument the output is the bare folder path and a newline, with no label.
    if (args.size() == 1) {
        const QString folder = args[0] == u"class" ? c.classFolder : c.dataFolder;
        if (folder.isEmpty())
            return failed(QStringLiteral("%1 names no %2 folder.").arg(configFile, args[0]));
        return {0, folder + u'\n', {}};
    }
    const auto line = [](const QString &folder, int number) {
        return folder.isEmpty() ? QStringLiteral("(not named)")
                                : QStringLiteral("%1 (line %2)").arg(folder).arg(number);
    };
    return {0,
            QStringLiteral("Configuration file: %1\nClass folder: %2\nData folder: %3\n")
                .arg(configFile, line(c.classFolder, c.classFolderLine), line(c.dataFolder, c.dataFolderLine)),
            {}};
}

CommandOutput rightsCommand(const QStringList &given)
{
    // A copy, because the options are consumed from the front with takeFirst.
    QStringList args = given;
    if (args.isEmpty())
        return failed(QStringLiteral("rights takes the class folder."));
    const QString dir = args.takeFirst();
    QString asked;
    bool fix = false;
    // Options may come in any order after the folder, and a later --group replaces an earlier one;
    // --group as the last word, with no value, falls to the usage error.
    while (!args.isEmpty()) {
        const QString opt = args.takeFirst();
        if (opt == u"--fix")
            fix = true;
        else if (opt == u"--group" && !args.isEmpty())
            asked = args.takeFirst();
        else
            return failed(QStringLiteral("Use 'rights DIR [--group G] [--fix]'."));
    }
    if (!QFileInfo(dir).isDir())
        return failed(QStringLiteral("%1 is not a folder. 'vzadmin init %1' makes a class there.").arg(dir));
    const std::optional<gid_t> group = teachersGroup(dir, asked);
    // Used only in the message: without --group, the group that was looked for and not found is
    // the default one.
    const QString wanted = asked.isEmpty() ? kDefaultTeachersGroup : asked;
    if (!group)
        return failed(QStringLiteral("There is no group %1. Make it with 'sudo addgroup --system %1'.").arg(wanted));
    const QString groupText = groupName(*group);
    CommandOutput result;
    if (fix) {
        // The root check comes before anything in the folder is touched.
        if (::geteuid() != 0)
            return failed(QStringLiteral("Only root may set the rights: 'sudo vzadmin rights %1 --group %2 --fix'.")
                              .arg(dir, groupText));
        // Pupils may make no file there: this school year's progress file
        // and the next are made for their games, when they keep records.
        SteadyWaiter waiter;
        Installation installation(dir, waiter);
        const Read<GlobalSettings> global = installation.readGlobalSettings();
        // Progress files are made only when the global settings read and TrackingOn is 1, and
        // before applyClassRights lists the folder, so the new files get the log's owner and mode
        // as well.
        if (global && global->TrackingOn == 1)
            for (const QString &file : progressFilesToMake(QDate::currentDate()))
                installation.makeProgressFile(file);
        const QStringList errors = applyClassRights(dir, *group);
        // Any failure stops the command before the report, naming each path with its system error.
        if (!errors.isEmpty())
            return failed(QStringLiteral("Could not set the rights of %1").arg(errors.join(QStringLiteral(", "))));
        result.out += QStringLiteral("The rights of %1 are set for the teachers' group %2.\n").arg(dir, groupText);
    }
    // The report runs with or without --fix, so after a fix it shows the rights as they now are.
    const AccountRights me = accountRights(dir);
    result.out += QStringLiteral("Class folder: %1 (teachers' group: %2)\n").arg(dir, groupText);
    result.out += QStringLiteral(
                      "This account (%1): may play: %2; may add to the log: %3; may change the settings: %4.\n")
                      .arg(thisAccount(), yesNo(me.canRead), yesNo(me.canLog), yesNo(me.canChangeSettings));
    const QStringList problems = classRightsProblems(dir, *group);
    if (problems.isEmpty()) {
        result.out += QStringLiteral("The rights are as they should be: every account plays and adds to the log, "
                                     "the group %1 changes the settings.\n")
                          .arg(groupText);
    } else {
        for (const QString &p : problems)
            result.out += QStringLiteral("WRONG  ") + p + u'\n';
        result.out += QStringLiteral("To set them: sudo vzadmin rights %1 --group %2 --fix\n").arg(dir, groupText);
        // Status 2 tells rights that differ from the design apart from usage and system errors,
        // which give 1.
        result.status = 2;
    }
    result.out +=
        QStringLiteral("A teacher joins the group with 'sudo adduser NAME %1', then logs in again.\n").arg(groupText);
    return result;
}

} // namespace vz
