#pragma once

#include "storydatafile.h"

#include <QString>

#include <vector>

namespace vz {

// Per-page picture data of the open story, as the games read it.
struct StoryPages {
    std::vector<StoryPage> pages; // page f at index f - 1
    int16_t PageCount = 0;

    const StoryPage &page(int f) const; // an empty page outside 1..N
};

// The data folder in use: a hard-disk or network folder or a CD holding the
// story data files (DATA), their pictures (BMPS) and the sounds (WAVS).
class DataFolder {
public:
    const QString &dir() const { return m_dir; }
    void setDir(const QString &dir) { m_dir = dir; }

    // A story data file read, or the fatal error it is, with its path.
    struct StoryRead {
        StoryPages pages;
        QString path;
        std::optional<Fatal> failure;
    };
    StoryRead readStory(const QString &stem) const;

private:
    QString m_dir;
};

} // namespace vz
