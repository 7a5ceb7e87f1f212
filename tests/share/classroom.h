#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <memory>

namespace vz::test {

// A school's file server and its classroom PCs on this machine: a private
// Samba server in a network of this test's own, and PCs that are processes
// with their own host name and their own FUSE mount of the share (a
// separate SMB session each, as separate PCs have).
class Classroom {
public:
    // The shares: "class" (pupils may do anything), "readonly", and "locked"
    // (pupils may change the files there but make no new ones).
    static inline const QStringList Shares{QStringLiteral("class"), QStringLiteral("readonly"),
                                           QStringLiteral("locked")};

    QTemporaryDir root;

    // Why the classroom cannot be set up, or empty when it is ready.
    QString setUp()
    {
        if (::geteuid() != 0)
            return QStringLiteral("the share test must run as root (it starts a Samba server and mounts the share)");
        for (const char *tool : {"/usr/sbin/smbd", "/usr/bin/smbnetfs", "/usr/bin/unshare"})
            if (!QFile::exists(QString::fromLatin1(tool)))
                return QStringLiteral("%1 is missing: install the Debian packages samba and smbnetfs")
                    .arg(QString::fromLatin1(tool));
        if (!QFile::exists(QStringLiteral("/dev/fuse")))
            return QStringLiteral("/dev/fuse is missing: FUSE mounts cannot be made here");
        // A network and mounts of our own: the server is reached by nobody
        // else, and every mount goes when the test ends.
        if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0)
            return QStringLiteral("cannot make a network and mount namespace: %1")
                .arg(QString::fromLocal8Bit(strerror(errno)));
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("cannot make the mounts private: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        if (!loopbackUp())
            return QStringLiteral("cannot bring up the loopback interface of the test's network");
        ::chmod(QFile::encodeName(root.path()).constData(), 0755);
        for (const QString &share : Shares)
            QDir().mkpath(sharePath(share));
        for (const char *folder : {"lock", "state", "cache", "private", "pid", "ncalrpc"})
            QDir().mkpath(root.path() + QStringLiteral("/samba/") + QString::fromLatin1(folder));
        writeConfig();
        return startServer();
    }

    ~Classroom()
    {
        for (const QString &mount : m_mounts)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), mount});
        stopServer();
    }

    QString sharePath(const QString &share) const { return root.path() + QStringLiteral("/shares/") + share; }
    QString smbdLog() const
    {
        QFile f(root.path() + QStringLiteral("/samba/smbd.out"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().right(3000)) : QString();
    }

    QString startServer()
    {
        m_smbd = std::make_unique<QProcess>();
        m_smbd->setProcessChannelMode(QProcess::MergedChannels);
        m_smbd->setStandardOutputFile(root.path() + QStringLiteral("/samba/smbd.out"), QIODevice::Append);
        // The server must not outlive the test, whatever ends it.
        m_smbd->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_smbd->start(QStringLiteral("/usr/sbin/smbd"),
                      {QStringLiteral("-s"), configPath(), QStringLiteral("-F"), QStringLiteral("--no-process-group"),
                       QStringLiteral("--debug-stdout"), QStringLiteral("-d"), QStringLiteral("1")});
        if (!m_smbd->waitForStarted(5000))
            return QStringLiteral("smbd did not start: ") + m_smbd->errorString();
        for (int i = 0; i < 150; ++i) {
            if (serverAnswers())
                return {};
            if (m_smbd->state() == QProcess::NotRunning)
                break;
            QThread::msleep(100);
        }
        return QStringLiteral("the Samba server did not answer on 127.0.0.1:445. Its log:\n") + smbdLog();
    }

    void stopServer()
    {
        if (!m_smbd)
            return;
        // The parent and the server process of every connection.
        QProcess::execute(QStringLiteral("pkill"), {QStringLiteral("-KILL"), QStringLiteral("-f"), configPath()});
        m_smbd->waitForFinished(5000);
        m_smbd.reset();
    }

    // Mounts the server's shares in this test's own namespace (the PC the
    // test itself plays) and returns the mount's path to a share.
    QString mountHere(const QString &share)
    {
        const QString name = QStringLiteral("here%1").arg(m_mounts.size());
        const QString home = pcHome(name);
        const QString mount = root.path() + QStringLiteral("/pcs/") + name + QStringLiteral("/mnt");
        QDir().mkpath(mount);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("smbnetfs"), {mount, QStringLiteral("-o"), QStringLiteral("config=") + configOf(home)});
        if (!p.waitForFinished(10000) || p.exitCode() != 0)
            return {};
        m_mounts << mount;
        const QString path = mount + QStringLiteral("/127.0.0.1/") + share;
        for (int i = 0; i < 100 && !QFileInfo(path).isDir(); ++i)
            QThread::msleep(100);
        return QFileInfo(path).isDir() ? path : QString();
    }

    // A classroom PC running the share client: its own host name and its own
    // mount. The client's program folder is the installation folder inst on
    // the share; %DIR% in the arguments stands for it.
    std::unique_ptr<QProcess> startPc(const QString &pcName, const QString &share, const QString &inst,
                                      const QString &client, QStringList arguments) const
    {
        const QString home = pcHome(pcName);
        const QString mount = root.path() + QStringLiteral("/pcs/") + pcName + QStringLiteral("/mnt");
        QDir().mkpath(mount);
        const QString dir = mount + QStringLiteral("/127.0.0.1/") + share + u'/' + inst;
        arguments.replaceInStrings(QStringLiteral("%DIR%"), dir);
        static const QString script = QStringLiteral(
            "hostname \"$1\" || exit 91\n"
            "HOME=\"$2\" smbnetfs \"$3\" -o config=\"$2/.smb/smbnetfs.conf\" || exit 92\n"
            "m=\"$3\"; d=\"$4\"; shift 4\n"
            "i=0; while [ ! -d \"$d\" ] && [ $i -lt 150 ]; do sleep 0.1; i=$((i+1)); done\n"
            "\"$@\"; rc=$?\n"
            "umount \"$m\"\n"
            "exit $rc\n");
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QStringLiteral("unshare"),
                 QStringList{QStringLiteral("--uts"), QStringLiteral("--mount"), QStringLiteral("--propagation"),
                             QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                             QStringLiteral("sh"), pcName, home, mount, dir, client}
                     + arguments);
        return p;
    }

    static qint64 epochMs() { return QDateTime::currentMSecsSinceEpoch(); }

