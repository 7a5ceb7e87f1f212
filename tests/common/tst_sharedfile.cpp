/*
 * Tests the shared-file layer: FolderLock, updateSharedFile and readSharedFile on a file that
 * several programs and PCs may change. A lock is a folder next to the file holding one subfolder
 * named by its holder's token, host-and-id plus process id plus a nonce, and each test reads that
 * layout or builds it by hand. Every wait goes through a ScriptedWaiter whose now counts pretend
 * milliseconds and whose onPause hook runs at each pause, so the tests check how long the code
 * waited and change the folder mid-wait without sleeping. An update reads the file under the lock
 * and passes its bytes, or nothing, to a callback that returns new bytes or declines. Where the
 * folder allows no new files, the file is written in place instead.
 */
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
using namespace Qt::Literals::StringLiterals;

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
    void aFileSeenCutShortIsReadAgain_data();
    void aFileSeenCutShortIsReadAgain();
    void lockedDownFolderIsWrittenInPlace_data();
    void lockedDownFolderIsWrittenInPlace();
    void stickyFolderIsWrittenInPlace_data();
    void stickyFolderIsWrittenInPlace();
    void inPlaceWriterWaitsForTheRangeLock_data();
    void inPlaceWriterWaitsForTheRangeLock();
    void readOnlyFileFails();
    void aFileMissingForAMomentIsWaitedFor_data();
    void aFileMissingForAMomentIsWaitedFor();
};

namespace {

// Builds this PC's part of a token: the host name and machine id, with every character other than
// a letter, digit, '-' or '.' turned into '-', so neither part holds the '+' that joins them.
QByteArray thisPc()
{
    const auto safe = [](QByteArray w) {
        for (char &c : w)
            if (!QChar::isLetterOrNumber(uchar(c)) && c != '-' && c != '.')
                c = '-';
        return w;
    };
    return safe(QSysInfo::machineHostName().toUtf8()) + '+' + safe(QSysInfo::machineUniqueId());
}

// Joins the parts with '+', as in "pc+4242+1a2b"; the nonce tells apart two tokens of one process.
QByteArray tokenOf(const QByteArray &pc, qint64 pid, const QByteArray &nonce = "1a2b")
{
    return pc + '+' + QByteArray::number(pid) + '+' + nonce;
}

// A PC part unlike thisPc(), so the code must judge its locks only by age and renewal.
const QByteArray kOtherPc = "classroom-7+4b1d";

// A lock as a holder makes it: the lock folder with the holder's token folder.
void holdLock(const QString &lock, const QByteArray &token)
{
    QDir().mkpath(lock + u'/' + QString::fromLatin1(token));
}

// Removes the lock folder with whatever token it holds, as a holder's release or a lock breaker
// would.
void dropLock(const QString &lock)
{
    QDir(lock).removeRecursively();
}

// A process of this PC that has ended.
qint64 endedPid()
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    p.waitForFinished();
    return p.processId() > 0 ? p.processId() : 999999;
}

// One temporary folder per test, holding LOG.VZ and its lock folder, with its own scripted clock.
struct Folder {
    QTemporaryDir dir;
    ScriptedWaiter waiter;
    QString lock() const { return dir.path() + QStringLiteral("/LOG.VZ.lock"); }
    QString file() const { return dir.path() + QStringLiteral("/LOG.VZ"); }
    // Updates with a 1024-byte read limit and no completeness check, and always asks to write
    // after, whatever was there before.
    UpdateResult update(const QByteArray &after)
    {
        return updateSharedFile(
            SharedFileUpdate{lock(), file(), 1024, [&](const auto &) { return std::optional(after); }, {}}, waiter);
    }
};

} // namespace

