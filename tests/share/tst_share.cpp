/*
 * Plays a classroom against a file server: each slot builds an installation on one of the
 * Classroom's shares, starts shareclient processes as PCs through startPc, and judges both what
 * they print and what ends up on the server. Run waits for the PCs and sorts their output into
 * RESULT records and other lines, which some slots then parse for APPEND, PROGRESS, READ and
 * SAVED. LogOnServer decodes LOG.VZ, checks the shape of every section and entry, and finds each
 * reported session by rebuilding the start text the client made. initTestCase must set the room up
 * first, and each slot prints its FIGURE line before its checks, so the numbers show even when a
 * check fails.
 */
#include "classroom.h"
#include "progressfile.h"
#include "records.h"
#include "sessionlog.h"
#include "bramfixture.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QToolButton>

#include <cstdio>
#include <map>

using namespace vz;
using namespace vz::test;
using namespace Qt::Literals::StringLiterals;

// A classroom on a school file server: many PCs adding to one log and to
// one progress file, PCs killed in the middle, the server restarted, a
// read-only share, a share where no file may be made, and settings saved
// while PCs read them.
class TestShare : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void manyPcsCloseTogether();
    void manyPcsRecordProgressTogether();
    void killedPcIsRecoveredFrom();
    void serverRestartedWhileAppending();
    void settingsSavedWhileRead();
    void lockedDownShare();
    void readOnlyShare();

private:
    // One room serves every slot; serverRestartedWhileAppending stops and restarts its server in
    // the middle of a run.
    Classroom m_room;
};

namespace {

// The client's path comes from the build definition VZ_SHARE_CLIENT.
const QString kClient = QStringLiteral(VZ_SHARE_CLIENT);

// Figures the test reports, whether it passes or not.
void figure(const QString &text)
{
    std::printf("FIGURE %s\n", qPrintable(text));
    std::fflush(stdout);
}

void makeInstallation(const QString &dir, bool lockedDown = false)
{
    // Removes the folder first, so each slot starts from exactly the four files written here.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    GlobalSettings global;
    global.TeacherPassword = *scrambleText(QString(), 8);
    global.TrackingOn = 1;
    Scratch::write(dir + QStringLiteral("/GLOBSET.VZ"), encodeGlobalSettings(global));
    Scratch::write(dir + QStringLiteral("/TEACHER.VZ"), encodeUserSettings(UserSettings()));
    Scratch::write(dir + QStringLiteral("/USERS.VZ"), encodeUserList({QStringLiteral("Meg"), QStringLiteral("Sam")}));
    Scratch::write(dir + QStringLiteral("/LOG.VZ"), encodeLog(QByteArray()));
    if (lockedDown) {
        // The server lets pupils change these files, and make nothing new.
        ::chmod(QFile::encodeName(dir).constData(), 0755);
        for (const QString &f : QDir(dir).entryList(QDir::Files))
            ::chmod(QFile::encodeName(dir + u'/' + f).constData(), 0666);
    }
}

struct Result {
    // One RESULT line of a client.
    QString user;
    int session = 0;
    bool written = false;
    qint64 ms = 0;
    // Set when collect runs, which is after the PC has ended, so it lies at or after the moment of
    // the write.
    qint64 at = 0; // when the test saw it
};

// Runs PCs to the end and collects what their clients printed.
struct Run {
    std::vector<std::unique_ptr<QProcess>> pcs;
    QList<Result> results;
    QStringList other;

