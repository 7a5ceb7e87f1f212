#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace vz {

// "USERS.VZ": record 1 the count as text, then one name a record, 16 bytes
// each. Element 0 of the list is record 1 trimmed; elements 1..N the names.
inline constexpr int UserRecordLength = 16;
std::optional<QStringList> decodeUserList(QByteArrayView bytes);
QByteArray encodeUserList(const QStringList &names);

// "LOG.VZ": a 2-byte length L, then L bytes of text. No program can open a
// file longer than this, so no entry may make it longer.
inline constexpr qint64 MaxLogFileBytes = 32767;
inline constexpr qsizetype NearlyFullLogText = 26000;

std::optional<QByteArray> decodeLog(QByteArrayView fileBytes); // the text
QByteArray encodeLog(const QByteArray &text);

// Adds an entry to the user's section (made at the end when missing).
QByteArray insertLogEntry(const QByteArray &logText, const QByteArray &entry, const QByteArray &name);
// True when the user's section already holds the entry (a write whose
// result was lost may have been carried out).
bool logHasEntry(const QByteArray &logText, const QByteArray &entry, const QByteArray &name);

enum class LogAppend { Written, NearlyFull, TooLong, Failed };
struct LogAppendOutcome {
    LogAppend result = LogAppend::Failed;
    QByteArray fileBytes; // the new file when not Failed
};
// The whole append on file bytes: what the file becomes, Failed when the old
// file is unusable, TooLong when the new one would pass MaxLogFileBytes.
LogAppendOutcome appendToLogBytes(QByteArrayView oldFile, const QByteArray &entry, const QByteArray &name);

// Minutes between two clock readings (seconds since midnight), as text:
// form 1 "minutes", otherwise "mins".
QString SessionTimeText(float start, float end, int16_t form);

} // namespace vz
