#pragma once

#include "commonmodule.h"
#include "seams.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QSysInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <deque>
#include <functional>
#include <stdexcept>

namespace vz::test {

using namespace Qt::Literals::StringLiterals;

struct ShownMessage {
    MessageIcon icon;
    QString title;
    QString text;
    MessageButtons buttons;
};

// Seams whose clock, chance and dialogs the test scripts. The clock moves
// on by clockStep at every reading, so no wait takes real time.
template <class Base>
class BasicScriptedSeams : public Base {
public:
    float clockAt = 36000.0f;
    float clockStep = 0.25f;
    std::deque<float> randoms;
    std::deque<MessageAnswer> answers;
    QList<ShownMessage> messages;
    std::function<NoDataAnswer(Common &, const NoDataRequest &)> onNoData;
    std::function<void(const ShownMessage &)> onMessage; // before it is answered
    int noDataShown = 0;
    int busyDepth = 0;
    int idles = 0;
    int ended = 0; // times the program was asked to end

    float clock() override
    {
        const float t = clockAt;
        clockAt += clockStep;
        if (clockAt >= 86400.0f)
            clockAt -= 86400.0f;
        return t;
    }
    float random() override
    {
        if (randoms.empty())
            return 0.5f;
        const float r = randoms.front();
        randoms.pop_front();
        return r;
    }
    std::function<void()> onIdle; // sees what a pause shows
    void idle() override
    {
        ++idles;
        if (onIdle)
            onIdle();
    }
    void setBusy(bool busy) override { busyDepth += busy ? 1 : -1; }
    MessageAnswer message(MessageIcon icon, const QString &title, const QString &text, MessageButtons buttons) override
    {
        messages.append({icon, title, text, buttons});
        if (onMessage)
            onMessage(messages.last());
        if (!answers.empty()) {
            const MessageAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
    NoDataAnswer showNoData(Common &common, const NoDataRequest &request) override
    {
        ++noDataShown;
        if (onNoData)
            return onNoData(common, request);
        common.endProgram();
        return NoDataAnswer::Quit;
    }
    void endProgram() override { ++ended; }
};

using ScriptedSeams = BasicScriptedSeams<Seams>;

// A scratch installation: a program directory and a data directory.
class Scratch {
public:
    QTemporaryDir dir;
    QString programDir() const { return dir.path() + QStringLiteral("/prog"); }
    QString dataDir() const { return dir.path() + QStringLiteral("/data"); }

    Scratch()
    {
        QDir().mkpath(programDir());
        QDir().mkpath(dataDir());
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write test file");
        f.write(bytes);
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }
    QString prog(const QString &name) const { return programDir() + u'/' + name; }
    QString data(const QString &name) const { return dataDir() + u'/' + name; }
};

// Bytes whose every position is distinct from its neighbours, to show that
// fields nobody changes survive a load and save untouched.
inline QByteArray distinctiveBytes(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 37 + 11) & 0xFF);
    return b;
}

// Makes every write past the given size fail, even for root, for the life
// of the guard: a dependable way to see what a failed save does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
};

// The program folder's lock, held by another program of this PC that is
// running (this test's parent process) for the life of the guard.
class LockHeldByAnotherProgram {
public:
    explicit LockHeldByAnotherProgram(const QString &programDir) : m_path(programDir + QStringLiteral("/LOG.VZ.lock"))
    {
        const auto safe = [](QByteArray w) {
            for (char &c : w)
                if (!QChar::isLetterOrNumber(uchar(c)) && c != '-' && c != '.')
                    c = '-';
            return w;
        };
        const QByteArray token = safe(QSysInfo::machineHostName().toUtf8()) + '+' + safe(QSysInfo::machineUniqueId())
                                 + '+' + QByteArray::number(qint64(::getppid())) + "+5eed";
        QDir().mkpath(m_path + u'/' + QString::fromLatin1(token));
    }
    ~LockHeldByAnotherProgram() { QDir(m_path).removeRecursively(); }
    LockHeldByAnotherProgram(const LockHeldByAnotherProgram &) = delete;
    LockHeldByAnotherProgram &operator=(const LockHeldByAnotherProgram &) = delete;

private:
    QString m_path;
};

// A folder whose files a pupil may change but where no new file may be made
// (a common locked-down school share), for the life of the guard. Root is
// never refused, so a test run as root acts as nobody meanwhile.
class LockedDownFolder {
public:
    // within: the scratch folder that holds it; the folders between are
    // opened to everybody so that nobody can reach it.
    LockedDownFolder(const QString &folder, const QString &within, mode_t fileMode = 0666, mode_t folderMode = 0555)
        : m_folder(QFile::encodeName(folder))
    {
        for (QString up = QFileInfo(folder).path(); up.startsWith(within); up = QFileInfo(up).path())
            ::chmod(QFile::encodeName(up).constData(), 0755);
        ::chmod(m_folder.constData(), folderMode);
        const QStringList files = QDir(folder).entryList(QDir::Files);
        for (const QString &f : files)
            ::chmod(QFile::encodeName(folder + u'/' + f).constData(), fileMode);
        if (::geteuid() == 0 && ::seteuid(65534) == 0)
            m_wasRoot = true;
    }
    ~LockedDownFolder()
    {
        if (m_wasRoot && ::seteuid(0) != 0)
            std::abort();
        ::chmod(m_folder.constData(), 0755);
    }
    LockedDownFolder(const LockedDownFolder &) = delete;
    LockedDownFolder &operator=(const LockedDownFolder &) = delete;

private:
    QByteArray m_folder;
    bool m_wasRoot = false;
};

// The lock's waits on a clock that only the waits move: no test waits for
// real, and onPause sees each wait.
struct ScriptedWaiter : LockWaiter {
    qint64 now = 0;
    int pauses = 0;
    std::function<void()> onPause;
    qint64 elapsedMs() override { return now; }
    void pause(int ms) override
    {
        now += ms;
        ++pauses;
        if (onPause)
            onPause();
    }
    double random() override { return 0.5; }
};

} // namespace vz::test
