/*
 * Prints what the desk window shows and then closes it, but only when VZ_END_WHEN_SHOWN is set. A
 * timer owned by the application ticks every 100 ms and does nothing until the window is visible.
 * While a modal dialog is up, each tick prints its title and rejects it. Once no dialog is left,
 * it prints the title and then either the class folder, children and change state, or the closed
 * text. It then stops and closes the window.
 */
#include "deskprobe.h"

#include "deskwindow.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace vz {
namespace {

// Prints one "label: text" line to standard output. simplified() folds line breaks and runs of
// spaces into single spaces, so a note of several lines stays on one line.
void say(const QString &what, const QString &text)
{
    std::printf("%s: %s\n", qPrintable(what), qPrintable(text.simplified()));
}

} // namespace

void endWhenShownWhenAsked(DeskWindow &desk)
{
    if (qEnvironmentVariableIsEmpty("VZ_END_WHEN_SHOWN"))
        return;
    // Parented to the application object, so it outlives this call. Once the report is printed it
    // is stopped but not deleted.
    auto *timer = new QTimer(QCoreApplication::instance());
    // desk is captured by reference, so the window must outlive every tick of the timer.
    QObject::connect(timer, &QTimer::timeout, timer, [&desk, timer] {
        if (!desk.isVisible())
            return;
        // A question (the teacher password) is told and cancelled, as a
        // teacher who walks away would.
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            say(u"Asked"_s, dialog->windowTitle());
            // Returning leaves the timer running. The next tick either meets a further question or
            // reports the window.
            dialog->reject();
            return;
        }
        timer->stop();
        say(u"Window"_s, desk.windowTitle());
        if (desk.isOpen()) {
            say(u"Class folder"_s, desk.installation().folder());
            QStringList children;
            // Found by object name. With no such list the loop runs zero times and an empty list
            // is printed.
            const QListWidget *list = desk.findChild<QListWidget *>(u"children"_s);
            for (int i = 0; list && i < list->count(); ++i)
                children << list->item(i)->text();
            say(u"Children"_s, children.join(u", "_s));
            say(u"Changes"_s,
                desk.mayChange() ? u"allowed"_s : u"refused. "_s + desk.findChild<QLabel *>(u"readOnlyNote"_s)->text());
        } else {
            say(u"Closed"_s, desk.findChild<QLabel *>(u"closedText"_s)->text());
        }
        // Flushed before the window closes, so the lines reach a pipe before the program goes on
        // to end.
        std::fflush(stdout);
        desk.close();
    });
    timer->start(100);
}

} // namespace vz
