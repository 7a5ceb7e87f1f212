#include "storydatafile.h"

#include <cstdint>
#include <cstdlib>

// Any bytes: the reader returns pages or an error, never reads out of bounds,
// and a story it accepts has exactly the pages it promised.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const vz::StoryData story = vz::parseStoryData(bytes);
    if (story.error == vz::StoryError::None && int(story.pages.size()) != story.frameCount)
        std::abort();
    // The scrambler reads back what it wrote, under any starting key.
    if (size > 4) {
        int32_t key = int32_t(data[0] | (data[1] << 8)) + 1;
        int32_t readKey = key;
        const QByteArray plain = bytes.mid(4);
        if (const std::optional<QByteArray> scrambled = vz::scramble(plain, key)) {
            if (vz::Descramble(*scrambled, readKey) != plain || readKey != key)
                std::abort();
        }
    }
    return 0;
}
