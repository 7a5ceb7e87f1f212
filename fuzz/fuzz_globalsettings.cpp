#include "settings.h"

#include <cstdint>
#include <cstdlib>

// A record read and written back is the same bytes, whatever they hold.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<vz::GlobalSettings> s = vz::decodeGlobalSettings(bytes);
    if (bool(s) != (size >= size_t(vz::GlobalSettings::RecordLength)))
        std::abort();
    if (s && vz::encodeGlobalSettings(*s) != bytes.left(vz::GlobalSettings::RecordLength))
        std::abort();
    if (s)
        (void)vz::UnscrambleText(s->TeacherPassword, 8);
    return 0;
}
