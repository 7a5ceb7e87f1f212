#include "settings.h"

#include <cstdint>
#include <cstdlib>

// A record read and written back is the same bytes, whatever they hold.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<vz::UserSettings> s = vz::decodeUserSettings(bytes);
    if (bool(s) != (size >= size_t(vz::UserSettings::RecordLength)))
        std::abort();
    if (s && vz::encodeUserSettings(*s) != bytes.left(vz::UserSettings::RecordLength))
        std::abort();
    return 0;
}
