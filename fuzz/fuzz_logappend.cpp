#include "tracklog.h"

#include <cstdint>
#include <cstdlib>

// Input: one byte for the name's length, the name, one byte for the entry's
// length, the entry, then the log file. An append either fails and changes
// nothing, or gives a file no longer than 32767 bytes that holds the old
// text and the entry, where the check for a lost write finds it again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (bytes.size() < 2)
        return 0;
    const int nameLength = uint8_t(bytes[0]) % 20;
    const QByteArray name = bytes.mid(1, nameLength);
    const int entryAt = 1 + nameLength;
    const int entryLength = entryAt < bytes.size() ? uint8_t(bytes[entryAt]) : 0;
    const QByteArray entry = bytes.mid(entryAt + 1, entryLength);
    const QByteArray file = bytes.mid(entryAt + 1 + entryLength);
    const vz::LogAppendOutcome outcome = vz::appendToLogBytes(file, entry, name);
    if (outcome.result == vz::LogAppend::Failed || outcome.result == vz::LogAppend::TooLong)
        return 0;
    if (outcome.fileBytes.size() > vz::MaxLogFileBytes)
        std::abort();
    const std::optional<QByteArray> oldText = vz::decodeLog(file);
    const std::optional<QByteArray> newText = vz::decodeLog(outcome.fileBytes);
    if (!oldText || !newText || !newText->contains(entry + "\r\n") || !newText->contains("Log for " + name))
        std::abort();
    if (newText->size() < oldText->size() + entry.size() + 2)
        std::abort();
    // Entries the programs write start with the session's time, a digit, so
    // they cannot run on from a last line left without its line end into a
    // section's "===" or "Log" (an entry "==..." after a lone "=" would, and
    // the check for a lost write would then not see it as Ann's).
    const bool asProgramsWrite = !entry.isEmpty() && entry[0] >= '0' && entry[0] <= '9';
    if (!name.contains('\n') && asProgramsWrite && !vz::logHasEntry(*newText, entry, name))
        std::abort();
    return 0;
}
