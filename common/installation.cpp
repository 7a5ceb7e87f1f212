#include "installation.h"

#include "paths.h"

#include <QDir>
#include <QFileInfo>

namespace vz {
namespace {

// A record is written over the start of its file; what follows it is kept
// unless the file is far larger than any settings file.
constexpr qint64 MaxRecordFileBytes = 1 << 20;

template <class T>
Read<T> failed(const FileRead &file, const QString &path)
{
    return {std::nullopt, file.error, false, path};
}

} // namespace

bool isReservedSettingsName(const QString &fileName)
{
    const QString upper = fileName.trimmed().toUpper();
    return upper == u"GLOBSET.VZ" || upper == u"USERS.VZ" || upper == u"LOG.VZ";
}

QString Installation::path(const QString &fileName) const
{
    return JoinPath(m_folder, fileName);
}

QString Installation::lockPath() const
{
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

bool Installation::writeRecord(const QString &fileName, const QByteArray &record)
{
    const QString lock = lockPath();
    if (lock.isEmpty())
        return false;
    const UpdateResult result = updateSharedFile(
        {lock,
         path(fileName),
         MaxRecordFileBytes,
         [&](const std::optional<QByteArray> &before) -> std::optional<QByteArray> {
             return before && before->size() > record.size() ? record + before->mid(record.size()) : record;
         },
         {}},
        m_waiter);
    return result == UpdateResult::Written;
}

Read<GlobalSettings> Installation::readGlobalSettings() const
{
    const QString name = QStringLiteral("GLOBSET.VZ");
    const FileRead file = readShared(name, MaxSettingsFileBytes);
    if (!file.ok())
        return failed<GlobalSettings>(file, path(name));
    const std::optional<GlobalSettings> record = decodeGlobalSettings(file.bytes);
    return {record, ReadError::None, !record, path(name)};
}

bool Installation::writeGlobalSettings(const GlobalSettings &settings)
{
    return writeRecord(QStringLiteral("GLOBSET.VZ"), encodeGlobalSettings(settings));
}

Read<UserSettings> Installation::readUserSettings(const QString &fileName) const
{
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
    const QString lock = lockPath();
    if (!isUserSettingsName(fileName) || lock.isEmpty() || slot < 0 || slot >= 8)
        return false;
    const UpdateResult result = updateSharedFile(
        {lock,
         path(fileName),
         MaxRecordFileBytes,
         [&](const std::optional<QByteArray> &before) -> std::optional<QByteArray> {
             UserSettings record = before ? decodeUserSettings(*before).value_or(whenNew) : whenNew;
             record.ProgramSlot[size_t(slot)] = value;
             const QByteArray bytes = encodeUserSettings(record);
             return before && before->size() > bytes.size() ? bytes + before->mid(bytes.size()) : bytes;
         },
         {}},
        m_waiter);
    return result == UpdateResult::Written;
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
    return updateSharedFile({lock,
                             path(QStringLiteral("USERS.VZ")),
                             MaxUsersFileBytes,
                             [&](const auto &) { return std::optional(bytes); },
                             {}},
                            m_waiter)
           == UpdateResult::Written;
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
    if (real.isEmpty() || lock.isEmpty() || !QFileInfo(real).isFile() || QFileInfo(real).size() == 0)
        return appended;
    SharedFileUpdate update;
    update.lockPath = lock;
    update.filePath = real;
    update.maxBytes = MaxLogFileBytes;
    update.isWhole = [](const QByteArray &bytes) { return bytes.isEmpty() || decodeLog(bytes).has_value(); };
    update.change = [&](const std::optional<QByteArray> &before) -> std::optional<QByteArray> {
        // Never made here: a missing or empty log stays so.
        if (!before || before->isEmpty())
            return std::nullopt;
        if (maybeWritten) {
            const std::optional<QByteArray> text = decodeLog(*before);
            if (text && logHasEntry(*text, entry, name)) {
                appended.alreadyThere = true;
                return std::nullopt;
            }
        }
        LogAppendOutcome outcome = appendToLogBytes(*before, entry, name);
        appended.outcome = outcome.result;
        if (outcome.result == LogAppend::Failed || outcome.result == LogAppend::TooLong)
            return std::nullopt;
        return std::move(outcome.fileBytes);
    };
    appended.written = updateSharedFile(update, m_waiter);
    return appended;
}

} // namespace vz
