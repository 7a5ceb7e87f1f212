#include "sharedfile.h"
#include "testseams.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace vz;
using namespace vz::test;

class TestSharedFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lockIsTakenAndGivenBack();
    void heldLock_data();
    void heldLock();
    void aHolderWhoseLockWasBrokenWritesNothing();
    void updateReplacesTheFileAndKeepsItsRights();
    void updateSeesAMissingFileAsNothing();
    void leftoversOfADeadWriterAreCleared();
    void lockedDownFolderIsWrittenInPlace_data();
    void lockedDownFolderIsWrittenInPlace();
    void inPlaceWriterWaitsForTheRangeLock();
    void readOnlyFileFails();
};

namespace {

// A clock that moves only when the code waits, so no test waits a real second.
class ScriptedWaiter : public LockWaiter {
public:
    qint64 now = 0;
    std::function<void()> onPause;
    qint64 elapsedMs() override { return now; }
    void pause(int ms) override
    {
        now += ms;
        if (onPause)
            onPause();
    }
    double random() override { return 0.5; }
};

QByteArray thisPc()
{
    QByteArray pc = QSysInfo::machineHostName().toUtf8() + '/' + QSysInfo::machineUniqueId();
    pc.replace(' ', '_');
    return pc;
}

QByteArray tokenOf(const QByteArray &pc, qint64 pid, const QByteArray &nonce = "1a2b")
{
    return "VZLOCK1 " + pc + ' ' + QByteArray::number(pid) + ' ' + nonce + '\n';
}

// A process of this PC that has ended.
qint64 endedPid()
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    p.waitForFinished();
    return p.processId() > 0 ? p.processId() : 999999;
}

struct Folder {
    QTemporaryDir dir;
    ScriptedWaiter waiter;
    QString lock() const { return dir.path() + QStringLiteral("/LOG.VZ.lock"); }
    QString file() const { return dir.path() + QStringLiteral("/LOG.VZ"); }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
    UpdateResult update(const QByteArray &after)
    {
        return updateSharedFile(lock(), file(), 1024, [&](const auto &) { return std::optional(after); }, waiter);
    }
};

} // namespace

void TestSharedFile::lockIsTakenAndGivenBack()
{
    Folder f;
    {
        FolderLock lock(f.lock(), f.waiter);
        QCOMPARE(lock.acquire(), LockResult::Acquired);
        QCOMPARE(Scratch::read(f.lock()), lock.token());
        QVERIFY(lock.token().startsWith("VZLOCK1 " + thisPc() + ' '));
        QVERIFY(lock.stillOurs());
        QCOMPARE(f.waiter.now, 0); // no wait when nobody holds it
    }
    QVERIFY(!QFile::exists(f.lock()));

    // Two locks of one program never stand together: each takes its turn.
    FolderLock first(f.lock(), f.waiter);
    QCOMPARE(first.acquire(), LockResult::Acquired);
    first.release();
    FolderLock second(f.lock(), f.waiter);
    QCOMPARE(second.acquire(), LockResult::Acquired);
}

void TestSharedFile::heldLock_data()
{
    QTest::addColumn<QByteArray>("holder");
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("renews");
    QTest::addColumn<bool>("acquired");
    QTest::addColumn<int>("waitedAtLeast");
    QTest::addColumn<int>("waitedAtMost");
    const QByteArray other = "classroom-7/4b1d";
    QTest::newRow("another PC, unchanged for ten seconds: it died")
        << tokenOf(other, 4242) << 0 << false << true << 10000 << 10100;
    QTest::newRow("another PC, still renewing: busy") << tokenOf(other, 4242) << 0 << true << false << 12000 << 12100;
    QTest::newRow("another PC, written long ago: broken at once")
        << tokenOf(other, 4242) << 300 << false << true << 0 << 0;
    QTest::newRow("another PC, a minute old: within clock differences, so watched")
        << tokenOf(other, 4242) << 60 << false << true << 10000 << 10100;
    QTest::newRow("this PC, process gone: broken at once") << tokenOf(thisPc(), endedPid()) << 0 << false << true << 0 << 0;
    QTest::newRow("this PC, this process: left by a lost release")
        << tokenOf(thisPc(), ::getpid()) << 0 << false << true << 0 << 0;
    QTest::newRow("this PC, process alive: busy, never stale")
        << tokenOf(thisPc(), ::getppid()) << 0 << false << false << 12000 << 12100;
    QTest::newRow("not a token at all: judged like another PC's")
        << QByteArray("\x01garbage") << 0 << false << true << 10000 << 10100;
    QTest::newRow("empty: the holder died before writing") << QByteArray() << 0 << false << true << 10000 << 10100;
}

