#pragma once

#include "questiontables.h"

#include <QString>
#include <vector>

namespace vz {

// Checks a data folder against the question tables: every story file,
// picture and sound the games will ask for is there and can be read.

struct DataProblem {
    enum class Kind { Missing, Unreadable };
    Kind kind = Kind::Missing;
    QString path;    // relative to the data folder: the name the games ask for, or the file found
    QString purpose; // what the games use it for
    QString reason;  // for an unreadable file, what is wrong with it
};

struct DataCheckResult {
    int filesChecked = 0;
    std::vector<DataProblem> problems;
};

DataCheckResult checkDataFolder(const QString &dataDir, const WordStartTable &words, const SentenceTable &sentences);

} // namespace vz
