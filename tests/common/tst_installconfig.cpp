/*
 * Tests reading the installation configuration file and checking the folders it names. parse runs
 * parseInstallConfig on raw text and checks the error kind, the line it points at and the two
 * folders kept. foldersMustBeThere and programFolders write a real file into a scratch place and
 * go through readInstallConfig and chooseProgramFolders. classFolderStates sets up a class folder
 * with given owners and modes, then checks it with checkClassFolder, acting as a pupil's account
 * where a row asks for it. Every problem is expected to be described with the file and line first.
 */
#include "account.h"
#include "installconfig.h"
#include "testseams.h"

#include <QTest>

#include <sys/stat.h>

using namespace vz;
using namespace vz::test;

// Lets these enums travel in QTest data columns and through QFETCH.
Q_DECLARE_METATYPE(ConfigError)
Q_DECLARE_METATYPE(ClassFolderState)

class TestInstallConfig : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void foldersMustBeThere_data();
    void foldersMustBeThere();
    void programFolders_data();
    void programFolders();
    void classFolderStates_data();
    void classFolderStates();
};

namespace {

// A scratch folder that other accounts may reach.
struct Place {
    QTemporaryDir dir;
    // Opened to read and search for everyone, so that a test acting as another account can reach
    // the folders inside.
    Place() { ::chmod(QFile::encodeName(dir.path()).constData(), 0755); }
    QString path(const QString &name) const { return dir.path() + u'/' + name; }
    QString folder(const QString &name) const
    {
        // mkpath makes any missing parents and succeeds if the folder is already there, so calling
        // folder twice for one name is harmless.
        QDir().mkpath(path(name));
        return path(name);
    }
    // A class folder as vzadmin sets it up for a computer's accounts.
    QString sharedClass(mode_t logMode = 0666) const
    {
        const QString c = folder(u"class"_s);
        Scratch::write(c + u"/GLOBSET.VZ"_s, "g");
        Scratch::write(c + u"/LOG.VZ"_s, "l");
        // Giving the folder to root and the teachers' group needs root; without it the test goes
        // on with a warning. 03775 then sets set-group-ID, so new files take the folder's group,
        // and the sticky bit, with rwx for owner and group and r-x for others. The log defaults to
        // 0666 so any account may write to it; 0644 closes it to all but its owner.
        if (::chown(QFile::encodeName(c).constData(), 0, kTeachers) != 0)
            QWARN("cannot give the class folder to the teachers' group");
        ::chmod(QFile::encodeName(c).constData(), 03775);
        ::chmod(QFile::encodeName(c + u"/GLOBSET.VZ"_s).constData(), 0664);
        ::chmod(QFile::encodeName(c + u"/LOG.VZ"_s).constData(), logMode);
        return c;
    }
};

} // namespace

void TestInstallConfig::parse_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<ConfigError>("error");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("classFolder");
    QTest::addColumn<QString>("dataFolder");
    // Comments, blank lines, spaces around the equals sign and a trailing \r are all accepted.
    QTest::newRow("both, with comments and blank lines")
        << QByteArray("# the class\n\nclass-folder = /srv/class\r\n  data-folder=/usr/share/data  \n")
        << ConfigError::None << 0 << u"/srv/class"_s << u"/usr/share/data"_s;
    QTest::newRow("a folder name with spaces") << QByteArray("class-folder = /mnt/School Share/class\n")
                                               << ConfigError::None << 0 << u"/mnt/School Share/class"_s << QString();
    // An empty value is not an error; it leaves the folder unset.
    QTest::newRow("an empty value names nothing")
        << QByteArray("class-folder =\n") << ConfigError::None << 0 << QString() << QString();
    QTest::newRow("empty file") << QByteArray() << ConfigError::None << 0 << QString() << QString();
    QTest::newRow("no equals sign") << QByteArray("# c\nclass-folder /srv/class\n") << ConfigError::NotASetting << 2
                                    << QString() << QString();
    QTest::newRow("no name") << QByteArray("= /srv\n") << ConfigError::NotASetting << 1 << QString() << QString();
    QTest::newRow("unknown name") << QByteArray("class-folder = /a\nclassfolder = /b\n") << ConfigError::UnknownName
                                  << 2 << u"/a"_s << QString();
    QTest::newRow("given twice") << QByteArray("data-folder = /a\n\ndata-folder = /b\n") << ConfigError::Repeated << 3
                                 << QString() << u"/a"_s;
    // Only absolute folders are taken; the relative value is dropped.
    QTest::newRow("relative folder") << QByteArray("class-folder = class\n") << ConfigError::NotAbsolute << 1
                                     << QString() << QString();
}

