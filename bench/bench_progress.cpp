// Times what recording progress costs a child. The append of one record to
// the school year's progress file, to a new file and to one nearly at its
// limit: the file is never rewritten, so the cost must not grow with it.
// And Blendwise page turns with a record to write, the page's own paint
// timed against the append: the page must be painted before the append
// starts, also when another program holds the folder's lock and the append
// waits for it. The game's own pauses (words spoken, the cheer) take real
// time here: a run takes about half a minute. bench_share times the append
// on a school file server.

#include "progressfile.h"
#include "bramfixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vz;
using namespace vz::test;
using namespace Qt::Literals::StringLiterals;

namespace {

double median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

double worst(const std::vector<double> &ms)
{
    return *std::max_element(ms.begin(), ms.end());
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

ProgressRecord sampleRecord()
{
    using K = ProgressClick::Kind;
    return {QDateTime::currentDateTime(),
            u"Zoë"_s,
            BlendwiseProgram,
            u"49ship"_s,
            2,
            u"ot"_s,
            u"hot"_s,
            {u"h"_s, u"p"_s, u"sl"_s, u"dr"_s},
            {{K::Word, u"hot"_s},
             {K::NotAWord, u"drot"_s},
             {K::Word, u"pot"_s},
             {K::Word, u"slot"_s},
             {K::WrongChoice, u"pot"_s},
             {K::Chosen, u"hot"_s}},
            31};
}

// The append of one record, as the games make it, to a file of about
// bytes (none: no file yet).
void timeAppends()
{
    std::printf("One progress record appended under the folder's lock, local disk (200 appends each):\n");
    const QByteArray row = progressRow(sampleRecord());
    for (const qint64 bytes : {qint64(0), qint64(1) << 20, qint64(16) << 20, MaxProgressFileBytes - (1 << 20)}) {
        Scratch folder;
        SteadyWaiter waiter;
        Installation installation(folder.programDir(), waiter);
        const QString name = progressFileName(QDate::currentDate());
        if (bytes > 0) {
            QByteArray file = progressHeader();
            file.reserve(bytes + row.size());
            while (file.size() < bytes)
                file += row;
            Scratch::write(folder.prog(name), file);
        }
        std::vector<double> ms;
        for (int i = 0; i < 200; ++i) {
            QElapsedTimer timer;
            timer.start();
            const Installation::ProgressAppended appended = installation.appendProgress(name, row, {});
            ms.push_back(msSince(timer));
            if (appended.written != UpdateResult::Written)
                std::fprintf(stderr, "an append was not written\n");
        }
        const QString what = bytes == 0 ? u"to a new file"_s : u"to a file of %1 MB"_s.arg(bytes >> 20);
        std::printf("  %-36s median %6.2f ms  worst %6.2f ms\n", qPrintable(what), median(ms), worst(ms));
    }
    std::fflush(stdout);
}

// Real time for the waits of the lock, and the program's own way of
// writing after the page is shown.
class RealTimeSeams : public ScriptedShellSeams {
public:
    float clock() override { return float(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f; }
    void idle() override
    {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
    QDateTime now() override { return QDateTime::currentDateTime(); }
    void afterShown(QWidget &page, std::function<void()> work) override
    {
        ShellSeams::afterShown(page, [this, work = std::move(work)] {
            appendStart = msSince(*turn);
            work();
            appendEnd = msSince(*turn);
        });
    }
    const QElapsedTimer *turn = nullptr;
    double appendStart = -1;
    double appendEnd = -1;
};

// Notes when the page is first painted.
class PaintWatch : public QObject {
public:
    const QElapsedTimer *turn = nullptr;
    double firstPaint = -1;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && firstPaint < 0)
            firstPaint = msSince(*turn);
        return false;
    }
};

struct Turn {
    double painted = 0;
    double appendStart = 0;
    double appendEnd = 0;
};

// Page turns of Blendwise after a question answered: Next to the page's
// first paint, and to the start and end of the record's append.
std::vector<Turn> timeTurns(int turns, bool lockHeld)
{
    ScratchInstallation inst;
    inst.global.TrackingOn = 1;
    inst.global.DataDirSetting = QStringLiteral(VZ_DEMO_DATA);
    inst.write();
    RealTimeSeams seams;
    const std::unique_ptr<Shell> shell = startBlendwise(seams, inst.programDir(), QSize(1024, 768));
    frmBram &game = blendwiseGame(*shell);
    PaintWatch watch;
    game.installEventFilter(&watch);
    std::unique_ptr<LockHeldByAnotherProgram> otherPc;
    if (lockHeld)
        otherPc = std::make_unique<LockHeldByAnotherProgram>(inst.programDir());
    QElapsedTimer timer;
    watch.turn = seams.turn = &timer;
    timer.start();
    std::vector<Turn> times;
    for (int i = 0; i < turns; ++i) {
        game.PageNumber = int16_t(1 + i % 8);
        game.cmdNext_Click();
        QCoreApplication::processEvents();
        solvePage(game);
        if (!game.cmdNext->isVisible()) {
            std::fprintf(stderr, "page %d was not solved\n", int(game.PageNumber));
            continue;
        }
        QCoreApplication::processEvents();
        watch.firstPaint = seams.appendStart = seams.appendEnd = -1;
        timer.restart();
        game.cmdNext_Click();
        while (seams.appendEnd < 0 && timer.elapsed() < 5000)
            QCoreApplication::processEvents();
        times.push_back({watch.firstPaint, seams.appendStart, seams.appendEnd});
    }
    return times;
}

// Prints the turns' figures; false when a page was not painted before its
// record's append started.
bool report(const char *what, const std::vector<Turn> &turns)
{
    std::vector<double> painted, start, end;
    int first = 0;
    for (const Turn &t : turns) {
        painted.push_back(t.painted);
        start.push_back(t.appendStart);
        end.push_back(t.appendEnd - t.appendStart);
        first += t.painted >= 0 && t.appendStart >= 0 && t.painted <= t.appendStart ? 1 : 0;
    }
    if (turns.empty())
        return false;
    std::printf("%s (%zu page turns, median):\n", what, turns.size());
    std::printf("  Next to the page's first paint       %7.2f ms  (worst %.2f ms)\n", median(painted), worst(painted));
    std::printf("  Next to the start of the append      %7.2f ms\n", median(start));
    std::printf("  the append itself                    %7.2f ms  (worst %.2f ms)\n", median(end), worst(end));
    std::printf("  the page was painted first in %d of %zu turns  %s\n", first, turns.size(),
                first == int(turns.size()) ? "ok" : "APPEND BEFORE THE PAGE");
    std::fflush(stdout);
    return first == int(turns.size());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    timeAppends();
    bool ok = report("Blendwise, 1024 x 768, a record written after each page turn", timeTurns(24, false));
    ok &= report("The same with another program holding the folder's lock (the append waits, then keeps the record)",
                 timeTurns(6, true));
    return ok ? 0 : 1;
}
