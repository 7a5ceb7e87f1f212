#include "logarchive.h"

#include "logbook.h"

#include <map>
#include <set>

namespace vz {

std::optional<ArchiveSplit> splitForArchive(const QByteArray &logText, const std::optional<QByteArray> &archive,
                                            const QDate &before)
{
    ArchiveSplit split;
    std::map<QByteArray, std::vector<QByteArray>> moving; // by section
    QByteArrayList order;                                 // sections in the order they appear in the log
    for (const LogPiece &piece : parseLogText(logText)) {
        if (piece.kind == LogPiece::Kind::Entry && piece.session.start.date() < before) {
            if (!moving.count(piece.section))
                order << piece.section;
            moving[piece.section].push_back(piece.bytes);
            ++split.moved;
        } else {
            split.logText += piece.bytes;
        }
    }
    if (split.moved == 0)
        return std::nullopt;

    // Entries the archive holds already were put there by an archiving whose
    // log was not rewritten after it: they must not go in twice.
    const std::vector<LogPiece> old = archive ? parseLogText(*archive) : std::vector<LogPiece>();
    std::map<std::pair<QByteArray, QByteArray>, int> held;
    for (const LogPiece &piece : old)
        if (piece.kind == LogPiece::Kind::Entry)
            ++held[{piece.section, piece.bytes}];
    for (auto &[section, entries] : moving)
        std::erase_if(entries, [&, &section = section](const QByteArray &entry) {
            int &count = held[{section, entry}];
            if (count == 0)
                return false;
            --count;
            ++split.alreadyThere;
            return true;
        });

    // New entries go at the end of their child's section, new sections at
    // the end of the archive.
    std::set<QByteArray> placed;
    const auto place = [&](const QByteArray &section) {
        if (placed.count(section) || !moving.count(section))
            return;
        placed.insert(section);
        for (const QByteArray &entry : moving[section])
            split.archive += entry;
    };
    bool inSection = false;
    QByteArray section;
    for (const LogPiece &piece : old) {
        if (piece.kind == LogPiece::Kind::Header) {
            if (inSection)
                place(section);
            inSection = true;
            section = piece.section;
        }
        split.archive += piece.bytes;
    }
    if (inSection)
        place(section);
    if (!split.archive.isEmpty() && !split.archive.endsWith('\n'))
        split.archive += "\r\n";
    for (const QByteArray &name : order) {
        if (placed.count(name) || moving[name].empty())
            continue;
        split.archive += logSectionHeader(name);
        place(name);
    }
    return split;
}

ArchiveOutcome archiveLog(Installation &installation, const QDate &before)
{
    ArchiveOutcome outcome;
    outcome.archiveName = Installation::logArchiveName(before);
    bool split = false;
    outcome.result = installation.moveFromLog(
        outcome.archiveName,
        [&](const QByteArray &logText,
            const std::optional<QByteArray> &archive) -> std::optional<Installation::LogMove> {
            split = true;
            const std::optional<ArchiveSplit> made = splitForArchive(logText, archive, before);
            if (!made)
                return std::nullopt;
            outcome.moved = made->moved;
            return Installation::LogMove{made->archive, made->logText};
        });
    if (outcome.result != UpdateResult::Written)
        outcome.moved = 0;
    // Failed before the split: the log or the archive could not be read.
    if (outcome.result == UpdateResult::Failed && !split)
        outcome.logUnreadable = !installation.readLog();
    return outcome;
}

} // namespace vz
