#pragma once

#include "files.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vz {

// Time for the waits of the shared-file protocol, so that tests can script
// it: a steady clock and a pause that lets it pass.
class LockWaiter {
public:
    virtual ~LockWaiter() = default;
    virtual qint64 elapsedMs() = 0; // never goes back
    virtual void pause(int ms) = 0; // holds input, keeps the window painted
    virtual double random() = 0;    // in [0, 1): spreads the retries of many PCs
};

// The waits of a program with no window: the steady clock and real sleeps.
class SteadyWaiter : public LockWaiter {
public:
    qint64 elapsedMs() override;
    void pause(int ms) override;
    double random() override;
};

struct LockTiming {
    // A lock whose holder has not changed for this long was left by a program
    // that died (killed, power cut, cable pulled): an append takes far less.
    int staleMs = 10000;
    // How long one writer waits for a busy lock before it reports "busy".
    int waitMs = 12000;
};

enum class LockResult { Acquired, Busy, NoCreateRights, Failed };

// The lock every program takes before it changes a file of the program folder.
//
// It is a folder made beside the files: making a folder is decided by the
// file server for all its clients at once. This was measured on a Samba
// share mounted through FUSE: of processes racing on two mounts, several
// "won" an exclusive create of one file, exactly one won each mkdir, and
// byte-range locks were not seen across mounts at all (nor does a server
// drop them soon after a client's power is cut). Inside the lock folder, a
// folder named with the holder's token says who holds it; nothing is ever
// left open, so the lock can always be removed, also over SMB.
//
// A holder that died leaves its lock behind. A lock that stays for a second
// is looked into: a holder of this PC whose process is gone (or this very
// process, whose release the share lost) is broken at once, a live one of
// this PC never. Another PC's holder is judged by this PC's own clock: a
// lock seen unchanged for staleMs is broken (an append takes far less), as
// is one older than any difference between the clocks could explain.
class FolderLock {
public:
    FolderLock(QString lockPath, LockWaiter &waiter, LockTiming timing = {});
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    LockResult acquire();
    // False once somebody broke the lock as stale: the holder must not write.
    bool stillOurs() const;
    void release();

    const QByteArray &token() const { return m_token; }
    // Set when acquire broke a lock left behind: what its holder left beside
    // it may lie in the folder and can be cleared away now.
    bool brokeStaleLock() const { return m_brokeStale; }

    // The token a holder writes: who, on which PC, and a random part.
    static QByteArray makeToken();

private:
    enum class Try { Acquired, Held, NoCreateRights, Failed };
    Try tryCreate();
    bool tryBreak(qint64 staleIdentity);
    std::optional<QByteArray> holderToken() const;

    QString m_path;
    LockWaiter &m_waiter;
    LockTiming m_timing;
    QByteArray m_token;
    qint64 m_identity = -1; // when our lock was made, as the server tells it
    bool m_held = false;
    bool m_brokeStale = false;
    bool m_breakRefused = false; // a stale lock this account may not move
};

enum class UpdateResult {
    Written,   // the new content is in place
    Unchanged, // change() declined; nothing was written
    Busy,      // another writer kept the lock, or a reader kept the file open
    Failed,    // the file could not be read or written
    Uncertain, // the write was sent but its result was lost (the share went away)
};

// What a change function returns: the new content, or nothing to leave the
// file as it is.
using FileChange = std::function<std::optional<QByteArray>(const std::optional<QByteArray> &before)>;

struct SharedFileUpdate {
    QString lockPath;
    QString filePath;
    qint64 maxBytes = 0; // a larger file is read as nothing
    FileChange change;
    // Whether what was read is the whole file: a PC of a share may for a
    // moment see another PC's new file cut to the old one's length (its
    // file attributes are kept for a second). Until it is whole, the file is
    // read again for a while.
    std::function<bool(const QByteArray &)> isWhole;
};

