#include "progressfile.h"

#include <cstdint>
#include <cstdlib>

// Any progress file: its rows give it back byte for byte, only the last may
// be unfinished, and taking a child's records out counts what it takes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::vector<vz::ProgressRow> rows = vz::parseProgressRows(bytes);
    QByteArray whole;
    QString child;
    int theirs = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const vz::ProgressRow &row = rows[i];
        whole += row.bytes;
        if (row.bytes.isEmpty())
            std::abort();
        if (row.kind == vz::ProgressRow::Kind::Unfinished && i + 1 != rows.size())
            std::abort();
        if (row.kind == vz::ProgressRow::Kind::Record) {
            if (child.isNull())
                child = row.record.child;
            if (row.record.child == child)
                ++theirs;
        }
    }
    if (whole != bytes)
        std::abort();
    if (!child.isNull()) {
        int removed = -1;
        const QByteArray kept = vz::progressWithoutChild(bytes, child, &removed);
        if (removed != theirs || kept.size() > bytes.size())
            std::abort();
    }
    return 0;
}
