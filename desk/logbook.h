#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace vz {

// A session as an entry of the log tells it.
struct ProgramMinutes {
    QString program; // the program line's label, trimmed
    int minutes = 0;
};

struct LoggedSession {
    QString child; // the name of the section it is in
    QDateTime start;
    int minutes = 0; // the start line's session time
    std::vector<ProgramMinutes> programs;
    QByteArray text; // the entry's lines as the file holds them
    QString source;  // the file it was read from
};

// A line that is neither a section's header nor part of a session, as it
// is in the file: other programs of the family may write such lines, and
// they are shown, never dropped.
struct UnreadLine {
    QString child; // the section it is in; empty before the first
    QString text;
    QString source;
};

// A log's text cut into what it is made of. Laid end to end, the pieces give
// the text back byte for byte, so that a log rewritten from them loses
// nothing the desk could not read.
struct LogPiece {
    enum class Kind { Header, Entry, Other };
    Kind kind = Kind::Other;
    QByteArray bytes;      // the piece's lines with their line ends
    QByteArray section;    // the name of the section it is in (a header: its own)
    LoggedSession session; // an entry's
};

std::vector<LogPiece> parseLogText(const QByteArray &text, const QString &source = {});

// The lines of a section's header as the games write it.
QByteArray logSectionHeader(const QByteArray &name);

// The sessions and unread lines of several files of one log (archives and
// the log itself). An entry found in more than one file (an archive whose
// log could not be rewritten after it) counts once.
struct ClassLog {
    std::vector<LoggedSession> sessions; // oldest first
    std::vector<UnreadLine> unread;      // in file order
    void add(const QByteArray &text, const QString &source);
    QStringList children() const; // every name with a section, in order of first appearance

private:
    std::vector<std::pair<QString, QByteArray>> m_seen; // child and entry of every file before
    QStringList m_children;
};

} // namespace vz