// A free lock is taken at once with no wait, and holds exactly one token folder that starts with
// this PC and process. Leaving the scope releases it and removes the whole lock folder.
void TestSharedFile::lockIsTakenAndGivenBack()
{
    Folder f;
    {
        FolderLock lock(f.lock(), f.waiter);
        QCOMPARE(lock.acquire(), LockResult::Acquired);
        QCOMPARE(QDir(f.lock()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{QString::fromLatin1(lock.token())});
        QVERIFY(lock.token().startsWith(thisPc() + '+' + QByteArray::number(::getpid()) + '+'));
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

// Rows give who holds the lock, its age, whether the holder keeps renewing and the expected result
// and wait. Other PCs are watched for 10 s and their lock is broken if it never changes, or at
// once if it is 300 s old; a 60 s age still gets watched. A lock of this PC is judged after about
// 1 s by whether its process lives; a live process is never stale at any age, so the acquire gives
// up as Busy after 12 s. An empty lock folder and an old-style lock file are watched 10 s like
// another PC's.
void TestSharedFile::heldLock_data()
{
    QTest::addColumn<QByteArray>("holder"); // the token; empty: none
    QTest::addColumn<bool>("olderVersion"); // a lock file, as older versions made
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("renews");
    QTest::addColumn<bool>("acquired");
    QTest::addColumn<int>("waitedAtLeast");
    QTest::addColumn<int>("waitedAtMost");
    QTest::newRow("another PC, unchanged for ten seconds: it died")
        << tokenOf(kOtherPc, 4242) << false << 0 << false << true << 10000 << 10100;
    QTest::newRow("another PC, still renewing: busy")
        << tokenOf(kOtherPc, 4242) << false << 0 << true << false << 12000 << 12100;
    QTest::newRow("another PC, made long ago: broken at once")
        << tokenOf(kOtherPc, 4242) << false << 300 << false << true << 0 << 0;
    QTest::newRow("another PC, a minute old: within clock differences, so watched")
        << tokenOf(kOtherPc, 4242) << false << 60 << false << true << 10000 << 10100;
    QTest::newRow("this PC, process gone: broken once looked into")
        << tokenOf(thisPc(), endedPid()) << false << 0 << false << true << 1000 << 1100;
    QTest::newRow("this PC, this process: left by a lost release")
        << tokenOf(thisPc(), ::getpid()) << false << 0 << false << true << 1000 << 1100;
    QTest::newRow("this PC, process alive: busy, never stale")
        << tokenOf(thisPc(), ::getppid()) << false << 0 << false << false << 12000 << 12100;
    QTest::newRow("this PC, process alive, made long ago: still never stale")
        << tokenOf(thisPc(), ::getppid()) << false << 300 << false << false << 12000 << 12100;
    QTest::newRow("no token: the holder died between its two steps")
        << QByteArray() << false << 0 << false << true << 10000 << 10100;
    QTest::newRow("a lock file of an older version")
        << QByteArray("42\nBram\nclassroom-7\n") << true << 0 << false << true << 10000 << 10100;
}

void TestSharedFile::heldLock()
{
    QFETCH(QByteArray, holder);
    QFETCH(bool, olderVersion);
    QFETCH(int, ageSeconds);
    QFETCH(bool, renews);
    QFETCH(bool, acquired);
    QFETCH(int, waitedAtLeast);
    QFETCH(int, waitedAtMost);
    Folder f;
    // An older version's lock is a plain file with the holder's lines in it; the newer kind is a
    // folder.
    if (olderVersion)
        Scratch::write(f.lock(), holder);
    else if (holder.isEmpty())
        QDir().mkpath(f.lock());
    else
        holdLock(f.lock(), holder);
    // Sets the lock folder's times back, which is how the lock's age is shown to the code.
    if (ageSeconds > 0) {
        const utimbuf old{::time(nullptr) - ageSeconds, ::time(nullptr) - ageSeconds};
        QCOMPARE(::utime(QFile::encodeName(f.lock()).constData(), &old), 0);
    }
    int renewals = 0;
    // At each pause the other PC's token is replaced with a new nonce, so the lock keeps changing
    // and never looks dead.
    if (renews)
        f.waiter.onPause = [&] {
            dropLock(f.lock());
            holdLock(f.lock(), tokenOf(kOtherPc, 4242, QByteArray::number(++renewals)));
        };
    FolderLock lock(f.lock(), f.waiter);
    // Acquired or Busy is the only outcome expected; the scripted wait must fall inside the row's
    // bounds.
    QCOMPARE(lock.acquire(), acquired ? LockResult::Acquired : LockResult::Busy);
    QVERIFY2(f.waiter.now >= waitedAtLeast && f.waiter.now <= waitedAtMost, QByteArray::number(f.waiter.now));
    QCOMPARE(lock.stillOurs(), acquired);
    // Each acquired row had a holder to clear, so the lock must report that it broke a stale one.
    if (acquired)
        QVERIFY(lock.brokeStaleLock());
    lock.release();
    // Only our own lock is removed.
    QCOMPARE(QFileInfo::exists(f.lock()), !acquired);
    // Breaking a stale lock must leave no "*.stale-*" entries behind.
    QCOMPARE(QDir(f.dir.path()).entryList({QStringLiteral("*.stale-*")}, QDir::AllEntries), QStringList());
}

// The callback drops the lock and puts another PC's token in its place, as if this writer was so
// slow its lock was broken meanwhile. The update must notice that it lost the lock, return Busy,
// write nothing and leave the other token alone.
void TestSharedFile::aHolderWhoseLockWasBrokenWritesNothing()
{
    Folder f;
    Scratch::write(f.file(), "old");
    // A writer so slow that another PC took its lock as stale meanwhile.
    const UpdateResult result = updateSharedFile(
        SharedFileUpdate{f.lock(),
                         f.file(),
                         1024,
                         [&](const std::optional<QByteArray> &before) {
                             dropLock(f.lock());
                             QTest::qWait(2); // the new lock is told apart by when it was made
                             holdLock(f.lock(), tokenOf(kOtherPc, 4242));
                             return std::optional(*before + "new");
                         },
                         {}},
        f.waiter);
    QCOMPARE(result, UpdateResult::Busy);
    QCOMPARE(Scratch::read(f.file()), QByteArray("old"));
    QVERIFY(QFileInfo::exists(f.lock() + u'/' + QString::fromLatin1(tokenOf(kOtherPc, 4242)))); // not ours to remove
}

void TestSharedFile::updateReplacesTheFileAndKeepsItsRights()
{
    Folder f;
    Scratch::write(f.file(), "old");
    // Mode 0664: group may write. The replace must keep this mode even though it swaps the file
    // for a new one.
    QFile::setPermissions(f.file(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                        | QFile::ReadOther);
    std::optional<QByteArray> seen;
    bool underLock = false;
    const UpdateResult result = updateSharedFile(SharedFileUpdate{f.lock(),
                                                                  f.file(),
                                                                  1024,
                                                                  [&](const std::optional<QByteArray> &before) {
                                                                      seen = before;
                                                                      // The lock folder exists during the callback, which
                                                                      // proves the read and change happen under the lock.
                                                                      underLock = QFile::exists(f.lock());
                                                                      return std::optional(*before + "new");
                                                                  },
                                                                  {}},
                                                 f.waiter);
    QVERIFY(underLock); // read and changed under the lock
    QCOMPARE(result, UpdateResult::Written);
    QCOMPARE(seen, std::optional<QByteArray>("old"));
    QCOMPARE(Scratch::read(f.file()), QByteArray("oldnew"));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(f.file()).constData(), &st), 0);
    // Only the permission bits are compared; the replaced file keeps 0664.
    QCOMPARE(st.st_mode & 0777, mode_t(0664)); // the class may still write it
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("LOG.VZ")}); // no lock, no temporary file left

    // Declining leaves the file alone.
    QCOMPARE(
        updateSharedFile(
            SharedFileUpdate{f.lock(), f.file(), 1024, [](const auto &) { return std::optional<QByteArray>(); }, {}},
            f.waiter),
        UpdateResult::Unchanged);
    QCOMPARE(Scratch::read(f.file()), QByteArray("oldnew"));
}

