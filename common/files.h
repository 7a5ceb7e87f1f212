#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vz {

// Turns a path text (either separator, as composed by JoinPath) into the
// file on disk. Each component that is not found exactly is matched without
// regard to case, since data from a CD is upper case and the programs
// upper-case names. Returns the real path, or empty when nothing is there.
QString resolveExisting(const QString &pathText);
bool fileExists(const QString &pathText); // a file, not a folder
bool dirExists(const QString &pathText);

// The real path at which to write pathText: an existing file of that name
// (matched as above), otherwise the name as given inside its resolved folder.
// Empty when the folder does not exist.
QString resolveForWrite(const QString &pathText);

// True when two folder names name the same folder: the same text, or the
// same folder on disk once found without regard to case.
bool sameFolder(const QString &a, const QString &b);

// Shows a path text the way the platform writes paths.
QString nativePath(const QString &pathText);

// Why a file could not be read: every reader says it, so that no caller
// looks at the disk again to guess.
enum class ReadError { None, Missing, TooLarge, Unreadable };

// A whole small file of the system, or why it could not be read.
struct FileRead {
    QByteArray bytes;
    ReadError error = ReadError::None;
    bool ok() const { return error == ReadError::None; }
};

// Reads a whole file; one larger than maxBytes is not read.
FileRead readFile(const QString &pathText, qint64 maxBytes);

// Replaces a file's content by writing a temporary file beside it and
// renaming it over the old one, so that a crash never leaves a torn record.
bool replaceFileAtomically(const QString &pathText, const QByteArray &bytes);

// Writes a record over the start of a file and keeps whatever followed it,
// as a record write would; atomically as above.
bool writeRecord(const QString &pathText, const QByteArray &record);

} // namespace vz
