#pragma once

#include <QString>
#include <QStringList>

namespace vz {

// What a vzadmin command prints and its exit status.
struct CommandOutput {
    int status = 0;
    QString out;
    QString err;
};

// "where [class|data]": the configuration file and the folders it names.
CommandOutput whereCommand(const QStringList &args, const QString &configFile);

// "rights DIR [--group G] [--fix]": checks a class folder's rights against
// the shared-class design, says what this account may do there and how to
// put the rights right; --fix sets them (root only).
CommandOutput rightsCommand(const QStringList &args);

} // namespace vz
