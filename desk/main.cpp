// vzteacher: the Teacher's Desk, over the class folder given on the command
// line, the one opened last, or the one the installation names.

#include "deskfolder.h"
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
    const QStringList args = app.arguments().mid(1);
    QString folder = args.isEmpty() ? QSettings().value(u"lastFolder"_s).toString() : args.join(u' ');
    if (folder.isEmpty() || !vz::holdsClass(folder))
        folder = args.isEmpty() ? vz::defaultClassFolder() : folder;
    if (!folder.isEmpty())
        desk.openFolder(folder);
    return app.exec();
}
