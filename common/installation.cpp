/*
 * Reads and changes the program folder's shared files: the global and user settings, the users
 * list, the tracking log and its dated archives, and the yearly progress files. Reads go through
 * readShared; most changes go through updateSharedFile, updateSharedFiles, appendSharedFile or
 * rewriteSharedFile with the folder's LOG.VZ.lock path and the member waiter. A change function
 * gets the bytes before (none for a missing file) and returns the new bytes, or nothing to give up
 * the change. Reads return a Read holding the record, the read error, whether the bytes failed to
 * decode, and the path. A file made in a shared class folder gets group or world write rights.
 */
#include "installation.h"

#include "paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <sys/stat.h>

namespace vz {
namespace {

// A record is written over the start of its file; what follows it is kept
// unless the file is far larger than any settings file.
constexpr qint64 MaxRecordFileBytes = 1 << 20;

// A file made in a class folder that a group shares (set-group-ID) is for
// the whole class: the log and progress files for every account, the rest
// for the teachers.
void giveClassRights(const QString &real)
{
    struct stat folder {};
    // The rights follow the folder that holds the file; a folder that cannot be examined leaves
    // the file's rights as they were made.
    if (real.isEmpty() || ::stat(QFile::encodeName(QFileInfo(real).path()).constData(), &folder) != 0)
        return;
    // Only a set-group-ID folder that its group may write counts as a class folder; anywhere else
    // the rights are left alone.
    if (!(folder.st_mode & S_ISGID) || !(folder.st_mode & S_IWGRP))
        return;
    // The log and the progress files are added to by every pupil's game.
    const QString name = QFileInfo(real).fileName();
    // Anything else made there, such as settings or the users list, is writable by the group only
    // (0664); the log and progress files are writable by everyone (0666).
    const bool everybody = name.compare(QStringLiteral("LOG.VZ"), Qt::CaseInsensitive) == 0
                           || progressFileYear(name).has_value();
    ::chmod(QFile::encodeName(real).constData(), everybody ? 0666 : 0664);
}

template <class T>
Read<T> failed(const FileRead &file, const QString &path)
{
    // A read that failed before decoding: no record, the reader's error, the decode flag false,
    // and the path for the message.
    return {std::nullopt, file.error, false, path};
}

} // namespace

bool isReservedSettingsName(const QString &fileName)
{
    // Compared after trimming and upper-casing, so " log.vz" is reserved too.
    const QString upper = fileName.trimmed().toUpper();
    return upper == u"GLOBSET.VZ" || upper == u"USERS.VZ" || upper == u"LOG.VZ";
}

QString Installation::path(const QString &fileName) const
{
    return JoinPath(m_folder, fileName);
}

QString Installation::lockPath() const
{
    // Empty when the program folder is missing; the changing operations below check for this and
    // fail.
    const QString folder = resolveExisting(m_folder);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("LOG.VZ.lock"));
}

bool Installation::isUserSettingsName(const QString &fileName)
{
    // A user whose name has no letters keeps it as the stem: such a name must
    // not reach a file outside the program folder, nor another kind of
    // settings file (in mode 3 a child called "Log" would overwrite the log).
    return isPlainFileName(fileName) && !isReservedSettingsName(fileName);
}

FileRead Installation::readShared(const QString &fileName, qint64 maxBytes) const
{
    return readSharedFile(lockPath(), path(fileName), maxBytes, m_waiter);
}

UpdateResult Installation::update(const QString &fileName, qint64 maxBytes, const FileChange &change)
{
    const QString lock = lockPath();
    if (lock.isEmpty())
        return UpdateResult::Failed;
    const QString file = path(fileName);
    // Checked before the write, since afterwards the file exists either way: only a file this call
    // made gets class rights.
    const bool existed = fileExists(file);
    const UpdateResult result = updateSharedFile({lock, file, maxBytes, change, {}}, m_waiter);
    if (result == UpdateResult::Written && !existed)
        giveClassRights(resolveExisting(file));
    return result;
}

UpdateResult Installation::writeFile(const QString &fileName, const QByteArray &bytes, Write how)
{
    return update(fileName, MaxRecordFileBytes,
                  [&](const std::optional<QByteArray> &before) -> std::optional<QByteArray> {
                      // OverStart keeps the tail of a longer old file past the new bytes: with an
                      // old file of 100 bytes and 60 new bytes, the result is the new 60 bytes
                      // followed by old bytes 60 to 99.
                      if (how == Write::OverStart && before && before->size() > bytes.size())
                          return bytes + before->mid(bytes.size());
                      return bytes;
                  });
}

