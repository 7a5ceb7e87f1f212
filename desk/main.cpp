// vzteacher: the Teacher's Desk, over the class folder given on the command
// line, the one opened last, or the one the installation names.

#include "deskfolder.h"
#include "deskprobe.h"
#include "deskwaiter.h"
#include "deskwindow.h"

#include <QApplication>
#include <QSettings>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setOrganizationName(u"VZ Story Books"_s);
    app.setApplicationName(u"Teacher's Desk"_s);
    vz::DeskWaiter waiter;
    vz::DeskWindow desk(waiter);
    desk.show();
    vz::endWhenShownWhenAsked(desk);
    const QStringList args = app.arguments().mid(1);
    const QString remembered = QSettings().value(u"lastFolder"_s).toString();
    if (!args.isEmpty()) {
        desk.openFolder(args.join(u' '));
    } else if (vz::holdsClass(remembered)) {
        desk.openFolder(remembered);
    } else {
        const vz::DefaultFolder installed = vz::defaultClassFolder();
        if (!installed.problem.isEmpty())
            desk.showClosed(installed.problem);
        else if (!installed.folder.isEmpty())
            desk.openFolder(installed.folder);
    }
    return app.exec();
}
