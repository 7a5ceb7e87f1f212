#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace vz {

// Time for the waits of the shared-file protocol, so that tests can script
// it: a steady clock and a pause that lets it pass.
class LockWaiter {
public:
    virtual ~LockWaiter() = default;
    virtual qint64 elapsedMs() = 0;   // never goes back
    virtual void pause(int ms) = 0;   // holds input, keeps the window painted
    virtual double random() = 0;      // in [0, 1): spreads the retries of many PCs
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
// It is a lock file made with an exclusive create, which the file server
// decides for all its clients at once, written with who holds it and closed
// at once. Byte-range locks were measured and rejected as the main lock: a
// FUSE mount of the share keeps them on its own PC, and a server holds them
// for minutes after a client's power is cut. A lock file that is closed can
// always be removed, also over SMB (an open one cannot).
//
// A holder that died leaves its file behind. On the same PC its process is
// seen to be gone and the lock is broken at once. Another PC's holder is
// judged by this PC's own clock: a lock seen unchanged for staleMs is broken
// (an append takes far less), as is one whose file is older than any
// difference between the clocks of the PCs and the server could explain.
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
    bool tryBreak(const QByteArray &staleToken);

    QString m_path;
    LockWaiter &m_waiter;
    LockTiming m_timing;
    QByteArray m_token;
    bool m_held = false;
    bool m_brokeStale = false;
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

// Changes one file of the program folder with one writer at a time, as every
// PC that shares the folder sees it: takes the folder's lock, reads the file
// (nothing when it does not exist, or is larger than maxBytes), and writes
// what change() makes of it to a temporary file that is renamed over the old
// one, so that no reader ever sees a torn file.
//
// Where the folder lets programs change its files but not create any (a
// common locked-down share), neither the lock file nor the temporary file can
// be made: the file is then locked with a byte-range lock and rewritten in
// place, as programs of the family always did. Such a lock is seen by every
// client of a server that enforces byte-range locks, which Windows and Samba
// do for SMB clients that pass them on.
UpdateResult updateSharedFile(const QString &lockPath, const QString &filePath, qint64 maxBytes, const FileChange &change,
                              LockWaiter &waiter, LockTiming timing = {});

} // namespace vz