Read<GlobalSettings> Installation::readGlobalSettings() const
{
    const QString name = QStringLiteral("GLOBSET.VZ");
    const FileRead file = readShared(name, MaxSettingsFileBytes);
    if (!file.ok())
        return failed<GlobalSettings>(file, path(name));
    const std::optional<GlobalSettings> record = decodeGlobalSettings(file.bytes);
    // A file that reads but does not decode gives no record, no read error and the decode flag
    // set.
    return {record, ReadError::None, !record, path(name)};
}

bool Installation::writeGlobalSettings(const GlobalSettings &settings)
{
    return writeRecord(QStringLiteral("GLOBSET.VZ"), encodeGlobalSettings(settings));
}

UpdateResult Installation::updateGlobalSettings(const std::function<void(GlobalSettings &)> &change)
{
    const QString lock = lockPath();
    if (lock.isEmpty())
        return UpdateResult::Failed;
    bool unreadable = false;
    const UpdateResult result = updateSharedFile(
        {lock,
         path(QStringLiteral("GLOBSET.VZ")),
         MaxSettingsFileBytes,
         [&](const std::optional<QByteArray> &before) -> std::optional<QByteArray> {
             // A missing or undecodable file cannot be changed: the flag turns the result into
             // Failed, whatever the shared update reports for a change given up.
             std::optional<GlobalSettings> record = before ? decodeGlobalSettings(*before) : std::nullopt;
             if (!record) {
                 unreadable = true;
                 return std::nullopt;
             }
             change(*record);
             const QByteArray bytes = encodeGlobalSettings(*record);
             // As in a record write, the new record overwrites the start of the file and whatever
             // the old file held past it is kept.
             return before->size() > bytes.size() ? bytes + before->mid(bytes.size()) : bytes;
         },
         {}},
        m_waiter);
    return unreadable ? UpdateResult::Failed : result;
}

Read<UserSettings> Installation::readUserSettings(const QString &fileName) const
{
    // A name that is not a plain file name, or that is reserved, is refused unread as Unreadable.
    if (!isUserSettingsName(fileName))
        return {std::nullopt, ReadError::Unreadable, false, path(fileName)};
    const FileRead file = readShared(fileName, MaxSettingsFileBytes);
    if (!file.ok())
        return failed<UserSettings>(file, path(fileName));
    const std::optional<UserSettings> record = decodeUserSettings(file.bytes);
    return {record, ReadError::None, !record, path(fileName)};
}

bool Installation::writeUserSettings(const QString &fileName, const UserSettings &settings)
{
    return isUserSettingsName(fileName) && writeRecord(fileName, encodeUserSettings(settings));
}

bool Installation::writeProgramSlot(const QString &fileName, int slot, const ProgramSlot &value,
                                    const UserSettings &whenNew)
{
    // Only slots 0 to 7 are accepted.
    if (!isUserSettingsName(fileName) || slot < 0 || slot >= 8)
        return false;
    const auto change = [&](const std::optional<QByteArray> &before) -> std::optional<QByteArray> {
        // A missing or undecodable file starts from whenNew; otherwise only this slot changes and
        // the others stay as they were read from disk.
        UserSettings record = before ? decodeUserSettings(*before).value_or(whenNew) : whenNew;
        record.ProgramSlot[size_t(slot)] = value;
        const QByteArray bytes = encodeUserSettings(record);
        return before && before->size() > bytes.size() ? bytes + before->mid(bytes.size()) : bytes;
    };
    return update(fileName, MaxRecordFileBytes, change) == UpdateResult::Written;
}

Read<QStringList> Installation::readUserList() const
{
    const QString name = QStringLiteral("USERS.VZ");
    const FileRead file = readShared(name, MaxUsersFileBytes);
    if (!file.ok())
        return failed<QStringList>(file, path(name));
    const std::optional<QStringList> list = decodeUserList(file.bytes);
    return {list, ReadError::None, !list, path(name)};
}

bool Installation::writeUserList(const QStringList &names)
{
    const QString lock = lockPath();
    if (lock.isEmpty())
        return false;
    const QByteArray bytes = encodeUserList(names);
    // The whole list is replaced, whatever the file held.
    return updateSharedFile({lock,
                             path(QStringLiteral("USERS.VZ")),
                             MaxUsersFileBytes,
                             [&](const auto &) { return std::optional(bytes); },
                             {}},
                            m_waiter)
           == UpdateResult::Written;
}

