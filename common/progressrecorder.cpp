#include "progressrecorder.h"

#include <algorithm>

namespace vz {

void ProgressRecorder::add(ProgressRecord record)
{
    if (int(m_queue.size()) >= MaxQueued) {
        lose(m_queue.front());
        m_queue.pop_front();
    }
    m_queue.push_back(std::move(record));
}

void ProgressRecorder::lose(const ProgressRecord &record)
{
    for (Lost &l : m_lost)
        if (l.child == record.child && l.program == record.program) {
            ++l.count;
            return;
        }
    m_lost.push_back({record.child, record.program, 1});
}

int ProgressRecorder::lost() const
{
    int n = 0;
    for (const Lost &l : m_lost)
        n += l.count;
    return n;
}

UpdateResult ProgressRecorder::write(const QDateTime &now)
{
    // A wait for the lock lets the window paint, and a page shown meanwhile
    // may ask again.
    if (m_writing || !pending())
        return UpdateResult::Unchanged;
    m_writing = true;
    UpdateResult last = UpdateResult::Unchanged;
    // Oldest first, a file at a time: a run across 1 August writes to two.
    const QString current = progressFileName(now.date());
    QStringList files;
    if (!m_maybeThere.isEmpty())
        files << m_maybeFile;
    for (const ProgressRecord &r : m_queue)
        if (!files.contains(progressFileName(r.when.date())))
            files << progressFileName(r.when.date());
    if (files.isEmpty())
        files << current;
    for (const QString &file : std::as_const(files)) {
        QByteArray rows;
        std::vector<Lost> told;
        // The count of lost records goes with the first append that can
        // take it, before the records that follow them.
        if (file == files.back()) {
            for (const Lost &l : m_lost)
                rows += progressLossRow(now, l.child, l.program, l.count);
            told = std::move(m_lost);
            m_lost.clear();
        }
        qsizetype records = 0;
        for (const ProgressRecord &r : m_queue)
            if (progressFileName(r.when.date()) == file) {
                rows += progressRow(r);
                ++records;
            }
        const QByteArray maybeThere = file == m_maybeFile ? m_maybeThere : QByteArray();
        const Installation::ProgressAppended appended = m_installation.appendProgress(
            file, rows, maybeThere, LockTiming{LockTiming().staleMs, WaitMs});
        last = appended.written;
        const auto takeOut = [&] {
            m_queue.erase(
                std::remove_if(m_queue.begin(), m_queue.end(),
                               [&](const ProgressRecord &r) { return progressFileName(r.when.date()) == file; }),
                m_queue.end());
        };
        if (!maybeThere.isEmpty() && appended.written != UpdateResult::Busy
            && appended.written != UpdateResult::Failed) {
            m_maybeThere.clear();
            m_maybeFile.clear();
        }
        if (appended.full) {
            // Never to be written to this file: counted, for the next one.
            for (const ProgressRecord &r : m_queue)
                if (progressFileName(r.when.date()) == file)
                    lose(r);
            takeOut();
            for (const Lost &l : told)
                m_lost.push_back(l);
            continue;
        }
        switch (appended.written) {
        case UpdateResult::Written:
        case UpdateResult::Unchanged: takeOut(); break;
        case UpdateResult::Uncertain:
            // Maybe in the file: looked for there before the next append.
            m_maybeThere = (appended.alreadyThere ? QByteArray() : maybeThere) + rows;
            m_maybeFile = file;
            takeOut();
            break;
        case UpdateResult::Busy:
        case UpdateResult::Failed:
            m_lost.insert(m_lost.begin(), told.begin(), told.end());
            m_writing = false;
            return last;
        }
    }
    m_writing = false;
    return last;
}

} // namespace vz
