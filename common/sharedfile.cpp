#include "sharedfile.h"

#include "files.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <ctime>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vz {
namespace {

constexpr qint64 ClockSkewAllowanceMs = 60000;
// A lock unchanged for this long is looked into: an append takes far less.
constexpr qint64 SuspectMs = 1000;
// A share that fails a request now and then is asked again for this long.
constexpr qint64 FlakyShareMs = 2000;
// Longer than a PC of the share keeps a file's attributes.
constexpr qint64 WholeReadWaitMs = 1500;
// Longer than a PC of the share remembers that a name was missing: a PC
// that looked while another replaced the file is told "missing" for that
// long (smbnetfs keeps it 3 s), and a settings file that stays missing
// ends the game.
constexpr qint64 MissingNameWaitMs = 4000;

QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

bool writeAll(int fd, QByteArrayView bytes, qint64 offset = -1)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = offset < 0
                              ? ::write(fd, bytes.data() + done, size_t(bytes.size() - done))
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

// A holder's token: "<host>+<machine id>+<process>+<random>". It is the name
// of a folder inside the lock, so it holds no separator.
std::optional<TokenParts> parseToken(const QByteArray &token)
{
    const QList<QByteArray> words = token.split('+');
    if (words.size() != 4)
        return std::nullopt;
    bool ok = false;
    const qint64 pid = words[2].toLongLong(&ok);
    if (!ok || pid <= 0)
        return std::nullopt;
    return TokenParts{words[0] + '+' + words[1], pid};
}

QByteArray safeWord(QByteArray word)
{
    for (char &c : word)
        if (!QChar::isLetterOrNumber(uchar(c)) && c != '-' && c != '.')
            c = '-';
    return word.isEmpty() ? QByteArray("unknown") : word;
}

// The host name and the machine's own id: PCs installed from one image may
// share a name.
QByteArray thisPc()
{
    return safeWord(QSysInfo::machineHostName().toUtf8()) + '+' + safeWord(QSysInfo::machineUniqueId());
}

enum class Holder { Unknown, Alive, Gone, Us, OtherPc };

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

// When the entry at path was last changed, by the server's clock, in
// nanoseconds: it tells one holder's lock from the next one's.
std::optional<qint64> changedAt(const QString &path)
{
    struct stat st {};
    if (::lstat(nativeName(path).constData(), &st) != 0)
        return std::nullopt;
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Removes a lock, or what was moved aside of one: a folder with its token
// folder inside, or a lock file of an older version. A client of the share
// that is looking into the folder at that moment makes the server refuse
// for a moment, so it is tried again for a while.
bool removeLock(const QString &path, LockWaiter &waiter)
{
    for (int attempt = 0;; ++attempt) {
        struct stat st {};
        if (::lstat(nativeName(path).constData(), &st) != 0)
            return errno == ENOENT;
        bool ok;
        if (S_ISDIR(st.st_mode)) {
            for (const QString &entry : entriesOf(path))
                ::rmdir(nativeName(path + u'/' + entry).constData());
            ok = ::rmdir(nativeName(path).constData()) == 0;
        } else {
            ok = ::unlink(nativeName(path).constData()) == 0;
        }
        if (ok || errno == ENOENT)
            return true;
        if ((errno != EBUSY && errno != ENOTEMPTY && errno != EACCES) || attempt >= 40)
            return false;
        waiter.pause(20 + int(waiter.random() * 30));
    }
}

QString tempNameFor(const QString &realPath)
{
    return realPath + QStringLiteral(".~%1.tmp").arg(QRandomGenerator::global()->generate64(), 16, 16, QChar(u'0'));
}

// A writer that died between the removal of the old file and the rename of
// its new one (a share client may replace a file in those two steps) left
// the new file under its temporary name: it is put in place.
void restoreOrphan(const QString &realPath, const std::function<bool(const QByteArray &)> &isWhole, qint64 maxBytes)
{
    if (QFileInfo::exists(realPath))
        return;
    const QFileInfo target(realPath);
    const QFileInfoList temps = target.dir().entryInfoList({target.fileName() + QStringLiteral(".~*.tmp")}, QDir::Files,
                                                           QDir::Time);
    for (const QFileInfo &temp : temps) {
        const std::optional<QByteArray> bytes = readSmall(temp.filePath(), maxBytes);
        if (bytes && bytes->size() <= maxBytes && (!isWhole || isWhole(*bytes))
            && ::rename(nativeName(temp.filePath()).constData(), nativeName(realPath).constData()) == 0)
            return;
    }
}

// Files that a writer which died left beside the file it was replacing.
void clearLeftovers(const QString &realPath, const QString &lockPath, LockWaiter &waiter)
{
    const QFileInfo target(realPath);
    QDir dir = target.dir();
    const QStringList temps = dir.entryList({target.fileName() + QStringLiteral(".~*.tmp")}, QDir::Files);
    for (const QString &name : temps)
        ::unlink(nativeName(dir.filePath(name)).constData());
    const QFileInfo lock(lockPath);
    const QStringList stale = lock.dir().entryList({lock.fileName() + QStringLiteral(".stale-*")},
                                                   QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : stale)
        removeLock(lock.dir().filePath(name), waiter);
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

// Reads until read() gives what update.isWhole accepts, for a while.
std::optional<QByteArray> readWhole(const SharedFileUpdate &update, LockWaiter &waiter,
                                    const std::function<std::optional<QByteArray>()> &read)
{
    std::optional<QByteArray> bytes = read();
    qint64 start = -1;
    while (bytes && update.isWhole && !update.isWhole(*bytes)) {
        const qint64 now = waiter.elapsedMs();
        if (start < 0)
            start = now;
        if (now - start >= WholeReadWaitMs)
            break;
        waiter.pause(200);
        bytes = read();
    }
    if (bytes && bytes->size() > update.maxBytes)
        bytes.reset();
    return bytes;
}

// True when fd is the file that path names now.
bool isOpenAs(int fd, const QString &path)
{
    struct stat open {
    }, named{};
    if (::fstat(fd, &open) != 0 || ::stat(nativeName(path).constData(), &named) != 0)
        return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Reads the whole of an open file, as long as the server says it is.
std::optional<QByteArray> readOpenFile(int fd, qint64 maxBytes)
{
    const std::optional<qint64> size = currentFileSize(fd);
    if (!size || *size > maxBytes)
        return std::nullopt;
    std::optional<QByteArray> bytes = readUpTo(fd, maxBytes);
    if (!bytes || bytes->size() != *size)
        return std::nullopt;
    return bytes;
}

UpdateResult updateInPlace(const SharedFileUpdate &update, LockWaiter &waiter, const LockTiming &timing)
{
    const QString real = resolveExisting(update.filePath);
    if (real.isEmpty())
        return UpdateResult::Failed;
    const int fd = ::open(nativeName(real).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return UpdateResult::Failed;
    UpdateResult result = UpdateResult::Busy;
    if (lockRange(fd, waiter, timing)) {
        const std::optional<QByteArray> before = readWhole(update, waiter,
                                                           [&] { return readUpTo(fd, update.maxBytes); });
        const std::optional<QByteArray> after = update.change(before);
        result = after ? writeInPlace(fd, before, *after) : UpdateResult::Unchanged;
    }
    ::close(fd); // drops the range lock
    return result;
}

// Writes bytes to a temporary file beside the target and renames it over.
// Nothing comes back when the folder refuses the temporary file, or refuses
// to let this user replace another's file (a folder with the sticky bit,
// where each may only replace their own): the file is then written in place.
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
        if (error == EPERM) {
            ::unlink(tempName.constData());
            return std::nullopt;
        }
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

qint64 SteadyWaiter::elapsedMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void SteadyWaiter::pause(int ms)
{
    QThread::msleep(ulong(ms));
}

double SteadyWaiter::random()
{
    return QRandomGenerator::global()->generateDouble();
}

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
    return thisPc() + '+' + QByteArray::number(qint64(::getpid())) + '+'
           + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

FolderLock::Try FolderLock::tryCreate()
{
    if (::mkdir(nativeName(m_path).constData(), 0777) != 0) {
        if (errno == EEXIST)
            return Try::Held;
        return isNoRights(errno) ? Try::NoCreateRights : Try::Failed;
    }
    // Other PCs of the class must be able to break it if this one dies.
    ::chmod(nativeName(m_path).constData(), 0777);
    // Who holds it, for a program of this PC that finds it left behind.
    ::mkdir(nativeName(m_path + u'/' + QString::fromLatin1(m_token)).constData(), 0777);
    m_identity = changedAt(m_path).value_or(-1);
    return Try::Acquired;
}

bool FolderLock::tryBreak(qint64 staleIdentity)
{
    // Moved aside first: of two waiters that judge it stale at once, only
    // one can move it.
    const QString aside = m_path + QStringLiteral(".stale-") + QString::fromLatin1(m_token.split('+').last());
    if (::rename(nativeName(m_path).constData(), nativeName(aside).constData()) != 0) {
        // Refused for good only by a folder with the sticky bit; a share
        // may refuse for a moment.
        struct stat folder {};
        m_breakRefused = isNoRights(errno) && ::stat(nativeName(QFileInfo(m_path).path()).constData(), &folder) == 0
                         && (folder.st_mode & S_ISVTX);
        return false;
    }
    if (changedAt(aside) == staleIdentity) {
        removeLock(aside, m_waiter);
        return true;
    }
    // A live holder had taken the lock a moment before: give it back. If a
    // third program took it meanwhile, the live holder sees that it lost
    // the lock before it writes.
    if (::rename(nativeName(aside).constData(), nativeName(m_path).constData()) != 0)
        removeLock(aside, m_waiter);
    return false;
}

std::optional<QByteArray> FolderLock::holderToken() const
{
    const QStringList entries = entriesOf(m_path);
    if (entries.size() != 1)
        return std::nullopt;
    return entries.first().toLatin1();
}

LockResult FolderLock::acquire()
{
    if (m_held)
        return LockResult::Acquired;
    m_brokeStale = false;
    m_breakRefused = false;
    qint64 start = -1; // the clock is read only once there is a wait
    qint64 seen = -1;
    qint64 seenSince = -1;
    qint64 failingSince = -1;
    Holder holder = Holder::Unknown; // looked into once a lock stays a while
    for (;;) {
        const Try tried = tryCreate();
        switch (tried) {
        case Try::Acquired: m_held = true; return LockResult::Acquired;
        case Try::NoCreateRights: return LockResult::NoCreateRights;
        case Try::Failed:
        case Try::Held: break;
        }
        const qint64 now = m_waiter.elapsedMs();
        if (start < 0)
            start = now;
        if (tried == Try::Failed) {
            if (failingSince < 0)
                failingSince = now;
            if (now - failingSince >= FlakyShareMs)
                return LockResult::Failed;
        } else if (const std::optional<qint64> identity = changedAt(m_path)) {
            if (seenSince < 0 || *identity != seen) {
                seen = *identity;
                seenSince = now;
                holder = Holder::Unknown;
            }
            // Older than any difference between the clocks of a school's PCs
            // and its server could explain.
            const bool old = qint64(::time(nullptr)) * 1000 - seen / 1000000 > m_timing.staleMs + ClockSkewAllowanceMs;
            if (holder == Holder::Unknown && (old || now - seenSince >= SuspectMs)) {
                const std::optional<QByteArray> token = holderToken();
                holder = token ? holderState(*token) : Holder::OtherPc;
            }
            // A holder of this PC is known to be alive or gone; another PC's
            // is judged by how long this PC has seen its lock unchanged.
            bool stale = false;
            switch (holder) {
            case Holder::Gone:
            case Holder::Us: stale = true; break;
            case Holder::Unknown:
            case Holder::Alive: break;
            case Holder::OtherPc: stale = old || now - seenSince >= m_timing.staleMs; break;
            }
            if (stale && tryBreak(seen)) {
                m_brokeStale = true;
                seenSince = -1;
                continue;
            }
            // Another account's lock in a folder with the sticky bit: this
            // account may not move it, so it writes in place under the
            // file's range lock, as accounts that may not make the lock do.
            if (stale && m_breakRefused)
                return LockResult::NoCreateRights;
        }
        if (now - start >= m_timing.waitMs)
            return LockResult::Busy;
        m_waiter.pause(20 + int(m_waiter.random() * 80));
    }
}

bool FolderLock::stillOurs() const
{
    return m_held && changedAt(m_path) == m_identity;
}

void FolderLock::release()
{
    if (!m_held)
        return;
    m_held = false;
    // Only our own: a lock broken as stale may belong to another PC by now.
    if (changedAt(m_path) == m_identity)
        removeLock(m_path, m_waiter);
}

UpdateResult updateSharedFile(const SharedFileUpdate &update, LockWaiter &waiter, LockTiming timing)
{
    FolderLock lock(update.lockPath, waiter, timing);
    switch (lock.acquire()) {
    case LockResult::Acquired: break;
    case LockResult::NoCreateRights: return updateInPlace(update, waiter, timing);
    case LockResult::Busy: return UpdateResult::Busy;
    case LockResult::Failed: return UpdateResult::Failed;
    }
    const QString real = resolveForWrite(update.filePath);
    if (real.isEmpty())
        return UpdateResult::Failed;
    restoreOrphan(real, update.isWhole, update.maxBytes);
    if (lock.brokeStaleLock())
        clearLeftovers(real, update.lockPath, waiter);
    std::optional<QByteArray> before;
    if (QFileInfo::exists(real))
        before = readWhole(update, waiter, [&] { return readSmall(real, update.maxBytes); });
    const std::optional<QByteArray> after = update.change(before);
    if (!after)
        return UpdateResult::Unchanged;
    if (!lock.stillOurs())
        return UpdateResult::Busy;
    if (const std::optional<UpdateResult> replaced = replaceByRename(real, *after, waiter))
        return *replaced;
    // The folder takes our lock but will not let us replace the file: it is
    // written in place, read again under its range lock too, for programs
    // that may not make the folder lock (pupils in a class folder where
    // only teachers make files) write it in place under that lock alone.
    if (QFileInfo::exists(real))
        return updateInPlace(update, waiter, timing);
    const int fd = ::open(nativeName(real).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return UpdateResult::Failed;
    const UpdateResult result = writeInPlace(fd, before, *after);
    ::close(fd);
    return result;
}

UpdateResult updateSharedFiles(const QString &lockPath, const std::vector<SharedFileSpec> &files,
                               const FilesChange &change, LockWaiter &waiter, LockTiming timing)
{
    FolderLock lock(lockPath, waiter, timing);
    switch (lock.acquire()) {
    case LockResult::Acquired: break;
    case LockResult::NoCreateRights:
    case LockResult::Failed: return UpdateResult::Failed;
    case LockResult::Busy: return UpdateResult::Busy;
    }
    std::vector<QString> real;
    std::vector<std::optional<QByteArray>> before;
    for (const SharedFileSpec &file : files) {
        real.push_back(resolveForWrite(file.filePath));
        if (real.back().isEmpty())
            return UpdateResult::Failed;
        restoreOrphan(real.back(), file.isWhole, file.maxBytes);
        if (lock.brokeStaleLock())
            clearLeftovers(real.back(), lockPath, waiter);
        std::optional<QByteArray> bytes;
        if (QFileInfo::exists(real.back())) {
            SharedFileUpdate read{lockPath, real.back(), file.maxBytes, {}, file.isWhole};
            bytes = readWhole(read, waiter, [&] { return readSmall(real.back(), file.maxBytes); });
            // A file that is there but cannot be read must not be taken
            // for one that is missing and made anew.
            if (!bytes)
                return UpdateResult::Failed;
        }
        before.push_back(std::move(bytes));
    }
    const std::optional<std::vector<std::optional<QByteArray>>> after = change(before);
    if (!after || after->size() != files.size())
        return UpdateResult::Unchanged;
    bool wrote = false;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!(*after)[i] || (*after)[i] == before[i])
            continue;
        if (!lock.stillOurs())
            return UpdateResult::Busy;
        const std::optional<UpdateResult> replaced = replaceByRename(real[i], *(*after)[i], waiter);
        if (!replaced)
            return UpdateResult::Failed;
        if (*replaced != UpdateResult::Written)
            return *replaced;
        wrote = true;
    }
    return wrote ? UpdateResult::Written : UpdateResult::Unchanged;
}

std::optional<qint64> currentFileSize(int fd)
{
#ifdef AT_STATX_FORCE_SYNC
    struct statx now {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE, &now) == 0 && (now.stx_mask & STATX_SIZE))
        return qint64(now.stx_size);
#endif
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return qint64(st.st_size);
}

std::optional<qint64> currentFileSize(const QString &path)
{
#ifdef AT_STATX_FORCE_SYNC
    struct statx now {};
    if (::statx(AT_FDCWD, nativeName(path).constData(), AT_STATX_FORCE_SYNC, STATX_SIZE, &now) == 0
        && (now.stx_mask & STATX_SIZE))
        return qint64(now.stx_size);
#endif
    struct stat st {};
    if (::stat(nativeName(path).constData(), &st) != 0)
        return std::nullopt;
    return qint64(st.st_size);
}

AppendOutcome appendSharedFile(const SharedAppend &append, LockWaiter &waiter, LockTiming timing)
{
    AppendOutcome outcome;
    FolderLock lock(append.lockPath, waiter, timing);
    bool held = false;
    switch (lock.acquire()) {
    case LockResult::Acquired: held = true; break;
    case LockResult::NoCreateRights: break;
    case LockResult::Busy: outcome.result = UpdateResult::Busy; return outcome;
    case LockResult::Failed: return outcome;
    }
    const QString real = resolveForWrite(append.filePath);
    if (real.isEmpty())
        return outcome;
    const QByteArray name = nativeName(real);
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && held && append.mayCreate) {
        // A rewrite that died halfway may have left the file under its
        // temporary name.
        restoreOrphan(real, {}, append.maxBytes);
        fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            outcome.made = fd >= 0;
        }
    }
    if (fd < 0)
        return outcome;
    const auto done = [&](UpdateResult result) {
        ::close(fd); // drops the range lock
        outcome.result = result;
        return outcome;
    };
    for (int tries = 0;; ++tries) {
        if (!lockRange(fd, waiter, timing))
            return done(UpdateResult::Busy);
        // The file may have been replaced while this waited for its lock.
        if (isOpenAs(fd, real) || tries >= 3)
            break;
        ::close(fd);
        fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return outcome;
    }
    const std::optional<qint64> size = currentFileSize(fd);
    if (!size)
        return done(UpdateResult::Failed);
    QByteArray bytes;
    if (*size == 0) {
        bytes = append.header;
    } else {
        char last = 0;
        if (::pread(fd, &last, 1, off_t(*size - 1)) != 1)
            return done(UpdateResult::Failed);
        if (last != '\n')
            bytes = "\r\n";
    }
    bool adding = !append.lines.isEmpty() || (*size == 0 && !append.header.isEmpty());
    if (!append.maybeThere.isEmpty()) {
        const qint64 from = std::max<qint64>(0, *size - (1 << 20));
        QByteArray tail(qsizetype(*size - from), Qt::Uninitialized);
        qsizetype got = 0;
        while (got < tail.size()) {
            const ssize_t n = ::pread(fd, tail.data() + got, size_t(tail.size() - got), off_t(from + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return done(UpdateResult::Failed);
            got += n;
        }
        outcome.alreadyThere = tail.contains(append.maybeThere);
        if (!outcome.alreadyThere) {
            bytes += append.maybeThere;
            adding = true;
        }
    }
    if (!adding)
        return done(UpdateResult::Unchanged);
    bytes += append.lines;
    if (*size + bytes.size() > append.maxBytes) {
        outcome.tooLong = true;
        return done(UpdateResult::Unchanged);
    }
    if (held && !lock.stillOurs())
        return done(UpdateResult::Busy);
    if (!writeAll(fd, bytes, *size)) {
        // Taken back, so that no reader finds half a line; a share that
        // went away cannot be asked what it kept.
        return done(::ftruncate(fd, off_t(*size)) == 0 ? UpdateResult::Failed : UpdateResult::Uncertain);
    }
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP && errno != ENOSYS)
        return done(UpdateResult::Uncertain);
    return done(UpdateResult::Written);
}

UpdateResult rewriteSharedFile(const QString &lockPath, const QString &filePath, qint64 maxBytes,
                               const std::function<std::optional<QByteArray>(const QByteArray &)> &change,
                               LockWaiter &waiter, LockTiming timing)
{
    FolderLock lock(lockPath, waiter, timing);
    bool held = false;
    switch (lock.acquire()) {
    case LockResult::Acquired: held = true; break;
    case LockResult::NoCreateRights: break;
    case LockResult::Busy: return UpdateResult::Busy;
    case LockResult::Failed: return UpdateResult::Failed;
    }
    const QString real = resolveExisting(filePath);
    if (real.isEmpty())
        return UpdateResult::Failed;
    const int fd = ::open(nativeName(real).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return UpdateResult::Failed;
    const auto done = [fd](UpdateResult result) {
        ::close(fd); // drops the range lock
        return result;
    };
    if (!lockRange(fd, waiter, timing))
        return done(UpdateResult::Busy);
    std::optional<QByteArray> before = readOpenFile(fd, maxBytes);
    // A share's client may for a moment know less of the file than the
    // server holds.
    for (qint64 start = waiter.elapsedMs(); !before && waiter.elapsedMs() - start < WholeReadWaitMs;) {
        waiter.pause(200);
        before = readOpenFile(fd, maxBytes);
    }
    if (!before)
        return done(UpdateResult::Failed);
    const std::optional<QByteArray> after = change(*before);
    if (!after || *after == *before)
        return done(UpdateResult::Unchanged);
    if (after->size() > maxBytes)
        return done(UpdateResult::Failed);
    if (held) {
        if (!lock.stillOurs())
            return done(UpdateResult::Busy);
        // A server that will not replace a file held open (this one, for
        // its range lock) gets it rewritten in place instead.
        const std::optional<UpdateResult> replaced = replaceByRename(real, *after, waiter);
        if (replaced && *replaced != UpdateResult::Busy)
            return done(*replaced);
    }
    return done(writeInPlace(fd, before, *after));
}

FileRead readSharedFile(const QString &lockPath, const QString &filePath, qint64 maxBytes, LockWaiter &waiter)
{
    qint64 start = -1;
    for (;;) {
        FileRead read = readFile(filePath, maxBytes);
        // Too large is for good; missing or refused may pass in a moment.
        if (read.ok() || read.error == ReadError::TooLarge)
            return read;
        const qint64 now = waiter.elapsedMs();
        if (start < 0)
            start = now;
        if (now - start >= MissingNameWaitMs) {
            if (read.error != ReadError::Missing || lockPath.isEmpty() || resolveForWrite(filePath).isEmpty())
                return read;
            break;
        }
        waiter.pause(100);
    }
    // Still missing: a writer may have died halfway through replacing it.
    bool found = false;
    SharedFileUpdate update{lockPath,
                            filePath,
                            maxBytes,
                            [&](const std::optional<QByteArray> &before) {
                                found = before.has_value();
                                return std::optional<QByteArray>();
                            },
                            {}};
    if (updateSharedFile(update, waiter) == UpdateResult::Unchanged && found)
        return readFile(filePath, maxBytes);
    return {{}, ReadError::Missing};
}

} // namespace vz