UpdateResult Installation::updateUserList(const std::function<std::optional<QStringList>(const QStringList &)> &change)
{
    const QString lock = lockPath();
    if (lock.isEmpty())
        return UpdateResult::Failed;
    bool unreadable = false;
    const UpdateResult result = updateSharedFile(
        {lock,
         path(QStringLiteral("USERS.VZ")),
         MaxUsersFileBytes,
         [&](const std::optional<QByteArray> &before) -> std::optional<QByteArray> {
             const std::optional<QStringList> list = before ? decodeUserList(*before) : std::nullopt;
             if (!list) {
                 unreadable = true;
                 return std::nullopt;
             }
             // The change sees the decoded list without its first entry (A, B, C reaches it as B,
             // C) and returns the new names, or nothing to give up the change.
             const std::optional<QStringList> names = change(list->mid(1));
             if (!names)
                 return std::nullopt;
             return encodeUserList(*names);
         },
         {}},
        m_waiter);
    return unreadable ? UpdateResult::Failed : result;
}

Read<QByteArray> Installation::readLog() const
{
    const QString name = QStringLiteral("LOG.VZ");
    const FileRead file = readShared(name, MaxLogFileBytes);
    if (!file.ok())
        return failed<QByteArray>(file, path(name));
    const std::optional<QByteArray> text = decodeLog(file.bytes);
    return {text, ReadError::None, !text, path(name)};
}

bool Installation::writeLog(const QByteArray &text)
{
    const QString lock = lockPath();
    const QByteArray bytes = encodeLog(text);
    // A log whose encoding exceeds MaxLogFileBytes is refused before the shared update starts.
    return !lock.isEmpty() && bytes.size() <= MaxLogFileBytes
           && updateSharedFile({lock,
                                path(QStringLiteral("LOG.VZ")),
                                MaxLogFileBytes,
                                [&](const auto &) { return std::optional(bytes); },
                                {}},
                               m_waiter)
                  == UpdateResult::Written;
}

Installation::Appended Installation::appendToLog(const QByteArray &entry, const QByteArray &name, bool maybeWritten)
{
    Appended appended;
    const QString real = resolveExisting(path(QStringLiteral("LOG.VZ")));
    const QString lock = lockPath();
    // The log must already exist as a file with some content: appending never makes it, and its
    // resolved real path is the one updated.
    if (real.isEmpty() || lock.isEmpty() || !QFileInfo(real).isFile() || QFileInfo(real).size() == 0)
        return appended;
    SharedFileUpdate update;
    update.lockPath = lock;
    update.filePath = real;
    update.maxBytes = MaxLogFileBytes;
    // isWhole counts an empty file, or one that decodes as a log, as complete bytes.
    update.isWhole = [](const QByteArray &bytes) { return bytes.isEmpty() || decodeLog(bytes).has_value(); };
    update.change = [&](const std::optional<QByteArray> &before) -> std::optional<QByteArray> {
        // Never made here: a missing or empty log stays so.
        if (!before || before->isEmpty())
            return std::nullopt;
        // maybeWritten covers an earlier write whose result was lost: if the log already holds
        // this entry and name, nothing is added and alreadyThere is set.
        if (maybeWritten) {
            const std::optional<QByteArray> text = decodeLog(*before);
            if (text && logHasEntry(*text, entry, name)) {
                appended.alreadyThere = true;
                return std::nullopt;
            }
        }
        LogAppendOutcome outcome = appendToLogBytes(*before, entry, name);
        appended.outcome = outcome.result;
        // Failed or TooLong leave the log as it was; the outcome is still kept in appended.outcome
        // so the caller sees why.
        if (outcome.result == LogAppend::Failed || outcome.result == LogAppend::TooLong)
            return std::nullopt;
        return std::move(outcome.fileBytes);
    };
    appended.written = updateSharedFile(update, m_waiter);
    return appended;
}

QString Installation::logArchiveName(const QDate &before)
{
    // The date is written year-month-day in an all upper-case name, which logArchiveDate reads
    // back.
    return QStringLiteral("LOG-BEFORE-%1.TXT").arg(before.toString(QStringLiteral("yyyy-MM-dd")));
}

