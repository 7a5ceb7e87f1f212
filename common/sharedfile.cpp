#include "sharedfile.h"

#include "files.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vz {
namespace {

constexpr int TokenLimit = 512;
constexpr qint64 ClockSkewAllowanceMs = 60000;
const QByteArray kTokenTag("VZLOCK1");

QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

bool writeAll(int fd, QByteArrayView bytes, qint64 offset = -1)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = offset < 0 ? ::write(fd, bytes.data() + done, size_t(bytes.size() - done))
                                     : ::pwrite(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Up to limit + 1 bytes from the start of an open file (so that the caller
// can tell a file that is too large), or nothing when reading fails.
std::optional<QByteArray> readUpTo(int fd, qint64 limit)
{
    QByteArray bytes;
    char buffer[4096];
    while (bytes.size() <= limit) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, off_t(bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

std::optional<QByteArray> readSmall(const QString &path, qint64 limit)
{
    const int fd = ::open(nativeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> bytes = readUpTo(fd, limit);
    ::close(fd);
    return bytes;
}

bool isNoRights(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// A file of the server that another client holds open cannot be replaced
// or removed for a moment (SMB sharing rules).
bool isSharingConflict(int error)
{
    return error == EEXIST || error == EBUSY || error == ETXTBSY || error == EACCES;
}

struct TokenParts {
    QByteArray pc;
    qint64 pid = 0;
};

std::optional<TokenParts> parseToken(const QByteArray &token)
{
    const QList<QByteArray> words = token.trimmed().split(' ');
    if (words.size() != 4 || words[0] != kTokenTag)
        return std::nullopt;
    bool ok = false;
    const qint64 pid = words[2].toLongLong(&ok);
    if (!ok || pid <= 0)
        return std::nullopt;
    return TokenParts{words[1], pid};
}

// The host name and the machine's own id: PCs installed from one image may
// share a name.
QByteArray thisPc()
{
    QByteArray pc = QSysInfo::machineHostName().toUtf8() + '/' + QSysInfo::machineUniqueId();
    pc.replace(' ', '_');
    return pc;
}

enum class Holder { Alive, Gone, Us, OtherPc };

// What this PC can tell of a holder: a process here is alive or gone (this
// very process holds the lock only inside one update, so a token of ours
// was left by a release the share did not carry out); of another PC's,
// nothing.
Holder holderState(const QByteArray &token)
{
    const std::optional<TokenParts> parts = parseToken(token);
    if (!parts || parts->pc != thisPc())
        return Holder::OtherPc;
    if (parts->pid == qint64(::getpid()))
        return Holder::Us;
    return ::kill(pid_t(parts->pid), 0) != 0 && errno == ESRCH ? Holder::Gone : Holder::Alive;
}

// Seconds since the lock file was written, by the server's clock against
// this PC's; nothing when it cannot be told.
std::optional<qint64> ageSeconds(const QString &path)
{
    struct stat st {};
    if (::stat(nativeName(path).constData(), &st) != 0)
        return std::nullopt;
    return qint64(::time(nullptr)) - qint64(st.st_mtime);
}

QString tempNameFor(const QString &realPath)
{
    return realPath + QStringLiteral(".~%1.tmp").arg(QRandomGenerator::global()->generate64(), 16, 16, QChar(u'0'));
}

// Files that a writer which died left beside the file it was replacing.
void clearLeftovers(const QString &realPath, const QString &lockPath)
{
    const QFileInfo target(realPath);
    QDir dir = target.dir();
    const QStringList temps = dir.entryList({target.fileName() + QStringLiteral(".~*.tmp")}, QDir::Files);
    for (const QString &name : temps)
        ::unlink(nativeName(dir.filePath(name)).constData());
    const QFileInfo lock(lockPath);
    const QStringList stale = lock.dir().entryList({lock.fileName() + QStringLiteral(".stale-*")}, QDir::Files);
    for (const QString &name : stale)
        ::unlink(nativeName(lock.dir().filePath(name)).constData());
}

UpdateResult writeInPlace(int fd, const std::optional<QByteArray> &before, const QByteArray &after)
{
    // Only from the first byte that changes: the less is rewritten, the less
    // a reader without a lock can catch half done.
    qsizetype from = 0;
    if (before) {
        const qsizetype common = qMin(before->size(), after.size());
        while (from < common && before->at(from) == after.at(from))
            ++from;
        if (from == after.size() && before->size() == after.size())
            return UpdateResult::Written;
    }
    if (!writeAll(fd, QByteArrayView(after).sliced(from), from))
        return UpdateResult::Failed;
    if (!before || before->size() > after.size())
        if (::ftruncate(fd, off_t(after.size())) != 0)
            return UpdateResult::Failed;
    ::fsync(fd);
    return UpdateResult::Written;
}

// Waits for a byte-range lock over the whole file on fd. Locks that the
// file system cannot take at all are done without, as before.
bool lockRange(int fd, LockWaiter &waiter, const LockTiming &timing)
{
    qint64 start = -1;
    for (;;) {
        struct flock range {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
        // An open-file lock: closing some other handle of the same file in
        // this process does not drop it, as it would a classic one.
        const int command = F_OFD_SETLK;
#else
        const int command = F_SETLK;
#endif
        if (::fcntl(fd, command, &range) == 0)
            return true;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP;
        const qint64 now = waiter.elapsedMs();
        if (start < 0)
            start = now;
        if (now - start >= timing.waitMs)
            return false;
        waiter.pause(20 + int(waiter.random() * 80));
    }
}

UpdateResult updateInPlace(const QString &filePath, qint64 maxBytes, const FileChange &change, LockWaiter &waiter,
                           const LockTiming &timing)
{
    const QString real = resolveExisting(filePath);
    if (real.isEmpty())
        return UpdateResult::Failed;
    const int fd = ::open(nativeName(real).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return UpdateResult::Failed;
    UpdateResult result = UpdateResult::Busy;
    if (lockRange(fd, waiter, timing)) {
        std::optional<QByteArray> before = readUpTo(fd, maxBytes);
        if (before && before->size() > maxBytes)
            before.reset();
        const std::optional<QByteArray> after = change(before);
        result = after ? writeInPlace(fd, before, *after) : UpdateResult::Unchanged;
    }
    ::close(fd); // drops the range lock
    return result;
}

// Writes bytes to a temporary file beside the target and renames it over.
// NoCreateRights comes back when the folder refuses the temporary file.
std::optional<UpdateResult> replaceByRename(const QString &real, const QByteArray &bytes, LockWaiter &waiter)
{
    const QString temp = tempNameFor(real);
    const QByteArray tempName = nativeName(temp);
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return isNoRights(errno) ? std::nullopt : std::optional(UpdateResult::Failed);
    // The new file keeps the rights of the old one, so that a file the whole
    // class may write stays so after one child's program replaced it.
    struct stat old {};
    if (::stat(nativeName(real).constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    bool ok = writeAll(fd, bytes);
    if (ok && ::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP && errno != ENOSYS)
        ok = false;
    if (::close(fd) != 0)
        ok = false;
    if (!ok) {
        ::unlink(tempName.constData());
        return UpdateResult::Failed;
    }
    const QByteArray target = nativeName(real);
    qint64 start = -1;
    for (;;) {
        if (::rename(tempName.constData(), target.constData()) == 0)
            return UpdateResult::Written;
        const int error = errno;
        const qint64 now = waiter.elapsedMs();
        if (start < 0)
            start = now;
        if (isSharingConflict(error) && now - start < 2000) {
            waiter.pause(50 + int(waiter.random() * 100));
            continue;
        }
        if (isSharingConflict(error) || error == ENOENT) {
            ::unlink(tempName.constData());
            return error == ENOENT ? UpdateResult::Failed : UpdateResult::Busy;
        }
        // The share went away mid-rename: the server may have done it.
        const std::optional<QByteArray> there = readSmall(real, bytes.size());
        if (there && *there == bytes)
            return UpdateResult::Written;
        ::unlink(tempName.constData());
        return there ? UpdateResult::Failed : UpdateResult::Uncertain;
    }
}

} // namespace

FolderLock::FolderLock(QString lockPath, LockWaiter &waiter, LockTiming timing)
    : m_path(std::move(lockPath)), m_waiter(waiter), m_timing(timing), m_token(makeToken())
{
}

FolderLock::~FolderLock()
{
    release();
}

QByteArray FolderLock::makeToken()
{
    return kTokenTag + ' ' + thisPc() + ' ' + QByteArray::number(qint64(::getpid())) + ' '
           + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + '\n';
}

FolderLock::Try FolderLock::tryCreate()
{
    const QByteArray name = nativeName(m_path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return Try::Held;
        return isNoRights(errno) ? Try::NoCreateRights : Try::Failed;
    }
    // Other PCs of the class must be able to break it if this one dies.
    ::fchmod(fd, 0666);
    const bool ok = writeAll(fd, m_token);
    if (::close(fd) != 0 || !ok) {
        ::unlink(name.constData());
        return Try::Failed;
    }
    return Try::Acquired;
}

bool FolderLock::tryBreak(const QByteArray &staleToken)
{
    // Moved aside first: of two waiters that judge it stale at once, only
    // one can move it.
    const QString aside = m_path + QStringLiteral(".stale-") + QString::fromLatin1(m_token.trimmed().split(' ').last());
    const QByteArray asideName = nativeName(aside);
    if (::rename(nativeName(m_path).constData(), asideName.constData()) != 0)
        return false;
    const std::optional<QByteArray> moved = readSmall(aside, TokenLimit);
    if (moved && *moved == staleToken) {
        ::unlink(asideName.constData());
        return true;
    }
    // The stale lock had just been replaced by a live holder's: give it back.
    if (moved) {
        const int fd = ::open(nativeName(m_path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            writeAll(fd, *moved);
            ::close(fd);
        }
    }
    ::unlink(asideName.constData());
    return false;
}

LockResult FolderLock::acquire()
{
    if (m_held)
        return LockResult::Acquired;
    m_brokeStale = false;
    qint64 start = -1; // the clock is read only once there is a wait
    QByteArray seen;
    qint64 seenSince = -1;
    for (;;) {
        switch (tryCreate()) {
        case Try::Acquired:
            m_held = true;
            return LockResult::Acquired;
        case Try::NoCreateRights:
            return LockResult::NoCreateRights;
        case Try::Failed:
            return LockResult::Failed;
        case Try::Held:
            break;
        }
        const qint64 now = m_waiter.elapsedMs();
        if (start < 0)
            start = now;
        if (const std::optional<QByteArray> holder = readSmall(m_path, TokenLimit)) {
            const Holder state = holderState(*holder);
            if ((state == Holder::Gone || state == Holder::Us) && tryBreak(*holder)) {
                m_brokeStale = true;
                continue;
            }
            if (seenSince < 0 || *holder != seen) {
                seen = *holder;
                seenSince = now;
            }
            // Another PC's holder is judged by how long this PC has seen it
            // unchanged, or by the file's age when that is beyond any
            // difference between the clocks of a school's PCs and server.
            if (state == Holder::OtherPc) {
                const std::optional<qint64> age = ageSeconds(m_path);
                const bool stale = now - seenSince >= m_timing.staleMs
                                   || (age && *age * 1000 > m_timing.staleMs + ClockSkewAllowanceMs);
                if (stale && tryBreak(seen)) {
                    m_brokeStale = true;
                    seenSince = -1;
                    continue;
                }
            }
        }
        if (now - start >= m_timing.waitMs)
            return LockResult::Busy;
        m_waiter.pause(20 + int(m_waiter.random() * 80));
    }
}

bool FolderLock::stillOurs() const
{
    if (!m_held)
        return false;
    const std::optional<QByteArray> holder = readSmall(m_path, TokenLimit);
    return holder && *holder == m_token;
}

void FolderLock::release()
{
    if (!m_held)
        return;
    m_held = false;
    // Only our own: a lock broken as stale may belong to another PC by now.
    const std::optional<QByteArray> holder = readSmall(m_path, TokenLimit);
    if (holder && *holder == m_token)
        ::unlink(nativeName(m_path).constData());
}

UpdateResult updateSharedFile(const QString &lockPath, const QString &filePath, qint64 maxBytes, const FileChange &change,
                              LockWaiter &waiter, LockTiming timing)
{
    FolderLock lock(lockPath, waiter, timing);
    switch (lock.acquire()) {
    case LockResult::Acquired:
        break;
    case LockResult::NoCreateRights:
        return updateInPlace(filePath, maxBytes, change, waiter, timing);
    case LockResult::Busy:
        return UpdateResult::Busy;
    case LockResult::Failed:
        return UpdateResult::Failed;
    }
    const QString real = resolveForWrite(filePath);
    if (real.isEmpty())
        return UpdateResult::Failed;
    if (lock.brokeStaleLock())
        clearLeftovers(real, lockPath);
    std::optional<QByteArray> before;
    if (QFileInfo::exists(real)) {
        before = readSmall(real, maxBytes);
        if (before && before->size() > maxBytes)
            before.reset();
    }
    const std::optional<QByteArray> after = change(before);
    if (!after)
        return UpdateResult::Unchanged;
    if (!lock.stillOurs())
        return UpdateResult::Busy;
    if (const std::optional<UpdateResult> replaced = replaceByRename(real, *after, waiter))
        return *replaced;
    // The folder takes our lock file but not a temporary one: write in place
    // under the lock we hold.
    const int fd = ::open(nativeName(real).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return UpdateResult::Failed;
    const UpdateResult result = writeInPlace(fd, before, *after);
    ::close(fd);
    return result;
}

} // namespace vz
