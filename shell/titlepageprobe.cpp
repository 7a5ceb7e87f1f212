/*
 * When VZ_END_ON_TITLE_PAGE is set, a timer polls every 100 ms until no splash shows and the
 * visible story form is on page 1 with its title visible. It then prints the stem and title, stops
 * itself and triggers File > Exit.
 */
#include "titlepageprobe.h"

#include "shell.h"
#include "storyform.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace vz {

void endOnTitlePageWhenAsked(Shell &shell)
{
    if (qEnvironmentVariableIsEmpty("VZ_END_ON_TITLE_PAGE"))
        return;
    auto *timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [&shell, timer] {
        FrameWindow *frame = shell.frame();
        auto *story = frame ? qobject_cast<StoryForm *>(frame->gameForm()) : nullptr;
        if (shell.splash() || !story || !story->isVisible() || story->PageNumber != 1 || !story->lblTitle->isVisible())
            return;
        timer->stop();
        std::printf("Title page of %s: %s\n", qPrintable(shell.common.StoryStem()),
                    qPrintable(shell.common.StoryTitle()));
        std::fflush(stdout);
        story->mnuExit->trigger();
    });
    timer->start(100);
}

} // namespace vz
