// Times what a child waits for in Blendwise: a page turn (Next to the page
// laid out, and Start back to the title page with its picture) and the
// re-layout after a resize, at 640 x 480 and 1920 x 1080. Each should stay
// well under one 60 Hz frame (16.7 ms).

#include "bramfixture.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vz;
using namespace vz::test;

namespace {

struct Figures {
    double median = 0;
    double worst = 0;
};

// prepare runs untimed before each timed action; the result is the middle of the sorted times
// (index runs / 2, the 101st of 200) and the largest.
Figures timeIt(int runs, const std::function<void()> &prepare, const std::function<void()> &action)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        action();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

bool report(const char *what, QSize size, Figures f)
{
    // Only the median is judged, against 8 ms; the worst time is printed but never fails a row.
    const bool ok = f.median < 8.0;
    std::printf("%-34s %4d x %-4d  median %6.2f ms  worst %6.2f ms  %s\n", what, size.width(), size.height(), f.median,
                f.worst, ok ? "ok" : "TOO SLOW");
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is made, so the windows are created offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool ok = true;
    for (const QSize size : {QSize(640, 480), QSize(1920, 1080)}) {
        Game g;
        g.makeData();
        g.start();
        FrameWindow *frame = g.shell->frame();
        frame->setWindowState(Qt::WindowNoState);
        frame->setGeometry(QRect(QPoint(0, 0), size));
        QCoreApplication::processEvents();
        frmBram &b = g.game();
        g.seams.randoms.clear();
        ok &= report("page turn: Next to a question", size,
                     timeIt(
                         200, [&] { b.PageNumber = 1; },
                         [&] {
                             b.cmdNext_Click();
                             QCoreApplication::processEvents();
                         }));
        ok &= report("page turn: Start to the title", size,
                     timeIt(
                         200, [&] { b.PageNumber = 2; },
                         [&] {
                             b.cmdStart_Click();
                             QCoreApplication::processEvents();
                         }));
        // One Next off the title page, so the resize rows run on the page it leads to.
        b.cmdNext_Click();
        bool wide = false;
        ok &= report("resize re-layout", size,
                     timeIt(
                         200, [&] { wide = !wide; },
                         [&] {
                             // wide flips before each run, so the width steps 8 pixels up and then
                             // back down.
                             b.resize(wide ? b.width() + 8 : b.width() - 8, b.height());
                             QCoreApplication::processEvents();
                         }));
    }
    // Exits 1 when any row at either size is too slow.
    return ok ? 0 : 1;
}