private:
    std::unique_ptr<QProcess> m_smbd;
    QStringList m_mounts;

    QString configPath() const { return root.path() + QStringLiteral("/samba/smb.conf"); }
    static QString configOf(const QString &home) { return home + QStringLiteral("/.smb/smbnetfs.conf"); }

    // smbnetfs reads its settings from the user's folder; they must be
    // readable by the user only, and ask for guest access.
    QString pcHome(const QString &pcName) const
    {
        const QString home = root.path() + QStringLiteral("/pcs/") + pcName + QStringLiteral("/home");
        QDir().mkpath(home + QStringLiteral("/.smb"));
        QFile conf(configOf(home));
        if (conf.open(QIODevice::WriteOnly))
            conf.write("auth \"guest\" \"\"\nsmb_query_browsers \"false\"\n");
        conf.close();
        ::chmod(QFile::encodeName(configOf(home)).constData(), 0600);
        return home;
    }

    void writeConfig() const
    {
        const QString state = root.path() + QStringLiteral("/samba");
        QString conf =
            QStringLiteral(
                "[global]\n"
                "  workgroup = VZTEST\n"
                "  server role = standalone server\n"
                "  map to guest = Bad User\n"
                "  guest account = nobody\n"
                "  interfaces = 127.0.0.1\n"
                "  bind interfaces only = yes\n"
                "  smb ports = 445\n"
                "  disable netbios = yes\n"
                "  server min protocol = SMB2\n"
                "  load printers = no\n"
                "  printing = bsd\n"
                "  printcap name = /dev/null\n"
                "  disable spoolss = yes\n"
                "  map archive = no\n"
                "  lock directory = %1/lock\n"
                "  state directory = %1/state\n"
                "  cache directory = %1/cache\n"
                "  private dir = %1/private\n"
                "  pid directory = %1/pid\n"
                "  ncalrpc dir = %1/ncalrpc\n"
                "  log file = %1/log.%m\n"
                "[class]\n  path = %2\n  read only = no\n  guest ok = yes\n  guest only = yes\n  force user = root\n"
                "[readonly]\n  path = %3\n  read only = yes\n  guest ok = yes\n  guest only = yes\n"
                "[locked]\n  path = %4\n  read only = no\n  guest ok = yes\n  guest only = yes\n  force user = "
                "nobody\n")
                .arg(state, sharePath(QStringLiteral("class")), sharePath(QStringLiteral("readonly")),
                     sharePath(QStringLiteral("locked")));
        QFile f(configPath());
        if (f.open(QIODevice::WriteOnly))
            f.write(conf.toUtf8());
    }

    bool serverAnswers() const
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(445);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        ::close(s);
        return ok;
    }

    static bool loopbackUp()
    {
        const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
        ifreq request{};
        std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
        bool ok = ::ioctl(s, SIOCGIFFLAGS, &request) == 0;
        request.ifr_flags |= IFF_UP;
        ok = ok && ::ioctl(s, SIOCSIFFLAGS, &request) == 0;
        ::close(s);
        return ok;
    }
};

} // namespace vz::test