    // Waits for the PCs in the order they were started. Each wait gets what is left of timeoutMs,
    // but never less than a second, so the total can run about a second per PC over. Returns false
    // at the first PC still running, leaving the later ones uncollected.
    bool finish(int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        for (auto &p : pcs) {
            if (!p->waitForFinished(int(qMax<qint64>(1000, timeoutMs - timer.elapsed()))))
                return false;
            collect(*p);
        }
        return true;
    }
    void collect(QProcess &p)
    {
        const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
        for (const QByteArray &line : lines) {
            const QList<QByteArray> w = line.split(' ');
            // Exactly five words starting with RESULT become a Result. PID lines and "Log too
            // long" messages are dropped. Every other non-empty line goes to other, including
            // APPEND, PROGRESS, READ and SAVED, so a slot that expects none of these treats other
            // as failures.
            if (w.size() == 5 && w[0] == "RESULT")
                results.append({QString::fromLatin1(w[1]), w[2].toInt(), w[3] == "WRITTEN", w[4].toLongLong(),
                                Classroom::epochMs()});
            else if (!line.isEmpty() && !line.startsWith("PID ") && !line.startsWith("MESSAGE Log too long"))
                other << QString::fromLatin1(line);
        }
        const QByteArray errors = p.readAllStandardError();
        // All of stderr becomes one entry.
        if (!errors.isEmpty())
            other << QString::fromLocal8Bit(errors);
        if (p.exitCode() != 0)
            other << QStringLiteral("a PC ended with status %1").arg(p.exitCode());
    }
    int written() const
    {
        return int(std::count_if(results.begin(), results.end(), [](const Result &r) { return r.written; }));
    }
};

// The log as the server holds it: each user's section and its entries.
struct LogOnServer {
    // Set only at the end of the constructor, after every check has passed; problem says which
    // check failed.
    bool whole = false; // the file decodes and every line is in its place
    QString problem;
    // Only the start line of each entry is kept, under the user named in its section header. A
    // user with two sections gets both merged here.
    std::map<QString, QStringList> startLines; // by user

    explicit LogOnServer(const QString &dir)
    {
        const QByteArray file = Scratch::read(dir + QStringLiteral("/LOG.VZ"));
        const std::optional<QByteArray> text = decodeLog(file);
        // The decoded text must be exactly two bytes shorter than the file; anything else is
        // reported as a log that does not decode.
        if (!text || text->size() + 2 != file.size()) {
            problem = QStringLiteral("LOG.VZ does not decode (%1 bytes)").arg(file.size());
            return;
        }
        // A start line such as "9:07 am, 3 February 2026.  Session time: 5 minutes." fits this
        // pattern.
        static const QRegularExpression start(
            QStringLiteral("^\\d+:\\d\\d [ap]m, \\d+ \\w+ \\d{4}\\.  Session time: \\d+ minutes?\\.$"));
        // Three spaces, the program name, 34 spaces and the minutes, with trailing spaces allowed.
        static const QRegularExpression program(
            QStringLiteral("^   (Blendwise {34}\\d+ minutes?|Sentences {34}\\d+ mins?) *$"));
        // The text must begin with a separator, so the first piece is empty.
        const QStringList sections = QString::fromLatin1(*text).split(QStringLiteral("=====\r\nLog for "));
        if (!sections.first().isEmpty()) {
            problem = QStringLiteral("text before the first section");
            return;
        }
        for (qsizetype i = 1; i < sections.size(); ++i) {
            QStringList lines = sections[i].split(QStringLiteral("\r\n"));
            const QString user = lines.takeFirst();
            // After the user name, a section needs a blank line at its start and must end with
            // CrLf, which leaves a blank last piece.
            if (lines.isEmpty() || !lines.takeFirst().isEmpty() || lines.isEmpty() || !lines.takeLast().isEmpty()) {
                problem = QStringLiteral("section of %1 is not whole").arg(user);
                return;
            }
            // Entries come in threes: start line, program line, blank line. A leftover one or two
            // lines is reported as torn.
            for (qsizetype l = 0; l < lines.size(); l += 3) {
                if (l + 2 >= lines.size() || !start.match(lines[l]).hasMatch()
                    || !program.match(lines[l + 1]).hasMatch() || !lines[l + 2].isEmpty()) {
                    problem =
                        QStringLiteral("a torn entry in the section of %1: %2").arg(user, lines.mid(l, 3).join(u'|'));
                    return;
                }
                startLines[user] << lines[l];
            }
        }
        whole = true;
    }