void TestInstallConfig::parse()
{
    QFETCH(QByteArray, text);
    QFETCH(ConfigError, error);
    QFETCH(int, line);
    QFETCH(QString, classFolder);
    QFETCH(QString, dataFolder);
    const ConfigRead read = parseInstallConfig(u"/etc/vz.conf"_s, text);
    QCOMPARE(read.problem.kind, error);
    QCOMPARE(read.problem.line, line);
    QCOMPARE(read.config.classFolder, classFolder);
    QCOMPARE(read.config.dataFolder, dataFolder);
    // A message is only built for a problem, and it must start with the path given to
    // parseInstallConfig and the line.
    if (error != ConfigError::None) {
        // The message leads with where to look.
        const QString message = describeConfigProblem(read.problem);
        QVERIFY2(message.startsWith(u"/etc/vz.conf, line %1: "_s.arg(line)), qPrintable(message));
    }
}

void TestInstallConfig::foldersMustBeThere_data()
{
    QTest::addColumn<QString>("classFolder"); // inside the scratch place
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<ConfigError>("error");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("saying");
    QTest::newRow("both there") << u"class"_s << u"data"_s << ConfigError::None << 0 << QString();
    QTest::newRow("class folder missing") << u"nowhere"_s << u"data"_s << ConfigError::NoSuchFolder << 2
                                          << u"the class folder %1/nowhere does not exist."_s;
    QTest::newRow("data folder missing") << u"class"_s << u"gone"_s << ConfigError::NoSuchFolder << 3
                                         << u"the data folder %1/gone does not exist."_s;
    // An existing name that is a regular file gets its own error kind, apart from a missing one.
    QTest::newRow("class folder is a file") << u"file"_s << u"data"_s << ConfigError::NotAFolder << 2
                                            << u"the class folder %1/file is a file, not a folder."_s;
}

void TestInstallConfig::foldersMustBeThere()
{
    QFETCH(QString, classFolder);
    QFETCH(QString, dataFolder);
    QFETCH(ConfigError, error);
    QFETCH(int, line);
    QFETCH(QString, saying);
    Place place;
    place.folder(u"class"_s);
    place.folder(u"data"_s);
    Scratch::write(place.path(u"file"_s), "x");
    const QString file = place.path(u"vz.conf"_s);
    // Each folder is given as a full path inside the scratch place, and %1 in the expected saying
    // is filled with that place's path.
    Scratch::write(file, "# where the class is\nclass-folder = " + place.path(classFolder).toUtf8()
                             + "\ndata-folder = " + place.path(dataFolder).toUtf8() + "\n");
    const ConfigRead read = readInstallConfig(file);
    QVERIFY(read.found);
    QCOMPARE(read.problem.kind, error);
    QCOMPARE(read.problem.line, line);
    if (error != ConfigError::None)
        QCOMPARE(describeConfigProblem(read.problem),
                 u"%1, line %2: "_s.arg(file).arg(line) + saying.arg(place.dir.path()));
    // A configuration file that is not there is reported as not found, not as a problem.
    QVERIFY(!readInstallConfig(place.path(u"none.conf"_s)).found);
}

void TestInstallConfig::programFolders_data()
{
    QTest::addColumn<bool>("settingsBesidePrograms");
    QTest::addColumn<QByteArray>("config"); // nothing: no configuration file
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<ConfigError>("error");
    // With settings beside the programs the configuration is not used, even when it names a class
    // folder.
    QTest::newRow("a clone: no configuration") << true << QByteArray() << u"bin"_s << QString() << ConfigError::None;
    QTest::newRow("a clone wins over a configuration")
        << true << QByteArray("class-folder = @/class\n") << u"bin"_s << QString() << ConfigError::None;
    // Once installed, the class folder takes the place of the program folder, and the data folder
    // becomes the default data folder.
    QTest::newRow("installed: the configuration's folders")
        << false << QByteArray("class-folder = @/class\ndata-folder = @/data\n") << u"class"_s << u"data"_s
        << ConfigError::None;
    QTest::newRow("installed, the data folder alone named")
        << false << QByteArray("data-folder = @/data\n") << u"bin"_s << u"data"_s << ConfigError::None;
    QTest::newRow("nothing beside the programs, no configuration")
        << false << QByteArray() << u"bin"_s << QString() << ConfigError::None;
    // A missing class folder is still returned as the program folder, with the problem set beside
    // it.
    QTest::newRow("a configuration naming a missing folder")
        << false << QByteArray("class-folder = @/nowhere\n") << u"nowhere"_s << QString() << ConfigError::NoSuchFolder;
}

