// One classroom PC of the share test: adds session entries to the log or
// progress records to the progress file, saves or reads settings, or holds
// the folder's lock until it is killed, all through the programs' own code.
// It prints one line per result.

#include "commonmodule.h"
#include "program.h"
#include "progressrecorder.h"
#include "records.h"
#include "sessionlog.h"
#include "settings.h"
#include "sharedfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTime>

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

using namespace vz;
using namespace Qt::Literals::StringLiterals;
using vz::test::settingsRecord;

namespace {

// The real clock and chance; the user's answers come from the command line.
class ClientSeams : public Seams {
public:
    int yesAnswers = 0; // "Can't write to log": try again this many times
    // Counts every Yes/No question over the whole run, not per entry. With --retries 3, the first
    // three questions get Yes and every later one gets No, even for a later session.
    int asked = 0;
    // Seconds since local midnight, so the value falls back to zero at midnight.
    float clock() override { return float(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f; }
    float random() override
    {
        // The 13/17/5 shifts of a 32-bit xorshift step, which never leaves a nonzero state.
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        // Keeps the top 24 bits and divides by 2^24, so the result lies in [0, 1) and a float
        // holds each value exactly. Example: a state of 0xFFFFFFFF gives 16777215 / 16777216, just
        // under 1.
        return float(m_state >> 8) / float(1 << 24);
    }
    // Each wait in the programs' code sleeps 5 ms instead of spinning.
    void idle() override { QThread::msleep(5); }
    // Only an Ok-only message is printed, as "MESSAGE title". Run::collect drops those beginning
    // "MESSAGE Log too long" and reports any other. Every question with more buttons is answered
    // from yesAnswers and asked.
    MessageAnswer message(MessageIcon, const QString &title, const QString &, MessageButtons buttons) override
    {
        if (buttons == MessageButtons::Ok) {
            std::printf("MESSAGE %s\n", qPrintable(title));
            return MessageAnswer::Ok;
        }
        ++asked;
        return asked <= yesAnswers ? MessageAnswer::Yes : MessageAnswer::No;
    }
    NoDataAnswer showNoData(Common &common, const NoDataRequest &) override
    {
        // With no data there is nothing to play, so the client ends through Common and answers
        // Quit.
        common.endProgram();
        return NoDataAnswer::Quit;
    }
    // Ending does nothing here, so main returns only when a mode's own loop is done.
    void endProgram() override {}

private:
    // Mixes the clock with the process ID, so PCs started in the same millisecond still differ.
    // The final |1 keeps the state nonzero, because xorshift started from zero stays zero.
    uint32_t m_state = (uint32_t(QDateTime::currentMSecsSinceEpoch()) ^ uint32_t(::getpid() * 2654435761u)) | 1u;
};

// Returns the word after the first occurrence of name, or fallback when name is absent or is the
// last word. Example: {"x", "--user", "Meg"} gives "Meg", but {"x", "--user"} gives fallback.
QString arg(const QStringList &args, const QString &name, const QString &fallback = {})
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

void sleepUntil(qint64 epochMs)
{
    // A moment already passed gives a wait of zero or less, so a late PC writes at once rather
    // than skipping.
    const qint64 wait = epochMs - QDateTime::currentMSecsSinceEpoch();
    if (wait > 0)
        QThread::msleep(ulong(wait));
}

int appendSessions(Common &common, ClientSeams &seams, const QStringList &args)
{
    common.setUserName(arg(args, QStringLiteral("--user")));
    const int sessions = arg(args, QStringLiteral("--sessions"), QStringLiteral("1")).toInt();
    const qint64 at =
        arg(args, QStringLiteral("--at"), QString::number(QDateTime::currentMSecsSinceEpoch())).toLongLong();
    const int every = arg(args, QStringLiteral("--every"), QStringLiteral("0")).toInt();
    const int first = arg(args, QStringLiteral("--first"), QStringLiteral("0")).toInt();
    seams.yesAnswers = arg(args, QStringLiteral("--retries"), QStringLiteral("0")).toInt();
    // Session s is due at at + (s - first) * every. With --at T --every 1000 and 20 PCs sharing T,
    // all twenty write at T, T+1000 and so on, which is the collision the test wants.
    for (int s = first; s < first + sessions; ++s) {
        sleepUntil(at + qint64(s - first) * every);
        // Every entry differs: the day says which session, the minute which PC.
        const int pc = arg(args, QStringLiteral("--pc"), QStringLiteral("0")).toInt();
        // Hour 9, minute from the PC, day and month from the session number. Example: pc 7 and s
        // 30 give minute 7, day 3, month 2. LogOnServer::count rebuilds this same prefix to find
        // the entry.
        const QString start = sessionStartText(9, pc % 60, 1 + s % 28, 1 + s / 28 % 12, 2026);
        // The session starts at 36000 s and lasts 60 * (1 + s % 40) s, so 1 to 40 minutes.
        const SessionEntry entry = composeSessionEntry(common.traits(), start, 36000.0f,
                                                       36000.0f + 60.0f * float(1 + s % 40));
        QElapsedTimer took;
        took.start();
        // Both lines of the entry go in one write, joined by CrLf, so the log gets either the
        // whole entry or none of it from this call.
        const bool written = writeSessionEntry(common, entry.startLine + common.CrLf + entry.activityLine);
        // Five space-separated words, which is exactly what Run::collect takes as a result; the
        // time covers only this write.
        std::printf("RESULT %s %d %s %lld\n", qPrintable(common.UserName()), s, written ? "WRITTEN" : "NOTWRITTEN",
                    took.elapsed());
        // Flushed at once, so lines printed before a kill still reach the test.
        std::fflush(stdout);
    }
    return 0;
}

// A child answering questions: a record after each, written as the games
// write them once the next page is shown, and a session entry in the log
// every few records. The record's seconds tell which it is.
int recordProgress(Common &common, ClientSeams &seams, const QStringList &args)
{
    common.setUserName(arg(args, QStringLiteral("--user")));
    const int records = arg(args, QStringLiteral("--records"), QStringLiteral("10")).toInt();
    const int logEvery = arg(args, QStringLiteral("--log-every"), QStringLiteral("0")).toInt();
    const qint64 at =
        arg(args, QStringLiteral("--at"), QString::number(QDateTime::currentMSecsSinceEpoch())).toLongLong();
    const int every = arg(args, QStringLiteral("--every"), QStringLiteral("0")).toInt();
    const int pc = arg(args, QStringLiteral("--pc"), QStringLiteral("0")).toInt();
    seams.yesAnswers = arg(args, QStringLiteral("--retries"), QStringLiteral("0")).toInt();
    // The recorder belongs to Common and keeps its queue from one write to the next, so a record
    // that could not go now goes with a later write.
    ProgressRecorder &progress = common.progress();
    for (int i = 0; i < records; ++i) {
        sleepUntil(at + qint64(i) * every);
        ProgressRecord r;
        r.when = QDateTime::currentDateTime();
        r.child = common.UserName();
        r.program = BlendwiseProgram;
        r.story = QStringLiteral("49ship");
        // Pages cycle through 2 to 8.
        r.page = 2 + i % 7;
        r.question = QStringLiteral("ot");
        r.answer = QStringLiteral("hot");
        r.offered = {QStringLiteral("h"), QStringLiteral("p"), QStringLiteral("d"), QStringLiteral("z")};
        r.clicks = {
            {ProgressClick::Kind::Word, QStringLiteral("hot")}, {ProgressClick::Kind::NotAWord, QStringLiteral("zot")},
            {ProgressClick::Kind::Word, QStringLiteral("pot")}, {ProgressClick::Kind::Word, QStringLiteral("hot")},
            {ProgressClick::Kind::Word, QStringLiteral("dot")}, {ProgressClick::Kind::Chosen, QStringLiteral("hot")}};
        // The record's number in seconds is what the test counts, expecting each of 0 to records-1
        // exactly once per child.
        r.seconds = i;
        progress.add(r);
        QElapsedTimer took;
        took.start();
        // add only queues. write tries to append everything queued, and its result is printed as a
        // number; the test counts any result other than Written as a record left waiting.
        const UpdateResult result = progress.write(QDateTime::currentDateTime());
        std::printf("APPEND %s %d %d %lld\n", qPrintable(common.UserName()), i, int(result), took.elapsed());
        std::fflush(stdout);
        // With --log-every 10, the entries come after records 9, 19 and 29, and i is the session
        // number reported, so count() finds them by the same formula.
        if (logEvery > 0 && (i + 1) % logEvery == 0) {
            const QString start = sessionStartText(9, pc % 60, 1 + i % 28, 1 + i / 28 % 12, 2026);
            const SessionEntry entry = composeSessionEntry(common.traits(), start, 36000.0f, 36060.0f);
            const bool written = writeSessionEntry(common, entry.startLine + common.CrLf + entry.activityLine);
            // took was started before the progress write, so this time includes that write as well
            // as the log write.
            std::printf("RESULT %s %d %s %lld\n", qPrintable(common.UserName()), i, written ? "WRITTEN" : "NOTWRITTEN",
                        took.elapsed());
            std::fflush(stdout);
        }
    }
    // What is still queued goes with the next append, as in a game: here
    // the appends go on until none is left.
    for (int tries = 0; progress.pending() && tries < 100; ++tries) {
        progress.write(QDateTime::currentDateTime());
        if (progress.pending())
            QThread::msleep(50);
    }
    // Six words; the test reads the queued count from the fourth and the lost count from the
    // sixth.
    std::printf("PROGRESS %s queued %d lost %d\n", qPrintable(common.UserName()), progress.queued(), progress.lost());
    std::fflush(stdout);
    return 0;
}

// Takes the lock and starts replacing the log, then waits to be killed.
int holdTheLock(Common &common)
{
    SteadyWaiter waiter;
    // The lock file sits beside the log, in the installation folder.
    FolderLock lock(common.ProgramDir() + QStringLiteral("/LOG.VZ.lock"), waiter);
    // Exits with 2 without printing HOLDING, so the test reports that the holder did not start.
    if (lock.acquire() != LockResult::Acquired)
        return 2;
    // A 300-byte temporary file beside LOG.VZ stands for a new log left half written; the test
    // expects the next writer to remove it.
    QFile temp(common.ProgramDir() + QStringLiteral("/LOG.VZ.~0123456789abcdef.tmp"));
    if (temp.open(QIODevice::WriteOnly)) {
        temp.write(QByteArray(300, 'x'));
        temp.flush();
    }
    std::printf("HOLDING\n");
    std::fflush(stdout);
    // Never returns: the process ends only when the test kills it.
    for (;;)
        QThread::sleep(1000);
}

int saveSettings(Common &common, const QStringList &args)
{
    const int count = arg(args, QStringLiteral("--count"), QStringLiteral("50")).toInt();
    int saved = 0;
    for (int i = 0; i < count; ++i) {
        // Saves alternate between the 'A' and 'a' records, each decoded into UserSettings first,
        // so a reader can tell which save it saw.
        if (common.SaveUserSettings(QStringLiteral("TEACHER.VZ"),
                                    *decodeUserSettings(settingsRecord(i % 2 ? 'a' : 'A')), 0))
            ++saved;
    }
    // Four words, parsed by settingsSavedWhileRead.
    std::printf("SAVED %d OF %d\n", saved, count);
    return 0;
}

int readSettings(Common &common, const QStringList &args)
{
    const int count = arg(args, QStringLiteral("--count"), QStringLiteral("200")).toInt();
    int same = 0, mixed = 0, failed = 0;
    for (int i = 0; i < count; ++i) {
        // What the games' settings loads read.
        const Read<UserSettings> read = common.installation().readUserSettings(QStringLiteral("TEACHER.VZ"));
        if (!read) {
            ++failed;
            continue;
        }
        const QByteArray got = encodeUserSettings(*read);
        if (got == settingsRecord('A') || got == settingsRecord('a'))
            ++same;
        else
            ++mixed;
    }
    // Seven words: whole at the third, mixed at the fifth, failed at the seventh.
    std::printf("READ whole %d mixed %d failed %d\n", same, mixed, failed);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A mode and the program folder are both required.
    if (args.size() < 3) {
        std::fprintf(stderr,
                     "usage: shareclient append|progress|hold|save-settings|read-settings PROGRAMDIR [options]\n");
        return 2;
    }
    const QString mode = args[1];
    // The test kills some PCs in the middle of their work.
    std::printf("PID %lld\n", qint64(::getpid()));
    std::fflush(stdout);
    ClientSeams seams;
    // --program tula picks the tula traits; anything else, or no --program at all, picks bram.
    const ProgramTraits &traits = arg(args, QStringLiteral("--program")) == u"tula" ? ProgramTraits::tula()
                                                                                    : ProgramTraits::bram();
    Common common(traits, seams);
    common.setProgramDir(args[2]);
    // Seeded with the PID, so each PC's std::rand sequence differs.
    std::srand(unsigned(::getpid()));
    if (mode == u"append")
        return appendSessions(common, seams, args);
    if (mode == u"progress")
        return recordProgress(common, seams, args);
    if (mode == u"hold")
        return holdTheLock(common);
    if (mode == u"save-settings")
        return saveSettings(common, args);
    if (mode == u"read-settings")
        return readSettings(common, args);
    // An unknown mode ends with status 2, which Run::collect reports.
    return 2;
}