    int entries() const
    {
        int n = 0;
        for (const auto &[user, lines] : startLines)
            n += int(lines.size());
        return n;
    }
    // How often the entry of a PC's session stands in the PC's own section.
    int count(const Result &r) const
    {
        const auto it = startLines.find(r.user);
        if (it == startLines.end())
            return 0;
        // mid(5) takes the number after "Child", so "Child07" gives 7. That is the --pc
        // appendingPc passes with that child, so the prefix matches the client's. Example: Child07
        // and session 30 give minute 7, day 3, month 2.
        const int pc = r.user.mid(5).toInt();
        const QString prefix = sessionStartText(9, pc % 60, 1 + r.session % 28, 1 + r.session / 28 % 12, 2026);
        return int(std::count_if(it->second.begin(), it->second.end(),
                                 [&](const QString &l) { return l.startsWith(prefix); }));
    }
};

QString pcName(int i)
{
    // Two digits, zero-padded: 5 becomes "PC05".
    return QStringLiteral("PC%1").arg(i, 2, 10, QChar(u'0'));
}

QString childName(int i)
{
    return QStringLiteral("Child%1").arg(i, 2, 10, QChar(u'0'));
}

std::unique_ptr<QProcess> appendingPc(const Classroom &room, const QString &inst, int i, int sessions, qint64 at,
                                      int every, int retries, int first = 0)
{
    // "%DIR%" stands where the client expects PROGRAMDIR. No --program is given, so the client
    // uses the bram traits.
    return room.startPc(pcName(i), QStringLiteral("class"), inst, kClient,
                        {QStringLiteral("append"), QStringLiteral("%DIR%"), QStringLiteral("--user"), childName(i),
                         QStringLiteral("--pc"), QString::number(i), QStringLiteral("--sessions"),
                         QString::number(sessions), QStringLiteral("--at"), QString::number(at),
                         QStringLiteral("--every"), QString::number(every), QStringLiteral("--retries"),
                         QString::number(retries), QStringLiteral("--first"), QString::number(first)});
}

// Every entry reported written stands once in its own section; none that
// was reported not written stands there.
void checkEveryResult(const Run &run, const LogOnServer &log, int *missing, int *twice, int *unreported)
{
    *missing = *twice = *unreported = 0;
    // twice is counted for any result, whether reported written or not; unreported counts entries
    // present for results reported not written.
    for (const Result &r : run.results) {
        const int n = log.count(r);
        if (r.written && n == 0)
            ++*missing;
        if (n > 1)
            ++*twice;
        if (!r.written && n > 0)
            ++*unreported;
    }
}

// Reads the PID line a client prints first.
qint64 clientPid(QProcess &p, int timeoutMs)
{
    // Reads in 200 ms steps, discarding any lines before the PID line and returning -1 on timeout.
    // Lines read here are gone from the process, so a later collect sees only what follows.
    QElapsedTimer t;
    t.start();
    QByteArray seen;
    while (t.elapsed() < timeoutMs) {
        if (p.bytesAvailable() == 0)
            p.waitForReadyRead(200);
        while (p.canReadLine()) {
            const QByteArray line = p.readLine().trimmed();
            seen += line + '\n';
            if (line.startsWith("PID "))
                return line.mid(4).toLongLong();
        }
    }
    return -1;
}

bool waitForLine(QProcess &p, const QByteArray &wanted, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // Consumes every line up to and including the wanted one, which must match exactly once
    // trimmed.
    while (t.elapsed() < timeoutMs) {
        if (p.bytesAvailable() == 0)
            p.waitForReadyRead(200);
        while (p.canReadLine())
            if (p.readLine().trimmed() == wanted)
                return true;
    }
    return false;
}

} // namespace

void TestShare::initTestCase()
{
    // An empty answer means the room is ready; anything else fails the whole test case.
    const QString why = m_room.setUp();
    if (!why.isEmpty())
        QFAIL(qPrintable(QStringLiteral("The school file server could not be set up: ") + why));
}

void TestShare::manyPcsCloseTogether()
{
    // 20 PCs times 12 sessions gives 240 entries expected.
    const int pcs = 20, sessions = 12;
    const QString inst = QStringLiteral("together");
    makeInstallation(m_room.sharePath(QStringLiteral("class")) + u'/' + inst);
    Run run;
    // Every PC closes a session at the same moments, a second apart.
    const qint64 at = Classroom::epochMs() + 6000;
    for (int i = 1; i <= pcs; ++i)
        run.pcs.push_back(appendingPc(m_room, inst, i, sessions, at, 1000, 3));
    QVERIFY2(run.finish(240000), "the PCs did not finish in four minutes");
    const LogOnServer log(m_room.sharePath(QStringLiteral("class")) + u'/' + inst);
    int missing, twice, unreported;
    checkEveryResult(run, log, &missing, &twice, &unreported);
    qint64 slowest = 0;
    for (const Result &r : run.results)
        slowest = qMax(slowest, r.ms);
    figure(
        QStringLiteral("%1 PCs x %2 sessions closing together: %3 entries expected, %4 reported written, %5 in the log "
                       "(%6 missing, %7 twice); slowest append %8 ms")
            .arg(pcs)
            .arg(sessions)
            .arg(pcs * sessions)
            .arg(run.written())
            .arg(log.entries())
            .arg(missing)
            .arg(twice)
            .arg(slowest));
    QVERIFY2(run.other.isEmpty(), qPrintable(run.other.join(u'\n')));
    QVERIFY2(log.whole, qPrintable(log.problem));
    QCOMPARE(run.results.size(), pcs * sessions);
    QCOMPARE(run.written(), pcs * sessions);
    QCOMPARE(missing, 0);
    QCOMPARE(twice, 0);
    QCOMPARE(log.entries(), pcs * sessions);
    // Twenty sections, one per child, each holding only that child's entries.
    QCOMPARE(int(log.startLines.size()), pcs); // each in its own child's section
}

