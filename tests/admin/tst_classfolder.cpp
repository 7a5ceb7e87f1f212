/*
 * Tests, as root, the rights given to a shared class folder. applyClassRights sets fixed modes,
 * classRightsProblems names one problem per deviation, and both pupil and teacher accounts can
 * read and log, but only a teacher can change settings. Each case builds a fresh SharedClass in a
 * temporary folder and uses ActingAs to act as another account. initTestCase skips everything
 * without root.
 */
#include "account.h"
#include "classfolder.h"
#include "sharedfile.h"
#include "testseams.h"

#include <QTest>

#include <sys/stat.h>

using namespace vz;
using namespace vz::test;

class TestClassFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fixedRightsAreTheDesign();
    void problemsAreNamed_data();
    void problemsAreNamed();
    void accountsOfASharedClass_data();
    void accountsOfASharedClass();
};

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    // Masking with 07777 keeps the permission bits, including setuid, setgid and sticky, and drops
    // the file type. If stat fails, the zeroed struct gives 0.
    return st.st_mode & 07777;
}

uid_t ownerOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_uid;
}

// A class folder with its files, as vzadmin init leaves it for root, then
// given the shared-class rights.
struct SharedClass {
    QTemporaryDir place;
    QString dir = place.path() + u"/class"_s;
    // The temporary folder is opened with 0755 so the acting accounts can reach the class folder
    // inside. Each file starts with "content of " and its own name.
    SharedClass()
    {
        ::chmod(QFile::encodeName(place.path()).constData(), 0755);
        for (const char *name : {"GLOBSET.VZ", "TEACHER.VZ", "USERS.VZ", "LOG.VZ", "MEG.VZ"})
            Scratch::write(file(QString::fromLatin1(name)), QByteArray("content of ") + name);
    }
    QString file(const QString &name) const { return dir + u'/' + name; }
};

UpdateResult addToLog(const SharedClass &c, const QByteArray &entry)
{
    SteadyWaiter waiter;
    // Appends entry to the log's current contents, using LOG.VZ.lock as the lock file.
    return updateSharedFile({c.file(u"LOG.VZ.lock"_s),
                             c.file(u"LOG.VZ"_s),
                             1024,
                             [&](const std::optional<QByteArray> &before) { return std::optional(*before + entry); },
                             {}},
                            waiter);
}

} // namespace

void TestClassFolder::initTestCase()
{
    if (!ActingAs::possible())
        QSKIP("setting owners and acting as another account need root");
}

void TestClassFolder::fixedRightsAreTheDesign()
{
    SharedClass c;
    // Files as init leaves them are not yet right; after applying the rights, no problem is left.
    QVERIFY(!classRightsProblems(c.dir, kTeachers).isEmpty());
    QCOMPARE(applyClassRights(c.dir, kTeachers), QStringList());
    QCOMPARE(classRightsProblems(c.dir, kTeachers), QStringList());
    // 03775 is setgid and sticky on rwxrwxr-x. Anyone may enter, the group may add files, new
    // files take the folder's group, and only owners may delete.
    QCOMPARE(modeOf(c.dir), mode_t(03775));
    // The log is writable by all so pupils can log; the other class files are writable by owner
    // and group only.
    QCOMPARE(modeOf(c.file(u"LOG.VZ"_s)), mode_t(0666));
    for (const char *name : {"GLOBSET.VZ", "TEACHER.VZ", "USERS.VZ", "MEG.VZ"})
        QCOMPARE(modeOf(c.file(QString::fromLatin1(name))), mode_t(0664));
    // Only the files of the class: what else lies there is not touched.
    Scratch::write(c.file(u"notes.txt"_s), "x");
    ::chmod(QFile::encodeName(c.file(u"notes.txt"_s)).constData(), 0600);
    QCOMPARE(applyClassRights(c.dir, kTeachers), QStringList());
    QCOMPARE(modeOf(c.file(u"notes.txt"_s)), mode_t(0600));
}

