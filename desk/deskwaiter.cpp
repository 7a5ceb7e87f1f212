/*
 * Waits ms milliseconds, handling every event but user input between 5 ms sleeps, so the window
 * repaints while clicks and keys wait.
 */
#include "deskwaiter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace vz {

void DeskWaiter::pause(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(5);
    }
}

} // namespace vz
