// Times a Blendwise page turn with the program and data folders on a school
// file server (a Samba share mounted through FUSE) against the same folders
// on the local disk, side by side, and the append of a progress record
// (which the games make once the next page is shown). Needs root, samba and
// smbnetfs, like the share test. The page turn on the share may cost at
// most twice the local figure.

#include "classroom.h"
#include "progressfile.h"
#include "bramfixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vz;
using namespace vz::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The demo installation, with its data folder, under folder.
void makeInstallation(const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("/inst"));
    QProcess::execute(QStringLiteral("cp"),
                      {QStringLiteral("-r"), QStringLiteral(VZ_DEMO_DATA), folder + QStringLiteral("/data")});
    GlobalSettings global;
    global.TeacherPassword = *scrambleText(QString(), 8);
    global.DataDirSetting = QStringLiteral("DATA-FOLDER");
    Scratch::write(folder + QStringLiteral("/inst/GLOBSET.VZ"), encodeGlobalSettings(global));
    Scratch::write(folder + QStringLiteral("/inst/TEACHER.VZ"), encodeUserSettings(UserSettings()));
    Scratch::write(folder + QStringLiteral("/inst/USERS.VZ"), encodeUserList({QStringLiteral("Meg")}));
    Scratch::write(folder + QStringLiteral("/inst/LOG.VZ"), encodeLog(QByteArray()));
}

struct Figures {
    double pageTurn = 0;  // Next to a question page
    double wholePage = 0; // Next to the question's picture
};

double median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Blendwise on the installation seen at seen (written at server): the
// median page turn, and the median question page from Next to its picture
// (the page laid out, three words made and spoken, the missing word chosen,
// the question's picture found, read and shown).
Figures timeGame(const QString &server, const QString &seen)
{
    GlobalSettings global = *decodeGlobalSettings(Scratch::read(server + QStringLiteral("/inst/GLOBSET.VZ")));
    global.DataDirSetting = seen + QStringLiteral("/data");
    Scratch::write(server + QStringLiteral("/inst/GLOBSET.VZ"), encodeGlobalSettings(global));
    ScriptedShellSeams seams;
    const std::unique_ptr<Shell> shell = startBlendwise(seams, seen + QStringLiteral("/inst"), QSize(1024, 768));
    frmBram &game = blendwiseGame(*shell);
    std::vector<double> turns, pages;
    for (int i = 0; i < 80; ++i) {
        game.PageNumber = int16_t(1 + i % 8);
        QElapsedTimer timer;
        timer.start();
        game.cmdNext_Click();
        QCoreApplication::processEvents();
        turns.push_back(double(timer.nsecsElapsed()) / 1e6);
        solvePage(game);
        QCoreApplication::processEvents();
        pages.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!game.cmdNext->isVisible())
            std::fprintf(stderr, "page %d was not solved\n", int(game.PageNumber));
    }
    return {median(turns), median(pages)};
}

// The median append of one progress record to the program folder seen at
// seen, under the folder's lock.
double timeAppend(const QString &seen)
{
    SteadyWaiter waiter;
    Installation installation(seen + QStringLiteral("/inst"), waiter);
    ProgressRecord record;
    record.when = QDateTime::currentDateTime();
    record.child = u"Meg"_s;
    record.program = BlendwiseProgram;
    record.story = u"49ship"_s;
    record.page = 2;
    record.question = u"ot"_s;
    record.answer = u"hot"_s;
    record.offered = {u"h"_s, u"p"_s, u"sl"_s, u"dr"_s};
    for (const QString &word : {u"hot"_s, u"pot"_s, u"slot"_s})
        record.clicks.push_back({ProgressClick::Kind::Word, word});
    record.clicks.push_back({ProgressClick::Kind::Chosen, u"hot"_s});
    const QByteArray row = progressRow(record);
    const QString name = progressFileName(QDate::currentDate());
    std::vector<double> ms;
    for (int i = 0; i < 40; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (installation.appendProgress(name, row, {}).written != UpdateResult::Written)
            std::fprintf(stderr, "an append was not written\n");
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(ms);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Classroom room;
    const QString why = room.setUp();
    if (!why.isEmpty()) {
        std::fprintf(stderr, "The school file server could not be set up: %s\n", qPrintable(why));
        return 2;
    }
    const QString local = room.root.path() + QStringLiteral("/local");
    const QString server = room.sharePath(QStringLiteral("class"));
    makeInstallation(local);
    makeInstallation(server);
    const QString share = room.mountHere(QStringLiteral("class"));
    if (share.isEmpty()) {
        std::fprintf(stderr, "The share could not be mounted\n");
        return 2;
    }
    const Figures onDisk = timeGame(local, local);
    const Figures onShare = timeGame(server, share);
    const bool ok = onShare.pageTurn <= 2 * onDisk.pageTurn;
    std::printf("Blendwise, 1024 x 768, program and data folders on the local disk and on the share (median):\n");
    std::printf("  page turn (Next to a question page)         local %6.2f ms   share %6.2f ms  (%.1f x)  %s\n",
                onDisk.pageTurn, onShare.pageTurn, onShare.pageTurn / onDisk.pageTurn,
                ok ? "ok" : "TOO SLOW: more than twice the local figure");
    std::printf("  question page played to its picture         local %6.2f ms   share %6.2f ms  (%.1f x; the picture "
                "file, 900 KB, comes over the network)\n",
                onDisk.wholePage, onShare.wholePage, onShare.wholePage / onDisk.wholePage);
    const double appendOnDisk = timeAppend(local);
    const double appendOnShare = timeAppend(share);
    std::printf("  a progress record appended, after the page  local %6.2f ms   share %6.2f ms  (%.1f x)\n",
                appendOnDisk, appendOnShare, appendOnShare / appendOnDisk);
    return ok ? 0 : 1;
}