// A missing file reaches the callback as nothing, and returning bytes creates it.
void TestSharedFile::updateSeesAMissingFileAsNothing()
{
    Folder f;
    bool sawNothing = false;
    QCOMPARE(updateSharedFile(SharedFileUpdate{f.lock(),
                                               f.file(),
                                               1024,
                                               [&](const std::optional<QByteArray> &before) {
                                                   sawNothing = !before;
                                                   return std::optional<QByteArray>("made");
                                               },
                                               {}},
                              f.waiter),
             UpdateResult::Written);
    QVERIFY(sawNothing);
    QCOMPARE(Scratch::read(f.file()), QByteArray("made"));

    // Larger than the caller reads is nothing too.
    Scratch::write(f.file(), QByteArray(2000, 'x'));
    sawNothing = false;
    updateSharedFile(SharedFileUpdate{f.lock(),
                                      f.file(),
                                      1024,
                                      [&](const std::optional<QByteArray> &before) {
                                          sawNothing = !before;
                                          return std::optional<QByteArray>();
                                      },
                                      {}},
                     f.waiter);
    QVERIFY(sawNothing);
}

// Sets up the leftovers of a writer that died: another PC's lock made 300 s ago, a half-written
// temporary file and a renamed ".stale-77" lock. The update must break the old lock and clear all
// of them, but keep the unrelated USERS.VZ.
void TestSharedFile::leftoversOfADeadWriterAreCleared()
{
    Folder f;
    Scratch::write(f.file(), "old");
    holdLock(f.lock(), tokenOf(kOtherPc, 4242));
    const utimbuf old{::time(nullptr) - 300, ::time(nullptr) - 300};
    ::utime(QFile::encodeName(f.lock()).constData(), &old);
    Scratch::write(f.file() + QStringLiteral(".~00ff00ff00ff00ff.tmp"), "half a fi");
    QDir().mkpath(f.lock() + QStringLiteral(".stale-77/") + QString::fromLatin1(tokenOf(kOtherPc, 77)));
    Scratch::write(f.dir.path() + QStringLiteral("/USERS.VZ"), "kept");
    QCOMPARE(f.update("new"), UpdateResult::Written);
    QCOMPARE(Scratch::read(f.file()), QByteArray("new"));
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("LOG.VZ"), QStringLiteral("USERS.VZ")}));
}