void TestSharedFile::heldLock()
{
    QFETCH(QByteArray, holder);
    QFETCH(int, ageSeconds);
    QFETCH(bool, renews);
    QFETCH(bool, acquired);
    QFETCH(int, waitedAtLeast);
    QFETCH(int, waitedAtMost);
    Folder f;
    Scratch::write(f.lock(), holder);
    if (ageSeconds > 0) {
        const utimbuf old{::time(nullptr) - ageSeconds, ::time(nullptr) - ageSeconds};
        QCOMPARE(::utime(QFile::encodeName(f.lock()).constData(), &old), 0);
    }
    int renewals = 0;
    if (renews)
        f.waiter.onPause = [&] { Scratch::write(f.lock(), tokenOf("classroom-7/4b1d", 4242, QByteArray::number(++renewals))); };
    FolderLock lock(f.lock(), f.waiter);
    QCOMPARE(lock.acquire(), acquired ? LockResult::Acquired : LockResult::Busy);
    QVERIFY2(f.waiter.now >= waitedAtLeast && f.waiter.now <= waitedAtMost, QByteArray::number(f.waiter.now));
    if (acquired) {
        QCOMPARE(Scratch::read(f.lock()), lock.token());
        QVERIFY(lock.brokeStaleLock());
    } else {
        QVERIFY(Scratch::read(f.lock()) != lock.token());
        QVERIFY(!lock.stillOurs());
    }
    lock.release();
    // Only our own lock is removed.
    QCOMPARE(QFile::exists(f.lock()), !acquired);
    QCOMPARE(f.entries().filter(QStringLiteral(".stale-")), QStringList());
}

void TestSharedFile::aHolderWhoseLockWasBrokenWritesNothing()
{
    Folder f;
    Scratch::write(f.file(), "old");
    // A writer so slow that another PC took its lock as stale meanwhile.
    const UpdateResult result = updateSharedFile(
        f.lock(), f.file(), 1024,
        [&](const std::optional<QByteArray> &before) {
            Scratch::write(f.lock(), tokenOf("classroom-7/4b1d", 4242));
            return std::optional(*before + "new");
        },
        f.waiter);
    QCOMPARE(result, UpdateResult::Busy);
    QCOMPARE(Scratch::read(f.file()), QByteArray("old"));
    QCOMPARE(Scratch::read(f.lock()), tokenOf("classroom-7/4b1d", 4242)); // not ours to remove
}

void TestSharedFile::updateReplacesTheFileAndKeepsItsRights()
{
    Folder f;
    Scratch::write(f.file(), "old");
    QFile::setPermissions(f.file(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                        | QFile::ReadOther);
    std::optional<QByteArray> seen;
    bool underLock = false;
    const UpdateResult result = updateSharedFile(
        f.lock(), f.file(), 1024,
        [&](const std::optional<QByteArray> &before) {
            seen = before;
            underLock = QFile::exists(f.lock());
            return std::optional(*before + "new");
        },
        f.waiter);
    QVERIFY(underLock); // read and changed under the lock
    QCOMPARE(result, UpdateResult::Written);
    QCOMPARE(seen, std::optional<QByteArray>("old"));
    QCOMPARE(Scratch::read(f.file()), QByteArray("oldnew"));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(f.file()).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0664)); // the class may still write it
    QCOMPARE(f.entries(), QStringList{QStringLiteral("LOG.VZ")}); // no lock, no temporary file left

    // Declining leaves the file alone.
    QCOMPARE(updateSharedFile(f.lock(), f.file(), 1024, [](const auto &) { return std::optional<QByteArray>(); }, f.waiter),
             UpdateResult::Unchanged);
    QCOMPARE(Scratch::read(f.file()), QByteArray("oldnew"));
}