void TestShare::manyPcsRecordProgressTogether()
{
    // 20 × 30 gives 600 records expected, and one log entry every 10 records gives 60 entries.
    const int pcs = 20, records = 30, logEvery = 10;
    const QString inst = QStringLiteral("progress");
    const QString dir = m_room.sharePath(QStringLiteral("class")) + u'/' + inst;
    makeInstallation(dir);
    Run run;
    // Every PC appends a record at the same moments, half a second apart,
    // and a session entry to the log every tenth record.
    const qint64 at = Classroom::epochMs() + 6000;
    for (int i = 1; i <= pcs; ++i)
        run.pcs.push_back(
            m_room.startPc(pcName(i), QStringLiteral("class"), inst, kClient,
                           {QStringLiteral("progress"), QStringLiteral("%DIR%"), QStringLiteral("--user"), childName(i),
                            QStringLiteral("--pc"), QString::number(i), QStringLiteral("--records"),
                            QString::number(records), QStringLiteral("--at"), QString::number(at),
                            QStringLiteral("--every"), QStringLiteral("500"), QStringLiteral("--log-every"),
                            QString::number(logEvery), QStringLiteral("--retries"), QStringLiteral("3")}));
    QVERIFY2(run.finish(300000), "the PCs did not finish in five minutes");
    int appends = 0, waited = 0, leftQueued = 0, lost = 0;
    qint64 slowest = 0;
    QStringList other;
    for (const QString &line : std::as_const(run.other)) {
        const QStringList w = line.split(u' ');
        // APPEND lines hold the update result as a number in the fourth word and the time in the
        // fifth.
        if (w.size() == 5 && w[0] == u"APPEND") {
            ++appends;
            slowest = qMax(slowest, w[4].toLongLong());
            waited += w[3].toInt() != int(UpdateResult::Written) ? 1 : 0;
        } else if (w.size() == 6 && w[0] == u"PROGRESS") {
            leftQueued += w[3].toInt();
            lost += w[5].toInt();
        } else {
            other << line;
        }
    }
    // Every record once, each line whole: nothing lost, nothing torn.
    const QByteArray file = Scratch::read(dir + u'/' + progressFileName(QDate::currentDate()));
    std::map<QString, std::vector<int>> seen;
    int records_ = 0, damaged = 0, headers = 0;
    // Each row is a record, a header, or neither; neither counts as damaged.
    for (const ProgressRow &row : parseProgressRows(file)) {
        if (row.kind == ProgressRow::Kind::Record) {
            ++records_;
            seen[row.record.child].push_back(row.record.seconds);
        } else if (row.kind == ProgressRow::Kind::Header) {
            ++headers;
        } else {
            ++damaged;
        }
    }
    int missing = 0, twice = 0;
    // Each child must have each seconds value from 0 to 29 exactly once.
    for (int i = 1; i <= pcs; ++i)
        for (int r = 0; r < records; ++r) {
            const auto &mine = seen[childName(i)];
            const auto n = std::count(mine.begin(), mine.end(), r);
            missing += n == 0 ? 1 : 0;
            twice += n > 1 ? 1 : 0;
        }
    const LogOnServer log(dir);
    int logMissing, logTwice, unreported;
    checkEveryResult(run, log, &logMissing, &logTwice, &unreported);
    figure(QStringLiteral("%1 PCs x %2 progress records appended together, with a log entry every %3: %4 records "
                          "expected, %5 in the file (%6 missing, %7 twice, %8 lines not whole); %9 appends had to "
                          "leave their records queued for the next; slowest append %10 ms; log: %11 of %12 entries")
               .arg(pcs)
               .arg(records)
               .arg(logEvery)
               .arg(pcs * records)
               .arg(records_)
               .arg(missing)
               .arg(twice)
               .arg(damaged)
               .arg(waited)
               .arg(slowest)
               .arg(log.entries())
               .arg(pcs * records / logEvery));
    // Log entries reported not written fail the slot here, because in this run the other lines
    // were parsed rather than required to be empty.
    for (const Result &r : std::as_const(run.results))
        if (!r.written)
            other << QStringLiteral("log entry %1 of %2 not written after %3 ms").arg(r.session).arg(r.user).arg(r.ms);
    QVERIFY2(other.isEmpty(), qPrintable(other.join(u'\n')));
    QCOMPARE(appends, pcs * records);
    QCOMPARE(leftQueued, 0);
    QCOMPARE(lost, 0);
    // Exactly one header, even though twenty PCs append to the same file.
    QCOMPARE(headers, 1);
    QCOMPARE(damaged, 0);
    QCOMPARE(missing, 0);
    QCOMPARE(twice, 0);
    QCOMPARE(records_, pcs * records);
    QVERIFY2(log.whole, qPrintable(log.problem));
    QCOMPARE(logMissing + logTwice, 0);
    QCOMPARE(log.entries(), pcs * records / logEvery);
}

