#pragma once

#include "installation.h"

#include <QByteArray>
#include <QDate>

#include <optional>

namespace vz {

// The sessions that started before a day, moved from a log's text into an
// archive's: the archive keeps the log's layout (each child's section with
// its header), the log keeps every header and every line the desk cannot
// read, so the games still find and extend each child's section.
struct ArchiveSplit {
    QByteArray archive;
    QByteArray logText;
    int moved = 0;        // entries taken out of the log
    int alreadyThere = 0; // of those, entries the archive held already
};
// Nothing when no session started before that day.
std::optional<ArchiveSplit> splitForArchive(const QByteArray &logText, const std::optional<QByteArray> &archive,
                                            const QDate &before);

struct ArchiveOutcome {
    UpdateResult result = UpdateResult::Failed;
    bool logUnreadable = false;
    QString archiveName;
    int moved = 0;
};
// Archives the log's sessions that started before the day, under the log's
// lock: the archive is written first, and the log only once it is in place.
ArchiveOutcome archiveLog(Installation &installation, const QDate &before);

} // namespace vz