void TestInstallConfig::programFolders()
{
    QFETCH(bool, settingsBesidePrograms);
    QFETCH(QByteArray, config);
    QFETCH(QString, programDir);
    QFETCH(QString, dataDir);
    QFETCH(ConfigError, error);
    Place place;
    const QString bin = place.folder(u"bin"_s);
    place.folder(u"class"_s);
    place.folder(u"data"_s);
    if (settingsBesidePrograms)
        Scratch::write(bin + u"/globset.vz"_s, "g"); // found in any case
    const QString file = place.path(u"vz.conf"_s);
    // A null array means no file is written; each @ is replaced with the scratch path to make the
    // folders absolute.
    if (!config.isNull())
        Scratch::write(file, config.replace('@', place.dir.path().toUtf8()));
    const ProgramFolders folders = chooseProgramFolders(bin, file);
    QCOMPARE(folders.programDir, place.path(programDir));
    QCOMPARE(folders.defaultDataDir, dataDir.isEmpty() ? QString() : place.path(dataDir));
    QCOMPARE(folders.problem.kind, error);
    // The configuration file is reported only when it was both present and consulted.
    QCOMPARE(folders.configFile, settingsBesidePrograms || config.isNull() ? QString() : file);
}

void TestInstallConfig::classFolderStates_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<uid_t>("account"); // 0: this process
    QTest::addColumn<bool>("needsLog");
    QTest::addColumn<ClassFolderState>("state");
    QTest::addColumn<QString>("saying");
    QTest::newRow("ready") << u"class"_s << uid_t(0) << true << ClassFolderState::Ready << QString();
    QTest::newRow("missing") << u"missing"_s << uid_t(0) << true << ClassFolderState::Missing << u"does not exist"_s;
    QTest::newRow("a file") << u"file"_s << uid_t(0) << true << ClassFolderState::NotAFolder << u"not a folder"_s;
    // An existing folder without the files sharedClass writes counts as never set up, and the
    // message points to vzadmin init.
    QTest::newRow("never set up") << u"empty"_s << uid_t(0) << true << ClassFolderState::NotSetUp << u"vzadmin init"_s;
    QTest::newRow("a pupil adds to the log") << u"class"_s << kPupil << true << ClassFolderState::Ready << QString();
    QTest::newRow("a pupil, the log closed to pupils")
        << u"closed log"_s << kPupil << true << ClassFolderState::LogNotWritable << u"vzadmin rights"_s;
    // With needsLog false the log's rights are not checked, so a closed log still gives Ready.
    QTest::newRow("a pupil, the log closed, no tracking")
        << u"closed log"_s << kPupil << false << ClassFolderState::Ready << QString();
    QTest::newRow("a pupil kept out of the folder")
        << u"private"_s << kPupil << true << ClassFolderState::NotReadable << u"may not open"_s;
}

void TestInstallConfig::classFolderStates()
{
    QFETCH(QString, setUp);
    QFETCH(uid_t, account);
    QFETCH(bool, needsLog);
    QFETCH(ClassFolderState, state);
    QFETCH(QString, saying);
    // Switching to another account needs root, so the pupil rows are skipped when that is not
    // possible.
    if (account != 0 && !ActingAs::possible())
        QSKIP("acting as another account needs root");
    Place place;
    // Starts at a path that is never created; the missing row uses it unchanged.
    QString dir = place.path(u"missing"_s);
    if (setUp == u"class")
        dir = place.sharedClass();
    else if (setUp == u"closed log")
        dir = place.sharedClass(0644);
    else if (setUp == u"private") {
        // Mode 0770 on the folder shuts out every account outside the owner and the group, so a
        // pupil may not open it.
        dir = place.sharedClass();
        ::chmod(QFile::encodeName(dir).constData(), 0770);
    } else if (setUp == u"empty")
        dir = place.folder(u"empty"_s);
    else if (setUp == u"file") {
        dir = place.path(u"file"_s);
        Scratch::write(dir, "x");
    }
    ClassFolderState seen;
    QString message;
    {
        // ActingAs lives only in this block, so the process is back in its own account before the
        // comparisons and before Place removes its folders.
        std::optional<ActingAs> as;
        if (account != 0)
            as.emplace(account, account);
        seen = checkClassFolder(dir, needsLog);
        message = describeClassFolderState(seen, dir, u"/etc/vz.conf"_s);
    }
    QCOMPARE(seen, state);
    // A message is expected exactly when the state is not Ready. It must name the folder, carry
    // the row's hint and never call the folder corrupt.
    QCOMPARE(message.isEmpty(), state == ClassFolderState::Ready);
    if (!message.isEmpty()) {
        QVERIFY2(message.contains(dir), qPrintable(message));
        QVERIFY2(message.contains(saying), qPrintable(message));
        QVERIFY2(!message.contains(u"corrupt"_s), qPrintable(message));
    }
}

QTEST_GUILESS_MAIN(TestInstallConfig)
#include "tst_installconfig.moc"