void TestShare::killedPcIsRecoveredFrom()
{
    const QString inst = QStringLiteral("killed");
    const QString dir = m_room.sharePath(QStringLiteral("class")) + u'/' + inst;
    makeInstallation(dir);

    // A PC that dies holding the lock, with the new log half written.
    auto holder = m_room.startPc(pcName(90), QStringLiteral("class"), inst, kClient,
                                 {QStringLiteral("hold"), QStringLiteral("%DIR%")});
    // The PID comes first and HOLDING second, and both are read in that order from the same
    // output.
    const qint64 pid = clientPid(*holder, 30000);
    QVERIFY2(pid > 0 && waitForLine(*holder, "HOLDING", 30000), "the PC that holds the lock did not start");
    QVERIFY(::kill(pid_t(pid), SIGKILL) == 0);
    const qint64 killedAt = Classroom::epochMs();
    Run next;
    // The next PC starts at the kill itself, with no delay and no retries, so the time it takes is
    // the recovery.
    next.pcs.push_back(appendingPc(m_room, inst, 91, 1, killedAt, 0, 0));
    QVERIFY(next.finish(60000));
    holder->waitForFinished(10000);
    QCOMPARE(next.results.size(), 1);
    // Measured up to when the result was collected, so this is an upper bound on when the entry
    // was written.
    const qint64 recovery = next.results[0].at - killedAt;
    figure(QStringLiteral("a PC killed holding the lock: the next PC's entry was written %1 ms after the kill (its own "
                          "append took %2 ms)")
               .arg(recovery)
               .arg(next.results[0].ms));
    QVERIFY(next.results[0].written);
    QVERIFY2(recovery < 15000, qPrintable(QString::number(recovery)));

    // A PC killed at a random moment of a run of appends.
    Run busy;
    // Still appending when it is killed, with the log far from full.
    busy.pcs.push_back(appendingPc(m_room, inst, 92, 150, Classroom::epochMs(), 25, 0, 100));
    const qint64 busyPid = clientPid(*busy.pcs[0], 30000);
    QVERIFY(busyPid > 0);
    // Kills somewhere between 2.5 and 3.2 s in, depending on the clock.
    QTest::qWait(2500 + int(Classroom::epochMs() % 700));
    QVERIFY(::kill(pid_t(busyPid), SIGKILL) == 0);
    const qint64 killedAgain = Classroom::epochMs();
    QVERIFY(busy.finish(30000));
    Run after;
    after.pcs.push_back(appendingPc(m_room, inst, 93, 1, killedAgain, 0, 0));
    QVERIFY(after.finish(60000));
    QCOMPARE(after.results.size(), 1);
    QVERIFY2(after.results[0].written, qPrintable(after.other.join(u'\n')));
    figure(QStringLiteral("a PC killed in the middle of its appends after %1 entries: the next PC's entry was written "
                          "%2 ms after the kill")
               .arg(busy.written())
               .arg(after.results[0].at - killedAgain));
    QVERIFY(after.results[0].at - killedAgain < 15000);

    const LogOnServer log(dir);
    QVERIFY2(log.whole, qPrintable(log.problem));
    int missing, twice, unreported;
    checkEveryResult(next, log, &missing, &twice, &unreported);
    QCOMPARE(missing + twice, 0);
    checkEveryResult(busy, log, &missing, &twice, &unreported);
    QCOMPARE(missing + twice, 0);
    // At most the entry the PC was killed in the middle of may stand there
    // unreported.
    QVERIFY(log.entries() == 2 + busy.written() || log.entries() == 3 + busy.written());
    // What the dead PCs left behind is cleared away by the next writer.
    QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{u"GLOBSET.VZ"_s, u"LOG.VZ"_s, u"TEACHER.VZ"_s, u"USERS.VZ"_s}));
}