std::optional<QDate> Installation::logArchiveDate(const QString &fileName)
{
    static const QRegularExpression name(QStringLiteral("^LOG-BEFORE-(\\d{4}-\\d{2}-\\d{2})\\.TXT$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = name.match(fileName);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
    // A name of the right shape but with no real day, such as month 13, is not an archive.
    return date.isValid() ? std::optional(date) : std::nullopt;
}

QStringList Installation::logArchives() const
{
    const QString folder = resolveExisting(m_folder);
    if (folder.isEmpty())
        return {};
    QStringList names;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        if (logArchiveDate(name))
            names << name;
    // Sorted by the date in the name, oldest first; every name here passed logArchiveDate, so the
    // dereferences hold.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return *logArchiveDate(a) < *logArchiveDate(b); });
    return names;
}

Read<QByteArray> Installation::readLogArchive(const QString &fileName) const
{
    // Only archive names that stay inside the program folder are read.
    if (!logArchiveDate(fileName) || !isPlainFileName(fileName))
        return {std::nullopt, ReadError::Unreadable, false, path(fileName)};
    const FileRead file = readShared(fileName, MaxLogArchiveBytes);
    if (!file.ok())
        return failed<QByteArray>(file, path(fileName));
    // Archives are returned as stored, without decoding them as a log, so the decode flag is
    // false.
    return {file.bytes, ReadError::None, false, path(fileName)};
}

UpdateResult Installation::moveFromLog(const QString &archiveName, const LogSplit &split)
{
    const QString lock = lockPath();
    if (lock.isEmpty() || !logArchiveDate(archiveName))
        return UpdateResult::Failed;
    bool unreadable = false;
    // Two files with one lock, archive first and log second: the change gets and returns them in
    // that order.
    const std::vector<SharedFileSpec> files{
        {path(archiveName), MaxLogArchiveBytes, {}},
        {path(QStringLiteral("LOG.VZ")), MaxLogFileBytes,
         [](const QByteArray &bytes) { return bytes.isEmpty() || decodeLog(bytes).has_value(); }}};
    const UpdateResult result = updateSharedFiles(
        lock, files,
        [&](const std::vector<std::optional<QByteArray>> &before)
            -> std::optional<std::vector<std::optional<QByteArray>>> {
            // The log must be there and decode; the archive may be missing, and split then
            // receives an empty optional.
            const std::optional<QByteArray> text = before[1] ? decodeLog(*before[1]) : std::nullopt;
            if (!text) {
                unreadable = true;
                return std::nullopt;
            }
            const std::optional<LogMove> moved = split(*text, before[0]);
            if (!moved)
                return std::nullopt;
            const QByteArray log = encodeLog(moved->logText);
            // If either result would pass its size limit, the change is given up for both files.
            if (log.size() > MaxLogFileBytes || moved->archive.size() > MaxLogArchiveBytes)
                return std::nullopt;
            return std::vector<std::optional<QByteArray>>{moved->archive, log};
        },
        m_waiter);
    return unreadable ? UpdateResult::Failed : result;
}

QStringList Installation::progressFiles() const
{
    const QString folder = resolveExisting(m_folder);
    if (folder.isEmpty())
        return {};
    QStringList names;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        if (progressFileYear(name))
            names << name;
    // Sorted by the year in the name, oldest first.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return *progressFileYear(a) < *progressFileYear(b); });
    return names;
}

Read<QByteArray> Installation::readProgressFile(const QString &fileName) const
{
    if (!progressFileYear(fileName) || !isPlainFileName(fileName))
        return {std::nullopt, ReadError::Unreadable, false, path(fileName)};
    const FileRead file = readShared(fileName, MaxProgressFileBytes);
    if (!file.ok())
        return failed<QByteArray>(file, path(fileName));
    return {file.bytes, ReadError::None, false, path(fileName)};
}

Installation::ProgressAppended Installation::appendProgress(const QString &fileName, const QByteArray &rows,
                                                            const QByteArray &maybeThere, LockTiming timing)
{
    ProgressAppended appended;
    const QString lock = lockPath();
    // Refused without a lock path, or unless the name is a progress file name that stays in the
    // folder; appended then keeps its default values.
    if (lock.isEmpty() || !progressFileYear(fileName) || !isPlainFileName(fileName))
        return appended;
    SharedAppend append;
    append.lockPath = lock;
    append.filePath = path(fileName);
    append.maxBytes = MaxProgressFileBytes;
    append.header = progressHeader();
    append.lines = rows;
    append.maybeThere = maybeThere;
    const AppendOutcome outcome = appendSharedFile(append, m_waiter, timing);
    // made means this append created the file, so it gets class rights as new files do in update.
    if (outcome.made)
        giveClassRights(resolveExisting(append.filePath));
    appended.written = outcome.result;
    appended.full = outcome.tooLong;
    appended.alreadyThere = outcome.alreadyThere;
    return appended;
}

UpdateResult Installation::makeProgressFile(const QString &fileName, LockTiming timing)
{
    // The same checks and rights as appendProgress, with no rows to add.
    return appendProgress(fileName, {}, {}, timing).written;
}

UpdateResult
Installation::changeProgressFile(const QString &fileName,
                                 const std::function<std::optional<QByteArray>(const QByteArray &)> &change)
{
    const QString lock = lockPath();
    if (lock.isEmpty() || !progressFileYear(fileName) || !isPlainFileName(fileName))
        return UpdateResult::Failed;
    // The whole file passes through change; the name checks are the same as in appendProgress.
    return rewriteSharedFile(lock, path(fileName), MaxProgressFileBytes, change, m_waiter);
}

} // namespace vz
