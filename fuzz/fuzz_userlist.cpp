#include "tracklog.h"

#include <cstdint>
#include <cstdlib>

// Any users file: a list of at most 32768 names of at most 16 characters.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QStringList> list = vz::decodeUserList(bytes);
    if (!list)
        return 0;
    if (list->isEmpty() || list->size() > 32768)
        std::abort();
    for (const QString &name : *list)
        if (name.size() > vz::UserRecordLength)
            std::abort();
    // A list written back reads back the same names (checked on lists of a
    // class's size, so that huge counts do not slow the search).
    if (list->size() > 200)
        return 0;
    const std::optional<QStringList> again = vz::decodeUserList(vz::encodeUserList(list->mid(1)));
    if (!again || again->mid(1) != list->mid(1))
        std::abort();
    return 0;
}