void TestShare::serverRestartedWhileAppending()
{
    const QString inst = QStringLiteral("restart");
    const QString dir = m_room.sharePath(QStringLiteral("class")) + u'/' + inst;
    makeInstallation(dir);
    Run run;
    const qint64 at = Classroom::epochMs() + 5000;
    // 6 PCs times 10 sessions, 300 ms apart, with up to 100 Yes answers, so a PC keeps trying
    // while the server is down.
    for (int i = 1; i <= 6; ++i)
        run.pcs.push_back(appendingPc(m_room, inst, i, 10, at, 300, 100));
    // Stops the server about 1.2 s into the appends and keeps it down for 1.5 s.
    QTest::qWait(int(at - Classroom::epochMs()) + 1200);
    m_room.stopServer();
    QTest::qWait(1500);
    const QString why = m_room.startServer();
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QVERIFY2(run.finish(300000), "the PCs did not finish after the server came back");
    const LogOnServer log(dir);
    int missing, twice, unreported;
    checkEveryResult(run, log, &missing, &twice, &unreported);
    figure(
        QStringLiteral("server restarted during 6 PCs x 10 appends: %1 reported written, %2 not written, %3 in the log "
                       "(%4 missing, %5 twice, %6 there but reported not written)")
            .arg(run.written())
            .arg(run.results.size() - run.written())
            .arg(log.entries())
            .arg(missing)
            .arg(twice)
            .arg(unreported));
    QVERIFY2(log.whole, qPrintable(log.problem));
    QCOMPARE(run.results.size(), 60);
    QCOMPARE(missing, 0);
    QCOMPARE(twice, 0);
    QCOMPARE(unreported, 0);
    // Every entry in the log is one a PC reported written, and no more.
    QCOMPARE(log.entries(), run.written());
}

void TestShare::settingsSavedWhileRead()
{
    const QString inst = QStringLiteral("settings");
    makeInstallation(m_room.sharePath(QStringLiteral("class")) + u'/' + inst);
    // The file starts as the 'A' record, so reads made before the first save still count as whole.
    Scratch::write(m_room.sharePath(QStringLiteral("class")) + u'/' + inst + QStringLiteral("/TEACHER.VZ"),
                   settingsRecord('A'));
    Run run;
    run.pcs.push_back(m_room.startPc(
        pcName(50), QStringLiteral("class"), inst, kClient,
        {QStringLiteral("save-settings"), QStringLiteral("%DIR%"), QStringLiteral("--count"), QStringLiteral("100")}));
    // Four readers times 300 reads gives 1200 reads expected.
    for (int i = 51; i <= 54; ++i)
        run.pcs.push_back(m_room.startPc(pcName(i), QStringLiteral("class"), inst, kClient,
                                         {QStringLiteral("read-settings"), QStringLiteral("%DIR%"),
                                          QStringLiteral("--count"), QStringLiteral("300")}));
    QVERIFY(run.finish(240000));
    int whole = 0, mixed = 0, failed = 0, saved = -1;
    QStringList unexpected;
    for (const QString &line : std::as_const(run.other)) {
        const QStringList w = line.split(u' ');
        // A READ line has seven words and a SAVED line four.
        if (w.size() == 7 && w[0] == u"READ") {
            whole += w[2].toInt();
            mixed += w[4].toInt();
            failed += w[6].toInt();
        } else if (w.size() == 4 && w[0] == u"SAVED") {
            saved = w[1].toInt();
        } else {
            unexpected << line;
        }
    }
    figure(
        QStringLiteral("a teacher saving settings 100 times while 4 PCs read them 300 times each: %1 saved, %2 reads "
                       "whole, %3 mixed, %4 failed")
            .arg(saved)
            .arg(whole)
            .arg(mixed)
            .arg(failed));
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u'\n')));
    QCOMPARE(saved, 100);
    QCOMPARE(mixed, 0);
    QCOMPARE(failed, 0);
    QCOMPARE(whole, 1200);
}

