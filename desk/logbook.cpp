/*
 * Cuts a log's text into lines, then into headers, session entries and other lines, so that the
 * pieces laid end to end give the text back byte for byte. The archiving code and ClassLog both
 * read logs through parseLogText. Each line keeps its bytes both with and without its line end.
 * Only lines that end can be a header, a start line or a program line, so a last line still being
 * written is never taken for one. ClassLog gathers the entries of several files and counts an
 * entry no more often than the one file that holds it most often.
 */
#include "logbook.h"

#include "ansi.h"

#include <QRegularExpression>

#include <optional>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace vz {
namespace {

// One line of the text: every byte of the text lands in the bytes of exactly one Line.
struct Line {
    QByteArray bytes;   // with its line end
    QByteArray content; // without
    bool ended = false; // a last line without a line end may be cut short
};

std::vector<Line> linesOf(const QByteArray &text)
{
    std::vector<Line> lines;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype nl = text.indexOf('\n', at);
        Line line;
        line.ended = nl >= 0;
        // Without a line end, the length -1 takes the rest of the text, so the last line is kept
        // whole.
        line.bytes = text.mid(at, line.ended ? nl + 1 - at : -1);
        line.content = line.bytes;
        if (line.content.endsWith('\n'))
            line.content.chop(1);
        // One carriage return is taken off after the newline, so CRLF and LF logs give the same
        // content.
        if (line.content.endsWith('\r'))
            line.content.chop(1);
        lines.push_back(std::move(line));
        // Advancing by the bytes taken keeps the lines contiguous: joined, they give the text
        // back.
        at += lines.back().bytes.size();
    }
    return lines;
}

bool isRule(const QByteArray &content)
{
    // A rule is three or more equals signs and nothing else; logSectionHeader writes five.
    return content.size() >= 3 && std::all_of(content.begin(), content.end(), [](char c) { return c == '='; });
}

std::optional<QByteArray> sectionName(const Line &line)
{
    // The name is what follows the eight characters of "Log for ". An unended line cannot name a
    // section, since it may be cut short.
    if (!line.ended || !line.content.startsWith("Log for "))
        return std::nullopt;
    return line.content.mid(8);
}

bool isBlank(const Line &line)
{
    return line.ended && line.content.trimmed().isEmpty();
}

// "1:07 pm, 3 March 2026.  Session time: 12 minutes."
std::optional<std::pair<QDateTime, int>> startLine(const Line &line)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{1,2}):(\\d{2}) (am|pm), (\\d{1,2}) ([A-Za-z]+) (\\d{4})\\.  Session time: (\\d+) minutes?\\.$"));
    static const QStringList months{u"January"_s,   u"February"_s, u"March"_s,    u"April"_s,
                                    u"May"_s,       u"June"_s,     u"July"_s,     u"August"_s,
                                    u"September"_s, u"October"_s,  u"November"_s, u"December"_s};
    if (!line.ended)
        return std::nullopt;
    const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(line.content));
    if (!m.hasMatch())
        return std::nullopt;
    const int hour12 = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    const int month = int(months.indexOf(m.captured(5))) + 1;
    // A month name not in the list makes indexOf return -1, so month is 0 and the line is refused.
    // Hours outside 1 to 12 and minutes over 59 are refused too.
    if (hour12 < 1 || hour12 > 12 || minute > 59 || month < 1)
        return std::nullopt;
    // 12 am maps to hour 0 and 12 pm to 12. For "1:07 pm", 1 % 12 + 12 = 13.
    const int hour = hour12 % 12 + (m.captured(3) == u"pm" ? 12 : 0);
    const QDate date(m.captured(6).toInt(), month, m.captured(4).toInt());
    // The pattern lets through days that do not exist, such as 31 February; QDate rejects them
    // here.
    if (!date.isValid())
        return std::nullopt;
    return std::pair(QDateTime(date, QTime(hour, minute)), m.captured(7).toInt());
}

// A program's line: its label, padded, then "12 mins" or "12 minutes".
std::optional<ProgramMinutes> programLine(const Line &line)
{
    // The lazy label stops at the last run of spaces before the number, and the unit matches
    // "min", "mins", "minute" or "minutes". "Blendwise    12 mins" gives the label "Blendwise" and
    // 12.
    static const QRegularExpression pattern(QStringLiteral("^(.*?)\\s+(\\d+) min(?:ute)?s?\\s*$"));
    if (!line.ended)
        return std::nullopt;
    const QString content = fromAnsi(line.content);
    const QRegularExpressionMatch m = pattern.match(content);
    // A line holding only a number and a unit has an empty label, so it is not a program line.
    if (!m.hasMatch() || m.captured(1).trimmed().isEmpty())
        return std::nullopt;
    return ProgramMinutes{m.captured(1).trimmed(), m.captured(2).toInt()};
}

} // namespace

