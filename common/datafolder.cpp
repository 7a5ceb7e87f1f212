#include "datafolder.h"

#include "files.h"
#include "paths.h"

namespace vz {

const StoryPage &StoryPages::page(int f) const
{
    static const StoryPage empty;
    return f >= 1 && f <= int(pages.size()) ? pages[f - 1] : empty;
}

DataFolder::StoryRead DataFolder::readStory(const QString &stem) const
{
    StoryRead read;
    read.path = JoinPath(m_dir, QStringLiteral("DATA\\") + stem + QStringLiteral(".DAT"));
    // A stem that would leave the DATA folder names no story file.
    if (!isPlainFileName(stem + QStringLiteral(".DAT"))) {
        read.failure = Fatal::File;
        return read;
    }
    const FileRead file = readFile(read.path, MaxStoryFileBytes);
    if (!file.ok()) {
        // Far too large to be a story is a corrupt file, not a missing one.
        read.failure = file.error == ReadError::TooLarge ? Fatal::BadFile : Fatal::File;
        return read;
    }
    StoryData data = parseStoryData(file.bytes);
    if (data.error != StoryError::None) {
        read.failure = storyErrorKind(data.error);
        return read;
    }
    read.pages.pages = std::move(data.pages);
    read.pages.PageCount = 10;
    return read;
}

} // namespace vz
