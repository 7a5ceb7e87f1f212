#pragma once

#include "files.h"
#include "progressfile.h"
#include "settings.h"
#include "sharedfile.h"
#include "tracklog.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vz {

// A record read from a file of the installation, or why it could not be.
template <class T>
struct Read {
    std::optional<T> value;
    ReadError error = ReadError::None;
    bool damaged = false; // read, but not a record of its kind
    QString path;         // as composed (JoinPath), for the messages

    explicit operator bool() const { return value.has_value(); }
    const T &operator*() const { return *value; }
    const T *operator->() const { return &*value; }
};

// The program folder of an installation: the files every program of the
// family shares there (the settings files, the users list and the tracking
// log), read and written the one way they are read and written, by the games
// and the tools alike: one writer at a time, with one set of size limits.
class Installation {
public:
    static constexpr qint64 MaxSettingsFileBytes = 64 * 1024;
    static constexpr qint64 MaxUsersFileBytes = UserRecordLength * 32769LL;
    // An archive takes the sessions of one log or, archived again on the
    // same day, of a few: far less than this.
    static constexpr qint64 MaxLogArchiveBytes = 4 * 1024 * 1024;

    Installation(QString folder, LockWaiter &waiter) : m_folder(std::move(folder)), m_waiter(waiter) {}

    const QString &folder() const { return m_folder; }
    void setFolder(const QString &folder) { m_folder = folder; }
    // A file of the folder, as the programs compose its name.
    QString path(const QString &fileName) const;

    Read<GlobalSettings> readGlobalSettings() const;
    bool writeGlobalSettings(const GlobalSettings &settings);
    // Changes the record as the file holds it at that moment, under the lock:
    // another PC may have changed another field meanwhile. A file that is
    // missing or damaged is never written over.
    UpdateResult updateGlobalSettings(const std::function<void(GlobalSettings &)> &change);

    // fileName: "TEACHER.VZ" or a child's stem + ".VZ". A name that is not
    // one plain file name, or names another kind of settings file, is never
    // read or written as a user record.
    Read<UserSettings> readUserSettings(const QString &fileName) const;
    bool writeUserSettings(const QString &fileName, const UserSettings &settings);
    // Writes one program's slot into the record as the file holds it at that
    // moment: the other slots belong to other programs or other children. A
    // file that holds no record yet starts as whenNew.
    bool writeProgramSlot(const QString &fileName, int slot, const ProgramSlot &value, const UserSettings &whenNew);
    static bool isUserSettingsName(const QString &fileName);

    // The list as LoadUserList makes it: [0] the count as stored, then names.
    Read<QStringList> readUserList() const;
    bool writeUserList(const QStringList &names);
    // Changes the names (without the count) as the file holds them at that
    // moment, under the lock; change returns nothing to leave the list as it
    // is. A list that cannot be read is never written over.
    UpdateResult updateUserList(const std::function<std::optional<QStringList>(const QStringList &)> &change);

    // Writes a file of the folder: the whole of it, or a record over its
    // start that keeps whatever follows. A file it makes in a class folder
    // shared by a group (the set-group-ID bit) gets the class's rights, so
    // that the next account can use it whatever this one's umask.
    enum class Write { Whole, OverStart };
    UpdateResult writeFile(const QString &fileName, const QByteArray &bytes, Write how);

    // The log's text; writeLog replaces all of it.
    Read<QByteArray> readLog() const;
    bool writeLog(const QByteArray &text);
    struct Appended {
        UpdateResult written = UpdateResult::Failed;
        LogAppend outcome = LogAppend::Failed; // what the entry did to the log
        bool alreadyThere = false;             // a lost write had been carried out
    };
    // Adds an entry to the user's section. A log that is missing or empty is
    // never made here. maybeWritten: an earlier try's result was lost, so
    // the entry may be in its section already, and must not go in twice.
    Appended appendToLog(const QByteArray &entry, const QByteArray &name, bool maybeWritten);

    // Archives of the log: plain text in the log's layout, beside it, one
    // for each date sessions were archived before ("LOG-BEFORE-2026-03-01.TXT").
    static QString logArchiveName(const QDate &before);
    static std::optional<QDate> logArchiveDate(const QString &fileName);
    QStringList logArchives() const; // oldest first
    Read<QByteArray> readLogArchive(const QString &fileName) const;
    // Moves text out of the log into an archive under one hold of the lock.
    // split gets the log's text and the archive's (nothing when there is none
    // yet) and returns the new archive and the new log text, or nothing to
    // leave both. The archive is written first and the log only once it is
    // in place; a log that cannot be read is never written.
    struct LogMove {
        QByteArray archive;
        QByteArray logText;
    };
    using LogSplit =
        std::function<std::optional<LogMove>(const QByteArray &logText, const std::optional<QByteArray> &archive)>;
    UpdateResult moveFromLog(const QString &archiveName, const LogSplit &split);

    // Progress files, one for each school year (progressfile.h), beside the
    // log and under its lock. A game adds to them and never rewrites them;
    // the desk rewrites one only to delete a child's records.
    QStringList progressFiles() const; // oldest first
    Read<QByteArray> readProgressFile(const QString &fileName) const;
    struct ProgressAppended {
        UpdateResult written = UpdateResult::Failed;
        bool full = false;         // nothing was added: the file is at its limit
        bool alreadyThere = false; // the lines of a lost write were found in it
    };
    // Adds rows at the end of the file (made, with its header, when the
    // folder lets this account make it). maybeThere: the rows of an append
    // whose result was lost, added only when they are not there yet.
    // timing: how long to wait for another writer.
    ProgressAppended appendProgress(const QString &fileName, const QByteArray &rows, const QByteArray &maybeThere,
                                    LockTiming timing = {});
    // Makes the file with its header alone when it is not there: in a class
    // folder, a teacher's program makes it for the pupils, who may not.
    UpdateResult makeProgressFile(const QString &fileName, LockTiming timing = {});
    // Rewrites a progress file under the lock, by rename (in place where
    // the folder allows no more): change gets the file as the server holds
    // it and returns the new bytes, or nothing to leave it.
    UpdateResult changeProgressFile(const QString &fileName,
                                    const std::function<std::optional<QByteArray>(const QByteArray &)> &change);

private:
    QString lockPath() const;
    FileRead readShared(const QString &fileName, qint64 maxBytes) const;
    bool writeRecord(const QString &fileName, const QByteArray &record)
    {
        return writeFile(fileName, record, Write::OverStart) == UpdateResult::Written;
    }
    UpdateResult update(const QString &fileName, qint64 maxBytes, const FileChange &change);

    QString m_folder;
    LockWaiter &m_waiter;
};

// Settings files that are not user records and must never be written as one.
bool isReservedSettingsName(const QString &fileName);

} // namespace vz
