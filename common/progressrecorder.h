#pragma once

#include "installation.h"
#include "progressfile.h"

#include <QDateTime>

#include <deque>
#include <vector>

namespace vz {

// The progress records of one program run. Each answered question is
// queued, and written at the end of its school year's progress file when
// the program asks (once the next page is shown). An append that fails
// keeps the records queued for the next one. What the run cannot keep
// (more records than the queue holds, or a file at its limit) is counted,
// and the next append that succeeds adds a row saying how many of each
// child's records were not written. Records still queued when the run ends
// are lost without a trace: no later run can know of them.
class ProgressRecorder {
public:
    // About a day of one child's questions.
    static constexpr int MaxQueued = 2000;
    // How long an append waits for another program's write: the child's
    // clicks wait meanwhile, and the records stay queued when it gives up.
    static constexpr int WaitMs = 1000;

    explicit ProgressRecorder(Installation &installation) : m_installation(installation) {}

    void add(ProgressRecord record);
    // Something to write: records, or the count of records lost.
    bool pending() const { return !m_queue.empty() || !m_lost.empty() || !m_maybeThere.isEmpty(); }
    // Appends what is queued, one try for each file; now: the time of the
    // loss rows. Returns how the last append went.
    UpdateResult write(const QDateTime &now);

    int queued() const { return int(m_queue.size()); }
    int lost() const; // lost and not yet told in a file

private:
    struct Lost {
        QString child;
        QString program;
        int count = 0;
    };
    void lose(const ProgressRecord &record);

    Installation &m_installation;
    std::deque<ProgressRecord> m_queue;
    std::vector<Lost> m_lost;
    // The rows of an append whose result the share lost, and their file.
    QByteArray m_maybeThere;
    QString m_maybeFile;
    bool m_writing = false;
};

} // namespace vz
