// Times what a child waits for in both games: a page turn (Next to the page
// laid out, and Start back to the title page with its picture) and the
// re-layout after a resize (in Sentences with the ending font fit), at
// 640 x 480 and 1920 x 1080, each with the window painted once. Each should
// stay well under one 60 Hz frame; a bare Qt window of labels doing the same
// is timed first, as the floor.

#include "bramfixture.h"
#include "tulafixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vz;
using namespace vz::test;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Figures {
    double median = 0;
    double worst = 0;
    double cpuMedian = 0; // this thread's own time: other programs' load left out
};

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Only the rows whose name holds this text (the first argument), to profile one.
QByteArray g_only;

Figures timeIt(int runs, const std::function<void()> &prepare, const std::function<void()> &action)
{
    std::vector<double> ms, cpu;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        const double cpuStart = threadCpuMs();
        timer.start();
        action();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(threadCpuMs() - cpuStart);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    return {ms[ms.size() / 2], ms.back(), cpu[cpu.size() / 2]};
}

// The paint a screen would show after the action: the game's window after a
// page turn (the frame and its menus stay as they were), the whole frame
// after a resize.
void paint(QWidget *window)
{
    const QPixmap shown = window->grab();
    Q_UNUSED(shown);
}

// A game's action is judged against 2 ms; the floor is only shown.
bool report(const QByteArray &what, QSize size, const std::function<Figures()> &measure, bool judged = true)
{
    if (!what.contains(g_only))
        return true;
    const Figures f = measure();
    const bool ok = !judged || f.median < 2.0;
    std::printf("%-40s %4d x %-4d  median %5.2f ms (cpu %5.2f)  worst %6.2f ms  %s\n", what.constData(), size.width(),
                size.height(), f.median, f.cpuMedian, f.worst,
                !judged ? "floor"
                : ok    ? "ok"
                        : "TOO SLOW");
    return ok;
}

bool timeGame(Shell *shell, StoryForm &form, QSize size, const char *game, int resizePage)
{
    FrameWindow *frame = shell->frame();
    frame->setWindowState(Qt::WindowNoState);
    frame->setGeometry(QRect(QPoint(0, 0), size));
    QCoreApplication::processEvents();
    const auto name = [&](const char *what) { return QByteArray(game) + ": " + what; };
    bool ok = report(name("Next to a question page"), size, [&] {
        return timeIt(
            200, [&] { form.PageNumber = 1; },
            [&] {
                form.cmdNext_Click();
                QCoreApplication::processEvents();
                paint(&form);
            });
    });
    ok &= report(name("Start to the title page"), size, [&] {
        return timeIt(
            200, [&] { form.PageNumber = 2; },
            [&] {
                form.cmdStart_Click();
                QCoreApplication::processEvents();
                paint(&form);
            });
    });
    // Sentences re-fits the font of its endings: a page with a long one.
    form.PageNumber = int16_t(resizePage - 1);
    form.cmdNext_Click();
    bool wide = false;
    ok &= report(name("resize re-layout"), size, [&] {
        return timeIt(
            200, [&] { wide = !wide; },
            [&] {
                frame->resize(wide ? size.width() - 8 : size.width(), size.height());
                QCoreApplication::processEvents();
                paint(frame);
            });
    });
    return ok;
}

// The floor: a plain window of five labels of words small enough for Qt's
// glyph cache, its texts changed (a page turn) or resized, and painted. Qt
// itself takes this long; the games' actions are judged against 2 ms.
void timeBareWindow(QSize size)
{
    QWidget window;
    window.setGeometry(QRect(QPoint(0, 0), size));
    std::vector<QLabel *> labels;
    for (int i = 0; i < 5; ++i) {
        auto *label = new QLabel(&window);
        label->setGeometry(40, 40 + i * (size.height() / 6), size.width() - 80, size.height() / 8);
        label->setFont(QFont(u"Arial"_s, 28));
        labels.push_back(label);
    }
    window.show();
    QCoreApplication::processEvents();
    int page = 0;
    report(
        "Bare Qt window: texts changed", size,
        [&] {
            return timeIt(
                200, [&] { ++page; },
                [&] {
                    for (QLabel *label : labels)
                        label->setText(u"Page %1: the big red hen sat on the mat."_s.arg(page));
                    QCoreApplication::processEvents();
                    paint(&window);
                });
        },
        false);
    bool wide = false;
    report(
        "Bare Qt window: resize", size,
        [&] {
            return timeIt(
                200, [&] { wide = !wide; },
                [&] {
                    window.resize(wide ? size.width() - 8 : size.width(), size.height());
                    QCoreApplication::processEvents();
                    paint(&window);
                });
        },
        false);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        g_only = argv[1];
    bool ok = true;
    for (const QSize size : {QSize(640, 480), QSize(1920, 1080)}) {
        timeBareWindow(size);
        BramGame g;
        g.makeData();
        g.start();
        ok &= timeGame(g.shell.get(), g.game(), size, "Blendwise", 2);
        TulaGame t;
        t.makeData();
        t.start();
        ok &= timeGame(t.shell.get(), t.game(), size, "Sentences", 5);
    }
    return ok ? 0 : 1;
}