// Changes one file of the program folder with one writer at a time, as every
// PC that shares the folder sees it: takes the folder's lock, reads the file
// (nothing when it does not exist), and writes what change() makes of it to
// a temporary file that is renamed over the old one, so that no reader ever
// sees a torn file.
//
// Where the folder lets programs change its files but not create any (a
// common locked-down share), neither the lock nor the temporary file can be
// made: the file is then locked with a byte-range lock and rewritten in
// place, as programs of the family always did. Such a lock is seen by every
// client of a server that enforces byte-range locks, which Windows and Samba
// do for SMB clients that pass them on (Windows, the Linux kernel's client;
// not FUSE mounts).
UpdateResult updateSharedFile(const SharedFileUpdate &update, LockWaiter &waiter, LockTiming timing = {});

// One file of a change to several files under one hold of the lock.
struct SharedFileSpec {
    QString filePath;
    qint64 maxBytes = 0; // a larger file is read as nothing
    std::function<bool(const QByteArray &)> isWhole;
};

// What a change to several files returns: for each file its new content, or
// nothing to leave it as it is; nothing at all to leave every file alone.
using FilesChange = std::function<std::optional<std::vector<std::optional<QByteArray>>>(
    const std::vector<std::optional<QByteArray>> &before)>;

// Changes several files of the program folder under one hold of the lock:
// reads them all, then writes each new content by rename, in the order
// given. A file is written only once every file before it is in place, so
// that a move of text from the last file into the first never loses any: a
// write that fails leaves the files after it as they were. A folder that
// takes no new file (nor so the lock) gets Failed: such a change makes one.
UpdateResult updateSharedFiles(const QString &lockPath, const std::vector<SharedFileSpec> &files,
                               const FilesChange &change, LockWaiter &waiter, LockTiming timing = {});

// The size of an open file as the file server has it now: a share's client
// may answer from what it learnt of the file a moment ago, before another
// PC added to it.
std::optional<qint64> currentFileSize(int fd);
std::optional<qint64> currentFileSize(const QString &path);

struct SharedAppend {
    QString lockPath;
    QString filePath;
    qint64 maxBytes = 0;   // nothing is added that would make it longer
    QByteArray header;     // written first into a file that is new or empty
    QByteArray lines;      // whole lines, each with its line end
    QByteArray maybeThere; // lines an append whose result was lost may have added
    bool mayCreate = true; // a missing file is made (with header)
};

struct AppendOutcome {
    UpdateResult result = UpdateResult::Failed;
    bool tooLong = false;      // nothing was added: the file would pass maxBytes
    bool alreadyThere = false; // maybeThere was found in the file's last part
    bool made = false;         // the file was made
};

// Adds lines at the end of a file of the program folder, one writer at a
// time: under the folder's lock and the file's byte-range lock (the range
// lock alone where the folder lock cannot be made), at the end the server
// knows, after a line end (a last line that a writer left without one is
// closed first, and stays a line of its own). The file is never rewritten,
// so the cost of an append does not grow with the file. A write that
// fails is taken back; one whose result the share lost is Uncertain, and
// the next append passes its lines as maybeThere, to be added only when
// the file's last megabyte does not hold them.
AppendOutcome appendSharedFile(const SharedAppend &append, LockWaiter &waiter, LockTiming timing = {});

// Rewrites a file that others add to with appendSharedFile: under the
// folder's lock and the file's range lock (which keep out the appends of
// programs that may make the lock and of those that may not), from what
// the server holds, by rename; in place, under the range lock, where the
// folder lets this account make no file or replace no file of another. An
// append that waited for the range lock of the file replaced finds the new
// file and adds to it.
UpdateResult rewriteSharedFile(const QString &lockPath, const QString &filePath, qint64 maxBytes,
                               const std::function<std::optional<QByteArray>(const QByteArray &)> &change,
                               LockWaiter &waiter, LockTiming timing = {});

// Reads a file of the program folder (nothing when it is missing, larger
// than maxBytes or unreadable). A share client that replaces a file by
// removing the old one and renaming the new one (libsmbclient does) leaves
// it missing for a moment, and a server refuses to open a file that another
// client is renaming, and a client may go on saying "missing" for a few
// seconds after, so a file that cannot be read is tried again for a while
// (4 s); a new file that a writer which died there left under its
// temporary name is put back in place.
FileRead readSharedFile(const QString &lockPath, const QString &filePath, qint64 maxBytes, LockWaiter &waiter);

} // namespace vz