void TestSharedFile::aFileSeenCutShortIsReadAgain_data()
{
    QTest::addColumn<bool>("becomesWhole");
    QTest::newRow("whole a moment later") << true;
    QTest::newRow("never whole: given as it is") << false;
}

// The fifth member checks whether the bytes read are whole. Here the first byte gives the length
// of the rest, so "\x05abc" is 4 bytes where 6 are needed.
void TestSharedFile::aFileSeenCutShortIsReadAgain()
{
    QFETCH(bool, becomesWhole);
    Folder f;
    // The length at the start says how much must follow.
    Scratch::write(f.file(), "\x05"
                             "abc");
    if (becomesWhole)
        f.waiter.onPause = [&] {
            Scratch::write(f.file(), "\x05"
                                     "abcde");
        };
    std::optional<QByteArray> seen;
    SharedFileUpdate update{f.lock(), f.file(), 1024,
                            [&](const std::optional<QByteArray> &before) {
                                seen = before;
                                return std::optional<QByteArray>();
                            },
                            [](const QByteArray &bytes) { return bytes.size() == 1 + bytes.at(0); }};
    // The callback declines, so the result is Unchanged whether or not the file became whole.
    QCOMPARE(updateSharedFile(update, f.waiter), UpdateResult::Unchanged);
    QCOMPARE(seen, std::optional<QByteArray>(becomesWhole ? "\x05"
                                                            "abcde"
                                                          : "\x05"
                                                            "abc"));
    // A whole file ends the waiting in under a second; one never whole is handed over as it is,
    // but only after at least 1.5 s of rereading.
    QVERIFY(becomesWhole ? f.waiter.now < 1000 : f.waiter.now >= 1500);
}