void TestShare::lockedDownShare()
{
    const QString inst = QStringLiteral("inst");
    const QString dir = m_room.sharePath(QStringLiteral("locked")) + u'/' + inst;
    makeInstallation(dir, true);
    Run run;
    // PCs one after another: a FUSE mount keeps byte-range locks to itself.
    for (int i = 60; i < 63; ++i) {
        // No --at is given, so each PC writes as soon as it starts: 3 PCs times 4 sessions gives
        // 12 entries.
        auto pc = m_room.startPc(pcName(i), QStringLiteral("locked"), inst, kClient,
                                 {QStringLiteral("append"), QStringLiteral("%DIR%"), QStringLiteral("--user"),
                                  childName(i), QStringLiteral("--pc"), QString::number(i),
                                  QStringLiteral("--sessions"), QStringLiteral("4")});
        QVERIFY(pc->waitForFinished(60000));
        run.collect(*pc);
    }
    const LogOnServer log(dir);
    int missing, twice, unreported;
    checkEveryResult(run, log, &missing, &twice, &unreported);
    figure(
        QStringLiteral("a share where pupils may change files but make none: %1 of 12 entries written, %2 in the log")
            .arg(run.written())
            .arg(log.entries()));
    QVERIFY2(run.other.isEmpty(), qPrintable(run.other.join(u'\n')));
    QVERIFY2(log.whole, qPrintable(log.problem));
    QCOMPARE(run.written(), 12);
    QCOMPARE(missing + twice, 0);
    // Nothing new may be left in a folder where no file can be made.
    QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{u"GLOBSET.VZ"_s, u"LOG.VZ"_s, u"TEACHER.VZ"_s, u"USERS.VZ"_s}));
}

void TestShare::readOnlyShare()
{
    const QString server = m_room.sharePath(QStringLiteral("readonly"));
    // The demo data is copied on the server side, then the share is mounted read-only for the
    // game.
    QVERIFY(QProcess::execute(QStringLiteral("cp"),
                              {QStringLiteral("-r"), QStringLiteral(VZ_DEMO_DATA), server + QStringLiteral("/data")})
            == 0);
    const QString share = m_room.mountHere(QStringLiteral("readonly"));
    QVERIFY2(!share.isEmpty(), "the read-only share could not be mounted");
    // The installation is built through the server's own path, where it can be written, and points
    // its data folder at the mount.
    makeInstallation(server + QStringLiteral("/inst"));
    GlobalSettings global = *decodeGlobalSettings(Scratch::read(server + QStringLiteral("/inst/GLOBSET.VZ")));
    global.DataDirSetting = share + QStringLiteral("/data");
    Scratch::write(server + QStringLiteral("/inst/GLOBSET.VZ"), encodeGlobalSettings(global));
    const QByteArray logBefore = Scratch::read(server + QStringLiteral("/inst/LOG.VZ"));

    ScriptedShellSeams seams;
    // The game runs from the read-only mount of the installation.
    const std::unique_ptr<Shell> shell = startBlendwise(seams, share + QStringLiteral("/inst"));
    {
        frmBram &game = blendwiseGame(*shell);
        QCOMPARE(game.PageNumber, int16_t(1));
        QTest::mouseClick(game.cmdNext, Qt::LeftButton);
        QCOMPARE(game.PageNumber, int16_t(2));
        QVERIFY(game.lblstart[0]->isVisible());
        QTest::mouseClick(game.lblstart[0], Qt::LeftButton);
        // The one question asked while unloading is answered No.
        seams.answers = {MessageAnswer::No};
        shell->frame()->Form_Unload();
    }
    QCOMPARE(seams.ended, 0); // the program did not end on the read-only share
    QStringList titles;
    for (const ShownMessage &m : std::as_const(seams.messages))
        titles << m.title;
    figure(QStringLiteral("the game on a read-only share played a page; messages: %1")
               .arg(titles.join(QStringLiteral(", "))));
    // Exactly one message, the "Can't write to log" question.
    QCOMPARE(titles, QStringList{QStringLiteral("Can't write to log")});
    // The log is unchanged to the byte.
    QCOMPARE(Scratch::read(server + QStringLiteral("/inst/LOG.VZ")), logBefore);
}

QTEST_MAIN(TestShare)
#include "tst_share.moc"