void TestClassFolder::problemsAreNamed_data()
{
    QTest::addColumn<QString>("file"); // empty: the folder
    QTest::addColumn<int>("mode");     // -1: as designed
    QTest::addColumn<int>("owner");    // -1: root
    QTest::addColumn<QString>("saying");
    // Each row changes one mode or owner after the rights are applied and expects exactly one
    // problem whose text contains the saying.
    QTest::newRow("folder without the sticky bit") << QString() << 02775 << -1 << u"has mode 2775; it should be 3775"_s;
    QTest::newRow("folder open to all") << QString() << 01777 << -1 << u"has mode 1777"_s;
    QTest::newRow("folder of a teacher") << QString() << -1 << int(kTeacher) << u"should belong to root"_s;
    QTest::newRow("log closed to pupils") << u"LOG.VZ"_s << 0664 << -1 << u"LOG.VZ has mode 664; it should be 666"_s;
    QTest::newRow("log of a teacher") << u"LOG.VZ"_s << -1 << int(kTeacher) << u"LOG.VZ belongs to"_s;
    QTest::newRow("settings open to all") << u"GLOBSET.VZ"_s << 0666 << -1 << u"GLOBSET.VZ has mode 666"_s;
    QTest::newRow("a child's settings closed to teachers")
        << u"MEG.VZ"_s << 0644 << -1 << u"MEG.VZ has mode 644; it should be 664"_s;
}

void TestClassFolder::problemsAreNamed()
{
    QFETCH(QString, file);
    QFETCH(int, mode);
    QFETCH(int, owner);
    QFETCH(QString, saying);
    SharedClass c;
    QCOMPARE(applyClassRights(c.dir, kTeachers), QStringList());
    const QByteArray path = QFile::encodeName(file.isEmpty() ? c.dir : c.file(file));
    // The group is set back to kTeachers together with the owner, so only the owner differs from
    // what applyClassRights left.
    if (owner >= 0)
        QCOMPARE(::chown(path.constData(), uid_t(owner), kTeachers), 0);
    if (mode >= 0)
        QCOMPARE(::chmod(path.constData(), mode_t(mode)), 0);
    const QStringList problems = classRightsProblems(c.dir, kTeachers);
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems[0].contains(saying), qPrintable(problems[0]));
}

void TestClassFolder::accountsOfASharedClass_data()
{
    QTest::addColumn<uid_t>("account");
    QTest::addColumn<bool>("teacher");
    QTest::newRow("a pupil") << kPupil << false;
    QTest::newRow("a teacher") << kTeacher << true;
}

void TestClassFolder::accountsOfASharedClass()
{
    QFETCH(uid_t, account);
    QFETCH(bool, teacher);
    SharedClass c;
    QCOMPARE(applyClassRights(c.dir, kTeachers), QStringList());
    AccountRights rights;
    ClassWrite settings;
    UpdateResult logged;
    QString advice;
    {
        // Everything is done inside the guard and checked after it, so the checks and the file
        // reads run as root again.
        ActingAs as(account, account, teacher ? QList<gid_t>{kTeachers} : QList<gid_t>{});
        rights = accountRights(c.dir);
        settings = writeClassFile(c.dir, u"GLOBSET.VZ"_s, "new", true);
        logged = addToLog(c, " and a session");
        advice = rightsAdvice(c.dir, u"GLOBSET.VZ"_s);
    }
    QVERIFY(rights.canRead);
    QVERIFY(rights.canLog);
    QCOMPARE(rights.canChangeSettings, teacher);
    QCOMPARE(logged, UpdateResult::Written);
    QCOMPARE(Scratch::read(c.file(u"LOG.VZ"_s)), QByteArray("content of LOG.VZ and a session"));
    QCOMPARE(settings, teacher ? ClassWrite::Written : ClassWrite::Failed);
    // The write is made in place without shortening the file: "new" replaces the first three bytes
    // of "content of GLOBSET.VZ".
    QCOMPARE(Scratch::read(c.file(u"GLOBSET.VZ"_s)),
             teacher ? QByteArray("newtent of GLOBSET.VZ") : QByteArray("content of GLOBSET.VZ"));
    // A pupil's advice must name the adduser command that puts that account into the teachers'
    // group.
    if (!teacher)
        QVERIFY2(advice.contains(u"adduser %1 %2"_s.arg(account).arg(kTeachers)), qPrintable(advice));
    // Written in place: the files keep their owner and rights, and nothing
    // is left beside them.
    QCOMPARE(ownerOf(c.file(u"LOG.VZ"_s)), uid_t(0));
    QCOMPARE(ownerOf(c.file(u"GLOBSET.VZ"_s)), uid_t(0));
    QCOMPARE(classRightsProblems(c.dir, kTeachers), QStringList());
    // Five entries means exactly the five class files, so the log's lock file must not be left
    // behind.
    QCOMPARE(QDir(c.dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 5);
}

QTEST_GUILESS_MAIN(TestClassFolder)
#include "tst_classfolder.moc"