void TestSharedFile::lockedDownFolderIsWrittenInPlace_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("grows") << QByteArray("header and text") << QByteArray("header and more text");
    QTest::newRow("shrinks: the old tail goes") << QByteArray("a long old text") << QByteArray("short");
    QTest::newRow("the same") << QByteArray("same") << QByteArray("same");
}

// No new file may be made in the locked-down folder, so neither a replacement file nor a lock
// folder can be made there. The update must still write the existing file in place and cut it to
// the new length when it shrinks.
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
        result = updateSharedFile(SharedFileUpdate{folder + QStringLiteral("/LOG.VZ.lock"),
                                                   file,
                                                   1024,
                                                   [&](const auto &) { return std::optional(after); },
                                                   {}},
                                  f.waiter);
    }
    QCOMPARE(result, UpdateResult::Written);
    QCOMPARE(Scratch::read(file), after);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("LOG.VZ")});
}

void TestSharedFile::stickyFolderIsWrittenInPlace_data()
{
    QTest::addColumn<bool>("staleLock");
    QTest::addColumn<int>("waitedAtMost");
    QTest::newRow("nobody holds the lock") << false << 0;
    // Nobody but its maker may move it: left in place, it must not block
    // the others for good.
    QTest::newRow("another account's program died holding it") << true << 1100;
}

// Folder mode 01777 lets anyone add files but remove only their own, and the log is mode 0666. The
// update must write the file in place instead of replacing it.
void TestSharedFile::stickyFolderIsWrittenInPlace()
{
    QFETCH(bool, staleLock);
    QFETCH(int, waitedAtMost);
    // A class folder where everybody may add files but replace only their
    // own; the log belongs to somebody else and everybody may write it.
    Folder f;
    const QString folder = f.dir.path() + u"/class"_s;
    const QString file = folder + u"/LOG.VZ"_s;
    Scratch::write(file, "old");
    // The stale lock is made before the folder is locked down, as by another account's program
    // that died, so this writer cannot remove it.
    if (staleLock)
        holdLock(folder + u"/LOG.VZ.lock"_s, tokenOf(thisPc(), endedPid()));
    UpdateResult result;
    {
        LockedDownFolder pupil(folder, f.dir.path(), 0666, 01777);
        result = updateSharedFile(SharedFileUpdate{folder + u"/LOG.VZ.lock"_s,
                                                   file,
                                                   1024,
                                                   [&](const auto &) { return std::optional<QByteArray>("new"); },
                                                   {}},
                                  f.waiter);
    }
    QCOMPARE(result, UpdateResult::Written);
    QCOMPARE(Scratch::read(file), QByteArray("new"));
    // A stale lock of this PC costs at most the 1 s check of its process before the writer goes
    // on.
    QVERIFY2(f.waiter.now <= waitedAtMost, QByteArray::number(f.waiter.now));
    QStringList left{u"LOG.VZ"_s};
    if (staleLock)
        left.append(u"LOG.VZ.lock"_s);
    // A lock that cannot be removed stays, and the check that nothing else remains includes the
    // lock folder itself.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), left);
}

void TestSharedFile::inPlaceWriterWaitsForTheRangeLock_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::newRow("no new file may be made") << 0555;
    // The writer takes the folder lock but may not replace the file: it must
    // still wait for the range lock of a program that could not take it.
    QTest::newRow("sticky: the file is another's") << 01777;
}

