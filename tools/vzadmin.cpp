// vzadmin: sets up and looks after an installation of the programs (the
// settings files, users list and tracking log in the program folder) and
// packs and inspects story data files, and checks data folders.

#include "ansi.h"
#include "builtin.h"
#include "classlist.h"
#include "commonmodule.h"
#include "csv.h"
#include "catalogue.h"
#include "classcommands.h"
#include "classfolder.h"
#include "csvexport.h"
#include "datacheck.h"
#include "deskfolder.h"
#include "fatal.h"
#include "files.h"
#include "installation.h"
#include "installconfig.h"
#include "logarchive.h"
#include "paths.h"
#include "progressreport.h"
#include "progresssheet.h"
#include "readingtime.h"
#include "settings.h"
#include "storydatafile.h"
#include "tracklog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <map>
#include <memory>

using namespace vz;
using namespace Qt::StringLiterals;

namespace {

// A single stream on stdout, made on first use and shared by every command. Commands flush it
// before writing raw bytes to stdout through a QFile, so that buffered text comes out first.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// The same for stderr; it carries the Failure message and the warnings about progress files.
QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

// An error the user can act on: printed, and the tool exits with status 1.
struct Failure {
    QString message;
};

// Throws a Failure, which main alone catches: main prints "vzadmin: " and the message, then exits
// with status 1. [[noreturn]] lets non-void functions end with a call to fail.
[[noreturn]] void fail(const QString &message)
{
    throw Failure{message};
}

const char kUsage[] = R"(Usage: vzadmin COMMAND ...

Installation (DIR is the class folder: beside Bram and Tula, or the one
'vzadmin where class' prints on an installed system):
  init DIR [--users NAMES] [--user-mode N] [--tracking on|off]
           [--password P] [--data-dir D] [--force]
      Make GLOBSET.VZ, TEACHER.VZ, USERS.VZ and LOG.VZ. NAMES is a
      comma-separated list. Existing files are kept unless --force is given.
  show DIR                    Print the settings of an installation.
  users list DIR              Print the users list.
  users add DIR NAME...       Add children to the users list.
  users remove DIR NAME...    Take names off the list (their settings stay).
  password set DIR P          Set the teacher password (capitals and digits,
                              at most 8).
  password clear DIR          Remove the teacher password.
  mode DIR [N]                Print or set how users are handled:
                              0 no sign-in, everybody uses TEACHER.VZ
                              1 sign-in, everybody uses TEACHER.VZ
                              3 sign-in, each child has settings of their own
  tracking on|off DIR         Switch the tracking log on or off.
  log show DIR                Print the tracking log.
  where [class|data]          Print the class folder and the data folder
                              that /etc/vz-story-books.conf names.
  rights DIR [--group G] [--fix]
                              Check that every account may play and add to
                              the log of DIR and only the group G (the
                              folder's group, or vz-teachers) may change its
                              settings; --fix sets the rights (root only).
  log export DIR --csv [--from DATE] [--to DATE]
                              Print the sessions of the log and its archives
                              as CSV: child, date, start, program, minutes;
                              lines that are not sessions come last, as they
                              are. DATE is YYYY-MM-DD; both ends are included.
  log archive DIR --before DATE
                              Move the sessions that started before DATE out
                              of LOG.VZ into LOG-BEFORE-DATE.TXT beside it
                              (the log's layout, as plain text), so that the
                              log never fills. The desk and export read
                              archives too.
  report DIR --pdf FILE [--child NAME] [--from DATE] [--to DATE]
                              Write a progress sheet as PDF: the class's, or
                              one child's, with a page of what was found
                              hard when there are progress records. Without
                              dates it covers every session.
  progress DIR --csv|--json [--child NAME] [--from DATE] [--to DATE]
                              Print what the children found hard, from the
                              progress files (PROGRESS-YYYY-YYYY.CSV): the
                              class's figures and each child's (or one
                              child's). CSV columns: child (empty for the
                              class), program, figure, item, count, out of,
                              detail. The figures: "first try" (count right
                              at the first try out of the questions; item: a
                              story, or empty for all), "week" (the same for
                              the week starting on item), "word ending"
                              (starts that made no word, out of the questions
                              on that ending; detail: the non-words),
                              "missing word" (wrong choices; detail: the
                              words chosen), "sentence ending" (times chosen
                              wrongly, out of the questions that offered it;
                              detail: the starts), "not written" (records a
                              game could not write), and for each file
                              "records", "damaged lines" and "unfinished
                              line". Without dates it covers every record.

Story data files:
  story pack PLAIN OUT.DAT    Write a story data file from a frame description.
  story dump FILE.DAT [--json]
                              Read a story data file as the games do and print
                              its pages.

Data folder (the folder the games are given, holding DATA, BMPS and WAVS):
  check-data DIR              Check that DIR holds every story file, picture
                              and sound the games ask for, and that each one
                              can be read. Prints one line per problem, then a
                              summary; the exit status is 2 when there is a
                              problem.
)";

// Uses QDir::filePath, so a name that is already absolute is returned as it is rather than joined
// to dir.
QString fileIn(const QString &dir, const QString &name)
{
    return QDir(dir).filePath(name);
}

// Paths in messages are shown with the platform's native separators.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The installation in a folder, read and written as the games do it.
Installation installation(const QString &dir)
{
    // One SteadyWaiter, made on the first call, is shared by every Installation the tool builds.
    static SteadyWaiter waiter;
    return Installation(dir, waiter);
}

// Returns the value when the read succeeded. A missing file gets a hint to run 'vzadmin init'.
// TooLarge is reported as "far too large", and any other error as "damaged". Either way the
// message names the file and exits through fail.
template <class T>
T readOrFail(const Read<T> &read, const QString &dir)
{
    if (read)
        return *read;
    if (read.error == ReadError::Missing)
        fail(QStringLiteral("%1 is missing. Is %2 an installation folder? 'vzadmin init' makes one.")
                 .arg(shown(nativePath(read.path)), shown(dir)));
    fail(QStringLiteral("%1 is %2.")
             .arg(shown(nativePath(read.path)),
                  read.error == ReadError::TooLarge ? QStringLiteral("far too large") : QStringLiteral("damaged")));
}

GlobalSettings readGlobal(const QString &dir)
{
    return readOrFail(installation(dir).readGlobalSettings(), dir);
}

// Writes a file of the class as the games do, or says what keeps this
// account from it and how to put it right.
void writeClass(const QString &dir, const QString &fileName, const QByteArray &bytes, bool overStart = false)
{
    // Anything other than Written stops the command. Busy names the file, and every other outcome
    // adds rightsAdvice, which says what keeps this account from writing and how to put it right.
    const ClassWrite written = writeClassFile(dir, fileName, bytes, overStart);
    if (written == ClassWrite::Busy)
        fail(QStringLiteral("Could not write %1: a program kept it busy.").arg(shown(fileIn(dir, fileName))));
    if (written != ClassWrite::Written)
        fail(QStringLiteral("Could not write %1: %2").arg(shown(fileIn(dir, fileName)), rightsAdvice(dir, fileName)));
}

// GLOBSET.VZ is the one file the tool writes with overStart set; every other writeClass call
// leaves it false.
void writeGlobal(const QString &dir, const GlobalSettings &g)
{
    writeClass(dir, QStringLiteral("GLOBSET.VZ"), encodeGlobalSettings(g), true);
}

UserSettings readUser(const QString &dir, const QString &fileName)
{
    return readOrFail(installation(dir).readUserSettings(fileName), dir);
}

QStringList readUsers(const QString &dir)
{
    // The first entry of the stored list is dropped, so callers see and compare only the entries
    // after it.
    return readOrFail(installation(dir).readUserList(), dir).mid(1);
}

void writeUsers(const QString &dir, const QStringList &names)
{
    writeClass(dir, QStringLiteral("USERS.VZ"), encodeUserList(names));
}

QString stemOf(const QString &name)
{
    // The settings file of a child is named as the games name it; the
    // letter "A" alone depends on a flag no new user has set.
    return NameToStem(name, 0);
}

// Why a name cannot be a user, or empty when it can.
QString nameProblem(const QString &name, const QStringList &others)
{
    // The checks run in order and the first failure is returned. For example, "Ann " fails on the
    // spaces before any other test, and "ann" fails against an existing "Ann" because the list is
    // compared without regard to case. Two different names whose stems match fail because they
    // would share one settings file.
    if (name.trimmed().isEmpty())
        return QStringLiteral("a name cannot be empty");
    if (name != name.trimmed())
        return QStringLiteral("'%1' starts or ends with a space").arg(name);
    if (name.size() > UserRecordLength)
        return QStringLiteral("'%1' is longer than %2 characters").arg(name).arg(UserRecordLength);
    bool lossless = true;
    // toAnsi is called only for its lossless flag; the converted bytes are thrown away.
    toAnsi(name, &lossless);
    if (!lossless)
        return QStringLiteral("'%1' has a character the users list cannot hold").arg(name);
    const QString stem = stemOf(name);
    const QString file = stem + QStringLiteral(".VZ");
    if (!isPlainFileName(file))
        return QStringLiteral("'%1' would not make a safe settings file name").arg(name);
    if (isReservedSettingsName(file))
        return QStringLiteral("'%1' would use the settings file %2, which belongs to the installation").arg(name, file);
    for (const QString &other : others) {
        if (other.compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("'%1' is on the list already").arg(name);
        if (stemOf(other) == stem)
            return QStringLiteral("'%1' and '%2' would share the settings file %3").arg(name, other, file);
    }
    return {};
}

// Letters are upper-cased before the checks, so "ab12" is accepted as "AB12". An empty text
// passes, and callers decide what empty means.
QString parsePassword(const QString &p)
{
    const QString upper = p.toUpper();
    if (upper.size() > 8)
        fail(QStringLiteral("A password has at most 8 characters."));
    for (QChar c : upper)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            fail(QStringLiteral("A password is made of letters A to Z and digits only."));
    return upper;
}

// Clearing stores the scrambled form of an empty text; cmdShow reports "none" when UnscrambleText
// gives back an empty text.
QString storedPassword(const QString &plain)
{
    return *scrambleText(plain, 8);
}

// Accepts only whole numbers from 0 to 3. Text that does not parse, or a value outside that range
// such as 4, stops the command.
int parseMode(const QString &text)
{
    bool ok = false;
    const int mode = text.toInt(&ok);
    if (!ok || mode < 0 || mode > 3)
        fail(QStringLiteral("The user mode is 0, 1, 2 or 3, not '%1'.").arg(text));
    return mode;
}

// Users in individual mode each need a settings file; a missing one starts
// as a copy of the teacher's.
QStringList makeMissingUserFiles(const QString &dir, const QStringList &names)
{
    // TEACHER.VZ is read and encoded once and copied for each name. Names equal to "Teacher" in
    // any case are skipped, and so are files that already exist, so existing settings are never
    // overwritten. The list of files made is returned for the command's message.
    QStringList made;
    const QByteArray teacher = encodeUserSettings(readUser(dir, QStringLiteral("TEACHER.VZ")));
    for (const QString &name : names) {
        const QString file = stemOf(name) + QStringLiteral(".VZ");
        if (name.compare(QStringLiteral("Teacher"), Qt::CaseInsensitive) == 0 || fileExists(fileIn(dir, file)))
            continue;
        writeClass(dir, file, teacher);
        made << file;
    }
    return made;
}

// Every option and name is checked before the folder is made or any file is written, so a bad
// option leaves nothing behind. Without --force, any of the four files already present stops it.
// Otherwise it writes TEACHER.VZ, USERS.VZ, an empty log and GLOBSET.VZ, and in mode 3 copies the
// new TEACHER.VZ for each user.
int cmdInit(QStringList args)
{
    if (args.isEmpty())
        fail(QStringLiteral("init needs the installation folder."));
    const QString dir = args.takeFirst();
    QStringList users;
    int mode = 0;
    bool tracking = true, force = false;
    QString password, dataDir;
    while (!args.isEmpty()) {
        const QString opt = args.takeFirst();
        // Takes the argument after the option as its value, or stops when the option came last.
        const auto value = [&]() {
            if (args.isEmpty())
                fail(QStringLiteral("%1 needs a value.").arg(opt));
            return args.takeFirst();
        };
        if (opt == u"--users")
            users = value().split(u',', Qt::SkipEmptyParts);
        else if (opt == u"--user-mode")
            mode = parseMode(value());
        else if (opt == u"--tracking") {
            const QString v = value();
            if (v != u"on" && v != u"off")
                fail(QStringLiteral("--tracking takes on or off."));
            tracking = v == u"on";
        } else if (opt == u"--password")
            password = parsePassword(value());
        else if (opt == u"--data-dir")
            dataDir = value();
        else if (opt == u"--force")
            force = true;
        else
            fail(QStringLiteral("Unknown option '%1'.").arg(opt));
    }
    for (QString &u : users)
        u = u.trimmed();
    // Each name is checked against the names before it, so a name repeated in --users is caught at
    // its second appearance.
    for (int i = 0; i < users.size(); ++i) {
        const QString problem = nameProblem(users[i], users.mid(0, i));
        if (!problem.isEmpty())
            fail(QStringLiteral("Cannot add the user: %1.").arg(problem));
    }
    // The length is measured in ANSI bytes, not in QChar units.
    if (toAnsi(dataDir).size() > 255)
        fail(QStringLiteral("The data folder name is longer than 255 characters."));
    if (!QDir().mkpath(dir))
        fail(QStringLiteral("Could not make the folder %1.").arg(shown(dir)));
    const QStringList files{u"GLOBSET.VZ"_s, u"TEACHER.VZ"_s, u"USERS.VZ"_s, u"LOG.VZ"_s};
    if (!force) {
        QStringList existing;
        for (const QString &f : files)
            if (fileExists(fileIn(dir, f)))
                existing << f;
        if (!existing.isEmpty())
            fail(QStringLiteral("%1 already holds %2. Nothing was changed; add --force to replace them.")
                     .arg(shown(dir), existing.join(QStringLiteral(", "))));
    }
    GlobalSettings g;
    g.UserMode = int16_t(mode);
    g.TrackingOn = tracking ? 1 : 0;
    // With no --password, the empty text is stored, which reads back as no password.
    g.TeacherPassword = storedPassword(password);
    g.DataDirSetting = dataDir;
    UserSettings teacher;
    writeClass(dir, QStringLiteral("TEACHER.VZ"), encodeUserSettings(teacher));
    writeClass(dir, QStringLiteral("USERS.VZ"), encodeUserList(users));
    writeClass(dir, QStringLiteral("LOG.VZ"), encodeLog(QByteArray()));
    writeClass(dir, QStringLiteral("GLOBSET.VZ"), encodeGlobalSettings(g));
    QStringList made = files;
    // Only mode 3 gives each child a file of their own. The copies come from the TEACHER.VZ
    // written just above.
    if (mode == 3)
        made += makeMissingUserFiles(dir, users);
    out() << "Made " << made.join(QStringLiteral(", ")) << " in " << shown(dir) << ".\n";
    return 0;
}

// Turns a stored mode into words for show and mode. A value outside 0 to 3, which can only come
// from the file, gets the last text.
QString modeText(int mode)
{
    switch (mode) {
    case 0: return QStringLiteral("no sign-in; everybody uses TEACHER.VZ");
    case 1: return QStringLiteral("sign-in; everybody uses TEACHER.VZ");
    case 2: return QStringLiteral("no sign-in; everybody uses TEACHER.VZ");
    case 3: return QStringLiteral("sign-in; each child has settings of their own");
    default: return QStringLiteral("not a mode these programs know");
    }
}

// GLOBSET.VZ and TEACHER.VZ are both read before anything is printed, so a missing or damaged file
// stops the command with no partial output; the users list is read later.
int cmdShow(QStringList args)
{
    if (args.size() != 1)
        fail(QStringLiteral("show takes the installation folder."));
    const QString dir = args[0];
    const GlobalSettings g = readGlobal(dir);
    const UserSettings t = readUser(dir, QStringLiteral("TEACHER.VZ"));
    out() << "User mode: " << g.UserMode << " (" << modeText(g.UserMode) << ")\n";
    out() << "Tracking log: " << (g.TrackingOn == 1 ? "on" : "off") << "\n";
    // The password itself is never printed: only whether it unscrambles to something.
    out() << "Teacher password: " << (UnscrambleText(g.TeacherPassword, 8).isEmpty() ? "none" : "set") << "\n";
    // A class that names no data folder: the games ask for one at their
    // first start, unless the installed configuration gives them one.
    QString data = trimSpaces(g.DataDirSetting);
    if (data.isEmpty()) {
        // The installed configuration is consulted only when the class names no data folder
        // itself.
        const ConfiguredData configured = configuredDataFolder(dir);
        data =
            configured.folder.isEmpty()
                ? QStringLiteral("(set at the first start)")
                : QStringLiteral("%1 (from %2)").arg(nativePath(configured.folder), nativePath(configured.configFile));
    }
    out() << "Data folder: " << data << "\n";
    out() << "Users: " << readUsers(dir).join(QStringLiteral(", ")) << "\n";
    // Prints one line per program from TEACHER.VZ's slot for it; a blank story name means the
    // games start with the first story they find.
    const auto slot = [&](const char *program, int k) {
        const ProgramSlot &s = t.ProgramSlot[size_t(k)];
        const QString story = trimSpaces(s.Story);
        out() << program << " (TEACHER.VZ): start-up story "
              << (story.isEmpty() ? QStringLiteral("(first found)") : story) << ", options " << s.Options << "\n";
    };
    slot("Blendwise", UserSettings::BramSlot);
    slot("Sentences", UserSettings::TulaSlot);
    return 0;
}

// The subcommand and folder come first, and the list is read before the subcommand is checked.
int cmdUsers(QStringList args)
{
    if (args.size() < 2)
        fail(QStringLiteral("users takes list, add or remove, then the installation folder."));
    const QString sub = args.takeFirst();
    const QString dir = args.takeFirst();
    QStringList users = readUsers(dir);
    if (sub == u"list") {
        for (const QString &u : users)
            out() << u << "\n";
        return 0;
    }
    if (args.isEmpty())
        fail(QStringLiteral("users %1 needs at least one name.").arg(sub));
    if (sub == u"add") {
        // Each name is checked against the list as it grows, so two equal names given together are
        // caught. Any failure comes before writeUsers, so the file is left unchanged.
        for (const QString &name : args) {
            const QString problem = nameProblem(name, users);
            if (!problem.isEmpty())
                fail(QStringLiteral("Cannot add the user: %1. Nothing was changed.").arg(problem));
            users << name;
        }
        writeUsers(dir, users);
        QStringList made;
        // In mode 3, settings files are made for the newly added names only.
        if (readGlobal(dir).UserMode == 3)
            made = makeMissingUserFiles(dir, args);
        out() << "Added " << args.join(QStringLiteral(", ")) << ".";
        if (!made.isEmpty())
            out() << " Made " << made.join(QStringLiteral(", ")) << " from TEACHER.VZ.";
        out() << "\n";
        return 0;
    }
    // Each name removes every entry that matches it without regard to case. A name that matches
    // nothing stops the command before anything is written. The removed children's settings files
    // are not touched.
    if (sub == u"remove") {
        for (const QString &name : args) {
            const qsizetype before = users.size();
            users.removeIf([&](const QString &u) { return u.compare(name, Qt::CaseInsensitive) == 0; });
            if (users.size() == before)
                fail(QStringLiteral("'%1' is not on the list. Nothing was changed.").arg(name));
        }
        writeUsers(dir, users);
        out() << "Removed " << args.join(QStringLiteral(", ")) << ". Their settings files were kept.\n";
        return 0;
    }
    fail(QStringLiteral("users takes list, add or remove, not '%1'.").arg(sub));
}

// "set" needs exactly one more argument and "clear" none; any other shape falls through to the
// usage message.
int cmdPassword(QStringList args)
{
    if (args.size() < 2)
        fail(QStringLiteral("password takes set or clear, then the installation folder."));
    const QString sub = args.takeFirst();
    const QString dir = args.takeFirst();
    GlobalSettings g = readGlobal(dir);
    if (sub == u"set" && args.size() == 1) {
        const QString plain = parsePassword(args[0]);
        // An argument that is empty after checking, such as "", is refused so that clearing has
        // one command.
        if (plain.isEmpty())
            fail(QStringLiteral("An empty password is no password: use 'password clear'."));
        g.TeacherPassword = storedPassword(plain);
        writeGlobal(dir, g);
        out() << "The teacher password is set.\n";
        return 0;
    }
    if (sub == u"clear" && args.isEmpty()) {
        g.TeacherPassword = storedPassword(QString());
        writeGlobal(dir, g);
        out() << "The teacher password is cleared.\n";
        return 0;
    }
    fail(QStringLiteral("Use 'password set DIR P' or 'password clear DIR'."));
}

// With the folder alone it prints the mode; with a new mode it stores it.
int cmdMode(QStringList args)
{
    if (args.isEmpty() || args.size() > 2)
        fail(QStringLiteral("mode takes the installation folder and, to change it, the new mode."));
    const QString dir = args[0];
    GlobalSettings g = readGlobal(dir);
    if (args.size() == 1) {
        out() << g.UserMode << " (" << modeText(g.UserMode) << ")\n";
        return 0;
    }
    g.UserMode = int16_t(parseMode(args[1]));
    QStringList made;
    // The missing settings files are made before GLOBSET.VZ is written, so if one of them cannot
    // be written the command stops with the old mode still stored.
    if (g.UserMode == 3)
        made = makeMissingUserFiles(dir, readUsers(dir));
    writeGlobal(dir, g);
    out() << "User mode " << g.UserMode << ": " << modeText(g.UserMode) << ".";
    if (!made.isEmpty())
        out() << " Made " << made.join(QStringLiteral(", ")) << " from TEACHER.VZ.";
    out() << "\n";
    return 0;
}

// Here the state word comes before the folder, unlike the other commands, and both are checked
// before anything is read.
int cmdTracking(QStringList args)
{
    if (args.size() != 2 || (args[0] != u"on" && args[0] != u"off"))
        fail(QStringLiteral("Use 'tracking on DIR' or 'tracking off DIR'."));
    GlobalSettings g = readGlobal(args[1]);
    g.TrackingOn = args[0] == u"on" ? 1 : 0;
    writeGlobal(args[1], g);
    out() << "The tracking log is " << args[0] << ".\n";
    return 0;
}

// The text must match yyyy-MM-dd and be a real date; a day that does not exist is refused.
QDate parseDate(const QString &option, const QString &text)
{
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        fail(QStringLiteral("%1 takes a date as YYYY-MM-DD, not '%2'.").arg(option, text));
    return date;
}

// The options after the folder of log export, log archive and report.
std::map<QString, QString> parseOptions(QStringList args, const QStringList &withValue, const QStringList &flags)
{
    std::map<QString, QString> options;
    while (!args.isEmpty()) {
        const QString opt = args.takeFirst();
        if (flags.contains(opt)) {
            options[opt] = QString();
        } else if (withValue.contains(opt)) {
            if (args.isEmpty())
                fail(QStringLiteral("%1 needs a value.").arg(opt));
            options[opt] = args.takeFirst();
        } else {
            fail(QStringLiteral("Unknown option '%1'.").arg(opt));
        }
    }
    return options;
}

// The log and its archives, every one of them read or the reason why not.
ClassLog readClassLog(const QString &dir)
{
    Installation inst = installation(dir);
    const ClassFiles files = readClassFiles(inst);
    readOrFail(files.log, dir);
    for (const Read<QByteArray> &archive : files.archives)
        readOrFail(archive, dir);
    return files.classLog();
}

// Gives no period when neither end is given. A single given end is completed from wholeLog up to
// today, so --from alone runs from that date to the log's last day. Ends in the wrong order stop
// the command.
std::optional<Period> parsePeriod(const std::map<QString, QString> &options, const ClassLog &log)
{
    const bool from = options.count(u"--from"_s), to = options.count(u"--to"_s);
    if (!from && !to)
        return std::nullopt;
    const Period whole = wholeLog(log, QDate::currentDate());
    Period period{from ? parseDate(u"--from"_s, options.at(u"--from"_s)) : whole.from,
                  to ? parseDate(u"--to"_s, options.at(u"--to"_s)) : whole.to};
    if (period.to < period.from)
        fail(QStringLiteral("--to is before --from."));
    return period;
}

// The period may be empty, and sessionsCsv gets it as it is.
int cmdLogExport(const QString &dir, const QStringList &args)
{
    const auto options = parseOptions(args, {u"--from"_s, u"--to"_s}, {u"--csv"_s});
    if (!options.count(u"--csv"_s))
        fail(QStringLiteral("log export writes CSV only: add --csv."));
    const ClassLog log = readClassLog(dir);
    const std::optional<Period> period = parsePeriod(options, log);
    // Buffered text is flushed before stdout is opened as a QFile, and the CSV bytes are written
    // raw, without going through the text stream.
    out().flush();
    QFile standardOut;
    if (!standardOut.open(stdout, QIODevice::WriteOnly))
        fail(QStringLiteral("Could not write the CSV."));
    standardOut.write(sessionsCsv(log, period));
    return 0;
}

int cmdLogArchive(const QString &dir, const QStringList &args)
{
    const auto options = parseOptions(args, {u"--before"_s}, {});
    if (!options.count(u"--before"_s))
        fail(QStringLiteral("log archive needs --before DATE."));
    const QDate before = parseDate(u"--before"_s, options.at(u"--before"_s));
    Installation inst = installation(dir);
    ArchiveOutcome outcome;
    // Another program may hold the folder for a while: each try waits.
    for (int attempt = 0; attempt < 3; ++attempt) {
        outcome = archiveLog(inst, before);
        if (outcome.result != UpdateResult::Busy)
            break;
    }
    // The archive path is worked out from outcome.archiveName in every case, so messages can name
    // it even when nothing was written.
    const QString archive = shown(nativePath(inst.path(outcome.archiveName)));
    switch (outcome.result) {
    case UpdateResult::Written:
        out() << "Moved " << outcome.moved << (outcome.moved == 1 ? " session" : " sessions") << " that started before "
              << longDate(before) << " to " << archive << ".\n";
        return 0;
    case UpdateResult::Unchanged:
        out() << "No session in the log started before " << longDate(before) << ". Nothing was changed.\n";
        return 0;
    case UpdateResult::Busy:
        fail(QStringLiteral("Another program kept %1 busy. Nothing was changed; try again in a moment.")
                 .arg(shown(dir)));
    case UpdateResult::Uncertain:
        fail(
            QStringLiteral("The folder went away while %1 was written: run the command again to finish.").arg(archive));
    // Failed is the one case that leaves the switch; every other case returns or stops the
    // command.
    case UpdateResult::Failed: break;
    }
    // Reading the log and the archive again turns a missing or damaged file into its own message.
    // When both read, the general "Could not write" message is given.
    if (outcome.logUnreadable)
        readOrFail(inst.readLog(), dir);
    readOrFail(inst.readLogArchive(outcome.archiveName), dir);
    fail(QStringLiteral("Could not write %1. The log was left as it was.").arg(archive));
}

// export and archive are chosen by the first word and need at least the folder. show needs exactly
// the word and the folder.
int cmdLog(QStringList args)
{
    if (args.size() >= 2 && args[0] == u"export")
        return cmdLogExport(args[1], args.mid(2));
    if (args.size() >= 2 && args[0] == u"archive")
        return cmdLogArchive(args[1], args.mid(2));
    if (args.size() != 2 || args[0] != u"show")
        fail(QStringLiteral("Use 'log show DIR', 'log export DIR --csv' or 'log archive DIR --before DATE'."));
    // The log is converted from ANSI, and CRLF line ends become LF before printing.
    QString shownText = fromAnsi(readOrFail(installation(args[1]).readLog(), args[1]));
    shownText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out() << shownText;
    return 0;
}

// The progress files, every one of them read or the reason why not.
ProgressBook readProgressBook(const QString &dir)
{
    Installation inst = installation(dir);
    ProgressBook book;
    for (const QString &name : inst.progressFiles()) {
        const Read<QByteArray> file = inst.readProgressFile(name);
        book.add(readOrFail(file, dir), file.path);
    }
    return book;
}

// The keys for the count and the details change with the kind of figure. For example, word endings
// use "badStarts" and "nonWords".
QJsonArray hardThingsJson(const std::vector<HardThing> &things, const QString &timesName, const QString &detailsName)
{
    QJsonArray list;
    for (const HardThing &t : things)
        list.append(QJsonObject{{u"item"_s, t.text},
                                {timesName, t.times},
                                {u"questions"_s, t.questions},
                                {detailsName, QJsonArray::fromStringList(t.details)}});
    return list;
}

// "child" is added only when the figures belong to one child, so the class's object has no such
// key.
QJsonObject figuresJson(const HardFigures &f)
{
    QJsonArray stories, weeks;
    for (const StoryFirstTry &s : f.stories)
        stories.append(QJsonObject{{u"story"_s, s.story},
                                   {u"title"_s, s.title},
                                   {u"program"_s, s.program},
                                   {u"questions"_s, s.questions},
                                   {u"firstTry"_s, s.firstTry}});
    for (const WeekFirstTry &w : f.weeks)
        weeks.append(QJsonObject{{u"week"_s, w.week.toString(Qt::ISODate)},
                                 {u"questions"_s, w.questions},
                                 {u"firstTry"_s, w.firstTry},
                                 {u"mistakes"_s, w.mistakes}});
    QJsonObject o{{u"questions"_s, f.questions},
                  {u"firstTry"_s, f.firstTry},
                  {u"badStarts"_s, f.badStarts},
                  {u"wrongChoices"_s, f.wrongChoices},
                  {u"seconds"_s, f.seconds},
                  {u"notWritten"_s, f.notWritten},
                  {u"wordEndings"_s, hardThingsJson(f.endings, u"badStarts"_s, u"nonWords"_s)},
                  {u"missingWords"_s, hardThingsJson(f.words, u"wrongChoices"_s, u"chosenInstead"_s)},
                  {u"sentenceEndings"_s, hardThingsJson(f.sentenceEndings, u"timesChosen"_s, u"starts"_s)},
                  {u"stories"_s, stories},
                  {u"weeks"_s, weeks}};
    if (!f.child.isEmpty())
        o.insert(u"child"_s, f.child);
    return o;
}

// The rows of one child's (or the class's) figures.
QByteArray figuresCsv(const HardFigures &f)
{
    QByteArray csv;
    const auto row = [&](const QString &program, const QString &figure, const QString &item, int count, int outOf,
                         const QString &detail) {
        csv += csvRow({f.child, program, figure, item, QString::number(count),
                       outOf < 0 ? QString() : QString::number(outOf), detail});
    };
    row({}, u"first try"_s, {}, f.firstTry, f.questions, {});
    for (const StoryFirstTry &s : f.stories)
        row(s.program, u"first try"_s, s.story, s.firstTry, s.questions, s.title);
    for (const WeekFirstTry &w : f.weeks)
        row({}, u"week"_s, w.week.toString(Qt::ISODate), w.firstTry, w.questions, {});
    for (const HardThing &t : f.endings)
        row(BlendwiseProgram, u"word ending"_s, t.text, t.times, t.questions, t.details.join(u", "_s));
    for (const HardThing &t : f.words)
        row(BlendwiseProgram, u"missing word"_s, t.text, t.times, t.questions, t.details.join(u", "_s));
    for (const HardThing &t : f.sentenceEndings)
        row(SentencesProgram, u"sentence ending"_s, t.text, t.times, t.questions, t.details.join(u" | "_s));
    if (f.notWritten > 0)
        row({}, u"not written"_s, {}, f.notWritten, -1, {});
    return csv;
}

// Unlike the log, a period is always set: missing ends come from wholeProgress up to today. With
// --child, only that child is reported and the class figures are left out; otherwise every child
// in the progress files is reported, with the class first. Output is JSON or CSV, and warnings
// about nearly full files go to stderr.
int cmdProgress(QStringList args)
{
    if (args.isEmpty())
        fail(QStringLiteral("progress takes the class folder, then --csv or --json."));
    const QString dir = args.takeFirst();
    const auto options = parseOptions(args, {u"--child"_s, u"--from"_s, u"--to"_s}, {u"--csv"_s, u"--json"_s});
    const bool json = options.count(u"--json"_s);
    // The two flags being equal means both were given or neither was; either case is refused.
    if (json == bool(options.count(u"--csv"_s)))
        fail(QStringLiteral("progress prints CSV or JSON: add --csv or --json."));
    // The settings are read only so that a folder that is not an installation stops the command
    // here.
    readGlobal(dir);
    const ProgressBook book = readProgressBook(dir);
    const QDate today = QDate::currentDate();
    const Period whole = wholeProgress(book, today);
    const bool from = options.count(u"--from"_s), to = options.count(u"--to"_s);
    const Period period{from ? parseDate(u"--from"_s, options.at(u"--from"_s)) : whole.from,
                        to ? parseDate(u"--to"_s, options.at(u"--to"_s)) : whole.to};
    if (period.to < period.from)
        fail(QStringLiteral("--to is before --from."));
    QStringList children;
    if (options.count(u"--child"_s)) {
        const QString child = options.at(u"--child"_s);
        // A child is accepted when they have records or are on the class list, so a listed child
        // with no records gets figures of zero.
        if (!book.children().contains(child) && !readUsers(dir).contains(child))
            fail(QStringLiteral("'%1' is not on the class list and has no progress records.").arg(child));
        children << child;
    } else {
        children = book.children();
    }
    const std::optional<HardFigures> classFigures = options.count(u"--child"_s)
                                                        ? std::nullopt
                                                        : std::optional(hardFigures(book, {}, period));
    QByteArray bytes;
    if (json) {
        QJsonArray files, each;
        for (const ProgressFileState &state : book.files)
            files.append(QJsonObject{{u"file"_s, QFileInfo(nativePath(state.source)).fileName()},
                                     {u"records"_s, state.records},
                                     {u"damagedLines"_s, state.damaged},
                                     {u"unfinishedLines"_s, state.unfinished},
                                     {u"notWritten"_s, state.notWritten},
                                     {u"bytes"_s, state.bytes}});
        for (const QString &child : children)
            each.append(figuresJson(hardFigures(book, child, period)));
        QJsonObject doc{{u"from"_s, period.from.toString(Qt::ISODate)},
                        {u"to"_s, period.to.toString(Qt::ISODate)},
                        {u"files"_s, files},
                        {u"children"_s, each}};
        if (classFigures)
            doc.insert(u"class"_s, figuresJson(*classFigures));
        bytes = QJsonDocument(doc).toJson(QJsonDocument::Indented);
    } else {
        bytes = csvRow({u"Child"_s, u"Program"_s, u"Figure"_s, u"Item"_s, u"Count"_s, u"Out of"_s, u"Detail"_s});
        for (const ProgressFileState &state : book.files) {
            const QString name = QFileInfo(nativePath(state.source)).fileName();
            bytes += csvRow({{}, {}, u"records"_s, name, QString::number(state.records), {}, {}});
            bytes += csvRow({{}, {}, u"damaged lines"_s, name, QString::number(state.damaged), {}, {}});
            if (state.unfinished > 0)
                bytes += csvRow({{}, {}, u"unfinished line"_s, name, QString::number(state.unfinished), {}, {}});
        }
        if (classFigures)
            bytes += figuresCsv(*classFigures);
        for (const QString &child : children)
            bytes += figuresCsv(hardFigures(book, child, period));
    }
    // The share is bytes * 100 / MaxProgressFileBytes in whole percent, printed for each file at
    // or past NearlyFullProgressBytes.
    for (const ProgressFileState &state : book.files)
        if (state.bytes >= NearlyFullProgressBytes)
            err() << shown(nativePath(state.source)) << " is " << state.bytes * 100 / MaxProgressFileBytes
                  << "% full: at its limit the games keep no more records this school year.\n";
    // Both streams are flushed before the raw write, so the warnings and any earlier text are not
    // left behind the figures.
    err().flush();
    out().flush();
    QFile standardOut;
    if (!standardOut.open(stdout, QIODevice::WriteOnly))
        fail(QStringLiteral("Could not write the figures."));
    standardOut.write(bytes);
    return 0;
}

// Without dates, the period is the whole log. The sheet request takes the reading report, the
// folder's name as the class name, today's date and the progress files. --child must name someone
// the report knows. writeSheetsPdf fills in the problem text when it fails.
int cmdReport(QStringList args)
{
    if (args.isEmpty())
        fail(QStringLiteral("report takes the installation folder, then --pdf FILE."));
    const QString dir = args.takeFirst();
    const auto options = parseOptions(args, {u"--pdf"_s, u"--child"_s, u"--from"_s, u"--to"_s}, {});
    if (!options.count(u"--pdf"_s))
        fail(QStringLiteral("report writes a PDF: add --pdf FILE."));
    const QStringList users = readUsers(dir);
    const ClassLog log = readClassLog(dir);
    const Period period = parsePeriod(options, log).value_or(wholeLog(log, QDate::currentDate()));
    SheetRequest request{
        readingReport(log, users, period), {}, QFileInfo(dir).fileName(), QDate::currentDate(), readProgressBook(dir)};
    if (options.count(u"--child"_s)) {
        const QString child = options.at(u"--child"_s);
        if (!request.report.child(child))
            fail(QStringLiteral("'%1' is not on the class list and has no sessions in the log.").arg(child));
        request.children << child;
    }
    const QString file = options.at(u"--pdf"_s);
    QString problem;
    if (!writeSheetsPdf(file, request, &problem))
        fail(problem);
    out() << "Wrote " << shown(file) << ": "
          << (request.children.isEmpty() ? QStringLiteral("the class's") : request.children[0] + u"'s"_s)
          << " progress sheet, " << longDate(period.from) << " to " << longDate(period.to) << ".\n";
    return 0;
}

int cmdStory(QStringList args)
{
    if (args.size() < 2)
        fail(QStringLiteral("Use 'story pack PLAIN OUT.DAT' or 'story dump FILE.DAT [--json]'."));
    const QString sub = args.takeFirst();
    // The plain description is read as UTF-8. The OUT file is replaced only after packing
    // succeeds, so a packing error leaves it untouched.
    if (sub == u"pack" && args.size() == 2) {
        QFile plain(args[0]);
        if (!plain.open(QIODevice::ReadOnly))
            fail(QStringLiteral("Could not read %1.").arg(shown(args[0])));
        const PackResult packed = packStoryText(QString::fromUtf8(plain.readAll()));
        if (!packed.error.isEmpty())
            fail(QStringLiteral("%1, %2.").arg(shown(args[0]), packed.error));
        if (!replaceFileAtomically(args[1], packed.bytes))
            fail(QStringLiteral("Could not write %1.").arg(shown(args[1])));
        out() << "Wrote " << shown(args[1]) << ".\n";
        return 0;
    }
    if (sub == u"dump" && (args.size() == 1 || (args.size() == 2 && args[1] == u"--json"))) {
        const QString path = args[0];
        const FileRead read = readFile(path, MaxStoryFileBytes);
        StoryData data;
        // A file that could not be read is mapped to the same errors the parser gives: missing
        // becomes StoryError::File, and any other read error becomes BadFile.
        if (!read.ok())
            data.error = read.error == ReadError::Missing ? StoryError::File : StoryError::BadFile;
        else
            data = parseStoryData(read.bytes);
        if (data.error != StoryError::None) {
            // The message is the one the games would show for this error, with the absolute path,
            // printed to stderr with LF line ends. The exit status 2 separates it from usage
            // failures, which give 1.
            QString text = fatalMessage(storyErrorKind(data.error), QFileInfo(path).absoluteFilePath(),
                                        QStringLiteral("vzadmin"), QString())
                               .text;
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            err() << text << "\n";
            return 2;
        }
        const int16_t pageCount = 10; // the games' reader always starts a story at ten pages
        if (args.size() == 2) {
            // The JSON lists every page with its picture, place and size in the story's units, and
            // its "next" text converted from ANSI.
            QJsonArray pages;
            for (const StoryPage &p : data.pages)
                pages.append(QJsonObject{{u"picture"_s, fromAnsi(p.PagePicture)},
                                         {u"left"_s, p.PageLeft},
                                         {u"top"_s, p.PageTop},
                                         {u"width"_s, p.PageWidth},
                                         {u"height"_s, p.PageHeight},
                                         {u"next"_s, fromAnsi(p.PageNext)}});
            QJsonArray header;
            for (const QByteArray &line : data.header)
                header.append(fromAnsi(line));
            const QJsonObject doc{{u"header"_s, header},
                                  {u"frames"_s, data.frameCount},
                                  {u"pageCount"_s, pageCount},
                                  {u"pages"_s, pages}};
            out() << QJsonDocument(doc).toJson(QJsonDocument::Indented);
            return 0;
        }
        out() << "Header: " << fromAnsi(data.header[0]) << "\n";
        out() << "Frames: " << data.frameCount << "\n";
        out() << "Page count: " << pageCount << "\n";
        for (size_t i = 0; i < data.pages.size(); ++i) {
            const StoryPage &p = data.pages[i];
            out() << "Page " << (i + 1) << ": picture " << fromAnsi(p.PagePicture) << ", left " << p.PageLeft
                  << ", top " << p.PageTop << ", width " << p.PageWidth << ", height " << p.PageHeight;
            // The "next" text is printed only when the page has one.
            if (!p.PageNext.isEmpty())
                out() << ", next \"" << fromAnsi(p.PageNext) << "\"";
            out() << "\n";
        }
        return 0;
    }
    fail(QStringLiteral("Use 'story pack PLAIN OUT.DAT' or 'story dump FILE.DAT [--json]'."));
}

// Prints what a command of another file made.
int printed(const CommandOutput &result)
{
    out() << result.out;
    out().flush();
    err() << result.err;
    err().flush();
    return result.status;
}

int cmdWhere(QStringList args)
{
    return printed(whereCommand(args, installConfigFile()));
}

int cmdRights(QStringList args)
{
    return printed(rightsCommand(args));
}

// The folder is checked against the built-in word-start and sentence tables. One line is printed
// per problem, tagged MISSING or UNREADABLE with its purpose and any reason, then a summary. Any
// problem gives exit status 2, apart from the 1 used for usage failures.
int cmdCheckData(QStringList args)
{
    if (args.size() != 1)
        fail(QStringLiteral("check-data takes the data folder."));
    const QString dir = args[0];
    if (!QFileInfo(dir).isDir())
        fail(QStringLiteral("%1 is not a folder.").arg(shown(dir)));
    const DataCheckResult result = checkDataFolder(dir, builtInWordStartTable(), builtInSentenceTable());
    int missing = 0;
    for (const DataProblem &p : result.problems) {
        const bool isMissing = p.kind == DataProblem::Kind::Missing;
        missing += isMissing ? 1 : 0;
        out() << (isMissing ? "MISSING     " : "UNREADABLE  ") << p.path << "  (" << p.purpose;
        if (!p.reason.isEmpty())
            out() << ": " << p.reason;
        out() << ")\n";
    }
    const QString folder = shown(QFileInfo(dir).absoluteFilePath());
    if (result.problems.empty()) {
        out() << "All " << result.filesChecked << " files the games need are in " << folder << " and can be read.\n";
        return 0;
    }
    out() << "Checked " << result.filesChecked << " files in " << folder << ": " << missing << " missing, "
          << (result.problems.size() - size_t(missing)) << " unreadable. The games need every file listed above.\n";
    return 2;
}

} // namespace

// Only the report command gets a QGuiApplication, which it needs to draw the sheet. Every other
// command runs on a QCoreApplication. No arguments prints the usage and gives status 1, while help
// gives 0. Commands are looked up in a map, and any Failure thrown inside the try block, including
// the one for an unknown command, ends with the message on stderr and status 1.
int main(int argc, char **argv)
{
    // A report is drawn, which needs the GUI's fonts, on no screen at all.
    const bool draws = argc > 1 && qstrcmp(argv[1], "report") == 0;
    // The offscreen platform is set only when none is set already, so an explicit choice is kept.
    if (draws && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app(draws ? new QGuiApplication(argc, argv)
                                                      : new QCoreApplication(argc, argv));
    QStringList args = app->arguments().mid(1);
    if (args.isEmpty() || args[0] == u"help" || args[0] == u"--help" || args[0] == u"-h") {
        out() << kUsage;
        return args.isEmpty() ? 1 : 0;
    }
    const QString command = args.takeFirst();
    const std::map<QString, std::function<int(QStringList)>> commands{
        {u"init"_s, cmdInit},         {u"show"_s, cmdShow},     {u"users"_s, cmdUsers},
        {u"password"_s, cmdPassword}, {u"mode"_s, cmdMode},     {u"tracking"_s, cmdTracking},
        {u"log"_s, cmdLog},           {u"story"_s, cmdStory},   {u"check-data"_s, cmdCheckData},
        {u"where"_s, cmdWhere},       {u"rights"_s, cmdRights}, {u"report"_s, cmdReport},
        {u"progress"_s, cmdProgress}};
    const auto it = commands.find(command);
    try {
        if (it == commands.end())
            fail(QStringLiteral("Unknown command '%1'. 'vzadmin help' lists the commands.").arg(command));
        const int status = it->second(args);
        out().flush();
        return status;
    } catch (const Failure &f) {
        // Normal output is flushed first so that it comes out before the error line.
        out().flush();
        err() << "vzadmin: " << f.message << "\n";
        return 1;
    }
}