QByteArray logSectionHeader(const QByteArray &name)
{
    // Rule, name and blank use CRLF line ends. The closing blank makes the header one piece, just
    // as parseLogText takes it.
    return "=====\r\nLog for " + name + "\r\n\r\n";
}

std::vector<LogPiece> parseLogText(const QByteArray &text, const QString &source)
{
    const std::vector<Line> lines = linesOf(text);
    std::vector<LogPiece> pieces;
    QByteArray section;
    bool inSection = false;
    size_t i = 0;
    while (i < lines.size()) {
        LogPiece piece;
        // A header: the rule (the games always write one), its name, a blank.
        const bool ruled = isRule(lines[i].content) && lines[i].ended && i + 1 < lines.size()
                           && sectionName(lines[i + 1]);
        // A rule counts only when it ends and the next line names a section; otherwise it falls
        // through and becomes an Other piece. A "Log for" line without a rule still opens a
        // section.
        if (ruled || sectionName(lines[i])) {
            piece.kind = LogPiece::Kind::Header;
            if (ruled)
                piece.bytes = lines[i++].bytes;
            // In both cases lines[i] is now the name line, already checked, so the optional holds
            // a value.
            section = *sectionName(lines[i]);
            inSection = true;
            piece.bytes += lines[i++].bytes;
            // One blank line after the name belongs to the header; any further blanks become Other
            // pieces.
            if (i < lines.size() && isBlank(lines[i]))
                piece.bytes += lines[i++].bytes;
            piece.section = section;
            pieces.push_back(std::move(piece));
            continue;
        }
        piece.section = section;
        // Before the first header no line is read as an entry, so text ahead of every section
        // stays Other.
        const auto start = inSection ? startLine(lines[i]) : std::nullopt;
        if (start) {
            piece.kind = LogPiece::Kind::Entry;
            piece.session.child = fromAnsi(section);
            piece.session.start = start->first;
            piece.session.minutes = start->second;
            piece.session.source = source;
            piece.bytes = lines[i++].bytes;
            // Program lines are taken up to the first line that is not one; a start line with none
            // still makes an entry.
            while (i < lines.size()) {
                const std::optional<ProgramMinutes> program = programLine(lines[i]);
                if (!program)
                    break;
                piece.session.programs.push_back(*program);
                piece.bytes += lines[i++].bytes;
            }
            // A single blank line after the programs closes the entry and goes with it.
            if (i < lines.size() && isBlank(lines[i]))
                piece.bytes += lines[i++].bytes;
            // These exact bytes, line ends and closing blank included, are what ClassLog compares
            // to find repeats.
            piece.session.text = piece.bytes;
            pieces.push_back(std::move(piece));
            continue;
        }
        // Any other line is a piece of its own, one line long.
        piece.kind = LogPiece::Kind::Other;
        piece.bytes = lines[i++].bytes;
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

void ClassLog::add(const QByteArray &text, const QString &source)
{
    // An entry counts as often as the file that holds it most often has it.
    std::map<std::pair<QString, QByteArray>, int> before;
    // before counts each child and entry as often as m_seen holds it, which is the highest count
    // any earlier file had.
    for (const auto &key : m_seen)
        ++before[key];
    std::map<std::pair<QString, QByteArray>, int> here;
    for (const LogPiece &piece : parseLogText(text, source)) {
        const QString child = fromAnsi(piece.section);
        // Children are noted from headers only, in the order they are first met across all the
        // files added.
        if (piece.kind == LogPiece::Kind::Header && !m_children.contains(child))
            m_children << child;
        if (piece.kind == LogPiece::Kind::Other) {
            if (!piece.bytes.trimmed().isEmpty()) {
                QByteArray line = piece.bytes;
                // Blank Other lines are dropped. The rest lose every trailing CR and LF before
                // they are kept.
                while (line.endsWith('\n') || line.endsWith('\r'))
                    line.chop(1);
                unread.push_back({child, fromAnsi(line), source});
            }
            continue;
        }
        if (piece.kind != LogPiece::Kind::Entry)
            continue;
        // The key is trimmed, so the same session with or without its closing blank line counts as
        // one.
        const std::pair key(child, piece.session.text.trimmed());
        // Only copies beyond what an earlier file held are new. With an entry twice in an archive
        // and once in the log, here reaches 1, which is not over 2, so nothing is added.
        if (++here[key] <= before[key])
            continue;
        sessions.push_back(piece.session);
    }
    // m_seen grows only by this file's excess, so it keeps the highest count per key. If the log
    // held that entry three times, the third copy was added and m_seen gains one.
    for (const auto &[key, count] : here)
        for (int n = before[key]; n < count; ++n)
            m_seen.push_back(key);
    // All sessions are sorted again after each file so they stay oldest first. The sort is stable,
    // so sessions with the same start keep the order they were added.
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const LoggedSession &a, const LoggedSession &b) { return a.start < b.start; });
}

QStringList ClassLog::children() const
{
    return m_children;
}

} // namespace vz