// Another open of the file holds a write lock over the whole of it: the zeroed l_start and l_len
// cover every byte. Because it is an open-file-description lock, it conflicts with this process's
// own other opens of the file. Writing in place must wait on it, give up as Busy after 12 s and
// leave the file and folder as they were.
void TestSharedFile::inPlaceWriterWaitsForTheRangeLock()
{
    QFETCH(int, folderMode);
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
        LockedDownFolder pupil(folder, f.dir.path(), 0666, mode_t(folderMode));
        result = updateSharedFile(SharedFileUpdate{folder + QStringLiteral("/LOG.VZ.lock"),
                                                   file,
                                                   1024,
                                                   [&](const auto &) { return std::optional<QByteArray>("new"); },
                                                   {}},
                                  f.waiter);
    }
    QCOMPARE(result, UpdateResult::Busy);
    QVERIFY(f.waiter.now >= 12000);
    QCOMPARE(Scratch::read(file), QByteArray("old"));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"LOG.VZ"_s});
    ::close(other);
}

// With the file mode set to 0444 the update fails at once, with no wait, and the file is left
// unchanged.
void TestSharedFile::readOnlyFileFails()
{
    Folder f;
    const QString folder = f.dir.path() + QStringLiteral("/prog");
    const QString file = folder + QStringLiteral("/LOG.VZ");
    Scratch::write(file, "old");
    UpdateResult result;
    {
        LockedDownFolder pupil(folder, f.dir.path(), 0444);
        result = updateSharedFile(SharedFileUpdate{folder + QStringLiteral("/LOG.VZ.lock"),
                                                   file,
                                                   1024,
                                                   [&](const auto &) { return std::optional<QByteArray>("new"); },
                                                   {}},
                                  f.waiter);
    }
    QCOMPARE(result, UpdateResult::Failed);
    QCOMPARE(f.waiter.now, 0); // said at once, no waiting
    QCOMPARE(Scratch::read(file), QByteArray("old"));
}

QTEST_GUILESS_MAIN(TestSharedFile)
#include "tst_sharedfile.moc"

void TestSharedFile::aFileMissingForAMomentIsWaitedFor_data()
{
    QTest::addColumn<int>("backAfterMs"); // -1: never
    QTest::addColumn<bool>("read");
    QTest::newRow("there") << 0 << true;
    QTest::newRow("being replaced by another PC") << 200 << true;
    // A PC that looked in the middle of a replace is told "missing" for as
    // long as its share client remembers the missing name (3 s).
    QTest::newRow("missing name remembered by the client") << 3100 << true;
    QTest::newRow("gone for good") << -1 << false;
}

void TestSharedFile::aFileMissingForAMomentIsWaitedFor()
{
    QFETCH(int, backAfterMs);
    QFETCH(bool, read);
    Folder f;
    // Puts the file back the first time the scripted clock reaches backAfterMs; -1 never puts it
    // back.
    const auto putBack = [&] {
        if (backAfterMs >= 0 && f.waiter.now >= backAfterMs && !QFile::exists(f.file()))
            Scratch::write(f.file(), "settings");
    };
    // Called once before the read, so the row with 0 finds the file already there.
    putBack();
    f.waiter.onPause = putBack;
    // The read takes the lock, waits while the file is missing, and on success returns the bytes
    // with ok().
    const FileRead got = readSharedFile(f.lock(), f.file(), 1024, f.waiter);
    QCOMPARE(got.ok(), read);
    QCOMPARE(got.bytes, read ? QByteArray("settings") : QByteArray());
    if (!read)
        QCOMPARE(got.error, ReadError::Missing);
    // The wait ends: at once when the file is back, soon after when not.
    QVERIFY2(f.waiter.now <= (read ? backAfterMs + 100 : 4500), qPrintable(QString::number(f.waiter.now)));
    QVERIFY(!QFile::exists(f.lock()));
}