void TestSharedFile::updateSeesAMissingFileAsNothing()
{
    Folder f;
    bool sawNothing = false;
    QCOMPARE(updateSharedFile(
                 f.lock(), f.file(), 1024,
                 [&](const std::optional<QByteArray> &before) {
                     sawNothing = !before;
                     return std::optional<QByteArray>("made");
                 },
                 f.waiter),
             UpdateResult::Written);
    QVERIFY(sawNothing);
    QCOMPARE(Scratch::read(f.file()), QByteArray("made"));

    // Larger than the caller reads is nothing too.
    Scratch::write(f.file(), QByteArray(2000, 'x'));
    sawNothing = false;
    updateSharedFile(
        f.lock(), f.file(), 1024,
        [&](const std::optional<QByteArray> &before) {
            sawNothing = !before;
            return std::optional<QByteArray>();
        },
        f.waiter);
    QVERIFY(sawNothing);
}

void TestSharedFile::leftoversOfADeadWriterAreCleared()
{
    Folder f;
    Scratch::write(f.file(), "old");
    Scratch::write(f.lock(), tokenOf("classroom-7/4b1d", 4242));
    Scratch::write(f.file() + QStringLiteral(".~00ff00ff00ff00ff.tmp"), "half a fi");
    Scratch::write(f.dir.path() + QStringLiteral("/USERS.VZ"), "kept");
    QCOMPARE(f.update("new"), UpdateResult::Written);
    QCOMPARE(Scratch::read(f.file()), QByteArray("new"));
    QCOMPARE(f.entries(), (QStringList{QStringLiteral("LOG.VZ"), QStringLiteral("USERS.VZ")}));
}

void TestSharedFile::lockedDownFolderIsWrittenInPlace_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("grows") << QByteArray("header and text") << QByteArray("header and more text");
    QTest::newRow("shrinks: the old tail goes") << QByteArray("a long old text") << QByteArray("short");
    QTest::newRow("the same") << QByteArray("same") << QByteArray("same");
}

void TestSharedFile::lockedDownFolderIsWrittenInPlace()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    Folder f;
    const QString folder = f.dir.path() + QStringLiteral("/prog");
    const QString file = folder + QStringLiteral("/LOG.VZ");
    Scratch::write(file, before);
    UpdateResult result;
    {
        LockedDownFolder pupil(folder, f.dir.path());
        result = updateSharedFile(folder + QStringLiteral("/LOG.VZ.lock"), file, 1024,
                                  [&](const auto &) { return std::optional(after); }, f.waiter);
    }
    QCOMPARE(result, UpdateResult::Written);
    QCOMPARE(Scratch::read(file), after);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("LOG.VZ")});
}

void TestSharedFile::inPlaceWriterWaitsForTheRangeLock()
{
    Folder f;
    const QString folder = f.dir.path() + QStringLiteral("/prog");
    const QString file = folder + QStringLiteral("/LOG.VZ");
    Scratch::write(file, "old");
    // Another program holds a byte-range lock on the file.
    const int other = ::open(QFile::encodeName(file).constData(), O_RDWR);
    QVERIFY(other >= 0);
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    QCOMPARE(::fcntl(other, F_OFD_SETLK, &range), 0);
    UpdateResult result;
    {
        LockedDownFolder pupil(folder, f.dir.path());
        result = updateSharedFile(folder + QStringLiteral("/LOG.VZ.lock"), file, 1024,
                                  [&](const auto &) { return std::optional<QByteArray>("new"); }, f.waiter);
    }
    QCOMPARE(result, UpdateResult::Busy);
    QVERIFY(f.waiter.now >= 12000);
    QCOMPARE(Scratch::read(file), QByteArray("old"));
    ::close(other);
}

void TestSharedFile::readOnlyFileFails()
{
    Folder f;
    const QString folder = f.dir.path() + QStringLiteral("/prog");
    const QString file = folder + QStringLiteral("/LOG.VZ");
    Scratch::write(file, "old");
    UpdateResult result;
    {
        LockedDownFolder pupil(folder, f.dir.path(), 0444);
        result = updateSharedFile(folder + QStringLiteral("/LOG.VZ.lock"), file, 1024,
                                  [&](const auto &) { return std::optional<QByteArray>("new"); }, f.waiter);
    }
    QCOMPARE(result, UpdateResult::Failed);
    QCOMPARE(f.waiter.now, 0); // said at once, no waiting
    QCOMPARE(Scratch::read(file), QByteArray("old"));
}

QTEST_GUILESS_MAIN(TestSharedFile)
#include "tst_sharedfile.moc"
