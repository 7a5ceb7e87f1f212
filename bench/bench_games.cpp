// Times what a child waits for in both games: a page turn (Next to the page
// laid out, and Start back to the title page with its picture) and the
// re-layout after a resize (in Sentences with the ending font fit), at
// 640 x 480 and 1920 x 1080. Each should stay well under one 60 Hz frame.

#include "bramfixture.h"
#include "tulafixture.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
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
};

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

bool report(const QByteArray &what, QSize size, Figures f)
{
    const bool ok = f.median < 8.0;
    std::printf("%-44s %4d x %-4d  median %6.2f ms  worst %6.2f ms  %s\n", what.constData(), size.width(),
                size.height(), f.median, f.worst, ok ? "ok" : "TOO SLOW");
    return ok;
}

bool timeGame(Shell *shell, StoryForm &form, QSize size, const char *game, int resizePage)
{
    FrameWindow *frame = shell->frame();
    frame->setWindowState(Qt::WindowNoState);
    frame->setGeometry(QRect(QPoint(0, 0), size));
    QCoreApplication::processEvents();
    const auto name = [&](const char *what) { return QByteArray(game) + ": " + what; };
    bool ok = report(name("Next to a question page"), size,
                     timeIt(
                         200, [&] { form.PageNumber = 1; },
                         [&] {
                             form.cmdNext_Click();
                             QCoreApplication::processEvents();
                         }));
    ok &= report(name("Start to the title page"), size,
                 timeIt(
                     200, [&] { form.PageNumber = 2; },
                     [&] {
                         form.cmdStart_Click();
                         QCoreApplication::processEvents();
                     }));
    // Sentences re-fits the font of its endings: a page with a long one.
    form.PageNumber = int16_t(resizePage - 1);
    form.cmdNext_Click();
    bool wide = false;
    ok &= report(name("resize re-layout"), size,
                 timeIt(
                     200, [&] { wide = !wide; },
                     [&] {
                         form.resize(wide ? form.width() + 8 : form.width() - 8, form.height());
                         QCoreApplication::processEvents();
                     }));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool ok = true;
    for (const QSize size : {QSize(640, 480), QSize(1920, 1080)}) {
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
