/*
 * Checks and carries out a teacher's changes to a class folder through Installation. Changes to
 * names go through listChange. It hands updateUserList an edit that returns either the new list,
 * or nothing together with a reason, and the reason ends up in ClassChange::problem. In user mode
 * 3, a successful add or rename, and a switch to mode 3, then copy a settings file for each child
 * that lacks one. Other settings are written through updateGlobalSettings once their value passes
 * the checks here.
 */
#include "classlist.h"

#include "ansi.h"
#include "paths.h"

using namespace Qt::StringLiterals;

namespace vz {
namespace {

// Teacher, in any case, is the teacher's own account and never gets a child settings file.
bool isTeacher(const QString &name)
{
    return name.compare(u"Teacher"_s, Qt::CaseInsensitive) == 0;
}

// In user mode 3 each child needs a settings file; a missing one starts as
// the file given (the teacher's unless said otherwise).
ClassChange makeMissingFiles(Installation &installation, const QStringList &names,
                             const QString &startFrom = u"TEACHER.VZ"_s)
{
    ClassChange change;
    change.result = UpdateResult::Written;
    // If the given start file cannot be read, TEACHER.VZ is tried, and a failure is then reported
    // about that second read.
    Read<UserSettings> start = installation.readUserSettings(startFrom);
    if (!start && startFrom != u"TEACHER.VZ"_s)
        start = installation.readUserSettings(u"TEACHER.VZ"_s);
    // Children who already have a file keep it as it is. The first file that cannot be made stops
    // the loop, and the files made before it stay listed in madeFiles.
    for (const QString &name : names) {
        const QString file = childSettingsFile(name);
        if (isTeacher(name) || fileExists(installation.path(file)))
            continue;
        // The start file matters only once a file is missing, so an unreadable TEACHER.VZ causes
        // no problem while every child has a file.
        if (!start) {
            change.result = UpdateResult::Failed;
            change.problem = readProblem(start, u"teacher's settings file"_s)
                             + u" The settings file %1 could not be made."_s.arg(file);
            return change;
        }
        if (!installation.writeUserSettings(file, *start)) {
            change.result = UpdateResult::Failed;
            change.problem = u"The settings file %1 could not be written."_s.arg(nativePath(installation.path(file)));
            return change;
        }
        change.madeFiles << file;
    }
    return change;
}

ClassChange listChange(Installation &installation,
                       const std::function<std::optional<QStringList>(const QStringList &, QString &)> &edit)
{
    ClassChange change;
    // The edit writes its refusal into change.problem by reference. updateUserList's result tells
    // only whether the list was written.
    change.result = installation.updateUserList([&](const QStringList &names) { return edit(names, change.problem); });
    return change;
}

int userMode(const Installation &installation)
{
    const Read<GlobalSettings> global = installation.readGlobalSettings();
    // Gives 0 when the settings cannot be read, so add and rename then make no files.
    return global ? global->UserMode : 0;
}

// Case-insensitive, like the duplicate check, so "ann" finds "Ann".
qsizetype find(const QStringList &names, const QString &name)
{
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

QString childSettingsFile(const QString &name)
{
    // As the games name it: the letter "A" alone depends on a flag no new
    // user has set.
    return NameToStem(name, 0) + u".VZ"_s;
}

// The checks run in order and only the first problem is returned. others must not hold name
// itself, or it is reported as a duplicate; renameChild removes the old name before checking.
QString childNameProblem(const QString &name, const QStringList &others)
{
    if (name.trimmed().isEmpty())
        return u"A name cannot be empty."_s;
    if (name != name.trimmed())
        return u"'%1' starts or ends with a space."_s.arg(name);
    // The length is counted in QString characters, against the record length of the users list.
    if (name.size() > UserRecordLength)
        return u"'%1' is longer than %2 characters."_s.arg(name).arg(UserRecordLength);
    bool lossless = true;
    // Converted only to learn whether every character fits the ANSI code page; the converted text
    // is dropped.
    toAnsi(name, &lossless);
    if (!lossless)
        return u"'%1' has a character the class list cannot hold."_s.arg(name);
    const QString file = childSettingsFile(name);
    if (!isPlainFileName(file))
        return u"'%1' would not make a safe settings file name."_s.arg(name);
    if (isReservedSettingsName(file))
        return u"'%1' would use the settings file %2, which belongs to the installation."_s.arg(name, file);
    for (const QString &other : others) {
        if (other.compare(name, Qt::CaseInsensitive) == 0)
            return u"'%1' is on the list already."_s.arg(name);
        if (childSettingsFile(other) == file)
            return u"'%1' and '%2' would share the settings file %3."_s.arg(name, other, file);
    }
    return {};
}

QString passwordProblem(const QString &plain)
{
    // An empty password passes, and setTeacherPassword stores it to clear the password.
    if (plain.size() > 8)
        return u"A password has at most 8 characters."_s;
    for (QChar c : plain)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return u"A password is made of capital letters A to Z and digits only."_s;
    return {};
}

QString userModeText(int mode)
{
    switch (mode) {
    case 0:
    // Mode 2 reads the same as mode 0, and the class page also shows it as mode 0.
    case 2: return u"Nobody signs in: everybody uses the teacher's settings."_s;
    case 1: return u"Children sign in and share the teacher's settings."_s;
    case 3: return u"Children sign in and each child has settings of their own."_s;
    default: return u"A mode these programs do not know (%1)."_s.arg(mode);
    }
}

// Missing, too large and damaged files get their own wording. Unreadable, and an error of None,
// fall through to the general wording at the end.
template <class T>
QString readProblem(const Read<T> &read, const QString &kind)
{
    if (read)
        return {};
    const QString file = nativePath(read.path);
    if (read.damaged)
        return u"The %1 %2 is damaged: it does not hold what such a file holds."_s.arg(kind, file);
    switch (read.error) {
    case ReadError::Missing: return u"The %1 %2 is missing."_s.arg(kind, file);
    case ReadError::TooLarge: return u"The %1 %2 is far larger than such a file can be."_s.arg(kind, file);
    case ReadError::Unreadable:
    case ReadError::None: break;
    }
    return u"The %1 %2 cannot be opened (no rights to read it, or it is not a file)."_s.arg(kind, file);
}

// Explicit instantiations, so code in other files can call the template with these Read types
// while its body stays here.
template QString readProblem(const Read<GlobalSettings> &, const QString &);
template QString readProblem(const Read<UserSettings> &, const QString &);
template QString readProblem(const Read<QStringList> &, const QString &);
template QString readProblem(const Read<QByteArray> &, const QString &);

QString ClassFiles::teacherPassword() const
{
    // Unscrambled and trimmed of spaces. Gives empty when the settings file could not be read.
    return global ? UnscrambleText(global->TeacherPassword, 8).trimmed() : QString();
}

ClassLog ClassFiles::classLog() const
{
    ClassLog log;
    // Archives come first and the current log last. Files that could not be read are skipped.
    for (const Read<QByteArray> &archive : archives)
        if (archive)
            log.add(*archive, archive.path);
    if (this->log)
        log.add(*this->log, this->log.path);
    return log;
}

ProgressBook ClassFiles::progressBook() const
{
    ProgressBook book;
    // Progress files that could not be read are skipped, and the rest are added in the order they
    // were read.
    for (const Read<QByteArray> &file : progress)
        if (file)
            book.add(*file, file.path);
    return book;
}

ClassFiles readClassFiles(const Installation &installation)
{
    ClassFiles files;
    files.global = installation.readGlobalSettings();
    files.users = installation.readUserList();
    // The first entry of the stored list is not a name (setUserMode skips it too), so only the
    // names are kept here.
    if (files.users)
        files.users.value = files.users->mid(1);
    files.log = installation.readLog();
    for (const QString &name : installation.logArchives())
        files.archives.push_back(installation.readLogArchive(name));
    for (const QString &name : installation.progressFiles())
        files.progress.push_back(installation.readProgressFile(name));
    return files;
}

ClassChange addChild(Installation &installation, const QString &name)
{
    ClassChange change = listChange(installation, [&](const QStringList &names, QString &problem) {
        problem = childNameProblem(name, names);
        // The new name goes at the end. On a problem the edit returns nothing, and nothing is
        // written.
        return problem.isEmpty() ? std::optional(names + QStringList{name}) : std::nullopt;
    });
    // If making the settings file then fails, the name stays on the list. result remains Written
    // and the problem is reported, so ok() is false.
    if (change.ok() && userMode(installation) == 3) {
        const ClassChange made = makeMissingFiles(installation, {name});
        change.madeFiles = made.madeFiles;
        change.problem = made.problem;
    }
    return change;
}

ClassChange renameChild(Installation &installation, const QString &from, const QString &to)
{
    ClassChange change = listChange(installation, [&](const QStringList &names, QString &problem) {
        QStringList renamed = names;
        // The list is the one updateUserList passes in, so a child removed in the meantime is
        // reported and the rename does not go ahead.
        const qsizetype at = find(names, from);
        if (at < 0) {
            problem = u"'%1' is not on the class list any more."_s.arg(from);
            return std::optional<QStringList>();
        }
        renamed.removeAt(at);
        // Checked against the list without the old name, so a change of case alone, "ann" to
        // "Ann", is allowed.
        problem = childNameProblem(to, renamed);
        if (!problem.isEmpty())
            return std::optional<QStringList>();
        // Inserted at the old position, so the order of the sign-in list is kept.
        renamed.insert(at, to);
        return std::optional(renamed);
    });
    // The child keeps their settings under the new name; the old file stays.
    if (change.ok() && userMode(installation) == 3) {
        // The new file is a copy of the old name's file, or of the teacher's if that cannot be
        // read. A file that already exists under the new name is left alone.
        const ClassChange made = makeMissingFiles(installation, {to}, childSettingsFile(from));
        change.madeFiles = made.madeFiles;
        change.problem = made.problem;
    }
    return change;
}

ClassChange removeChild(Installation &installation, const QString &name)
{
    // Only the list entry goes; the child's settings file and logged sessions stay.
    return listChange(installation, [&](const QStringList &names, QString &problem) {
        QStringList left = names;
        const qsizetype at = find(names, name);
        if (at < 0) {
            problem = u"'%1' is not on the class list any more."_s.arg(name);
            return std::optional<QStringList>();
        }
        left.removeAt(at);
        return std::optional(left);
    });
}

ClassChange setUserMode(Installation &installation, int mode)
{
    ClassChange change;
    // Mode 2 is refused here although userModeText knows it; result stays Failed and the problem
    // says why.
    if (mode != 0 && mode != 1 && mode != 3) {
        change.problem = u"The user mode is 0, 1 or 3."_s;
        return change;
    }
    // Every child's file first: the games in mode 3 open it at sign-in.
    if (mode == 3) {
        const Read<QStringList> users = installation.readUserList();
        if (!users) {
            change.problem = readProblem(users, u"class list"_s);
            return change;
        }
        // mid(1) skips the first entry, as readClassFiles does. If a file cannot be made, the mode
        // is not changed, but the files made so far stay.
        change = makeMissingFiles(installation, users->mid(1));
        if (!change.problem.isEmpty())
            return change;
    }
    // This replaces the Written set by makeMissingFiles, so a failed settings write shows as
    // Failed.
    change.result = installation.updateGlobalSettings([&](GlobalSettings &g) { g.UserMode = int16_t(mode); });
    return change;
}

ClassChange setTeacherPassword(Installation &installation, const QString &plain)
{
    ClassChange change;
    change.problem = passwordProblem(plain);
    if (!change.problem.isEmpty())
        return change;
    // Empty plain text is stored too; that is how the password is cleared.
    const QString stored = *scrambleText(plain, 8);
    change.result = installation.updateGlobalSettings([&](GlobalSettings &g) { g.TeacherPassword = stored; });
    return change;
}

ClassChange setTracking(Installation &installation, bool on)
{
    ClassChange change;
    // Stored as 1 or 0, and ClassPage::refresh treats only 1 as on.
    change.result = installation.updateGlobalSettings([&](GlobalSettings &g) { g.TrackingOn = on ? 1 : 0; });
    return change;
}

ClassChange setDataFolder(Installation &installation, const QString &folder)
{
    ClassChange change;
    bool lossless = true;
    // The limit is on the length after conversion to ANSI, and any character that does not convert
    // is refused as well.
    if (toAnsi(folder, &lossless).size() > 255 || !lossless) {
        change.problem = u"The settings file can hold a data folder name of at most 255 characters, without "
                         "characters outside the Western European ones."_s;
        return change;
    }
    change.result = installation.updateGlobalSettings([&](GlobalSettings &g) { g.DataDirSetting = folder; });
    return change;
}

} // namespace vz
