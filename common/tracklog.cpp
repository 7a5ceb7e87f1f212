#include "tracklog.h"

#include "ansi.h"
#include "bytes.h"
#include "numbers.h"

namespace vz {

std::optional<QStringList> decodeUserList(QByteArrayView bytes)
{
    if (bytes.size() < UserRecordLength)
        return std::nullopt;
    const auto record = [&](qsizetype i) {
        const qsizetype at = i * UserRecordLength;
        QByteArray r = at < bytes.size()
                           ? bytes.sliced(at, qMin<qsizetype>(UserRecordLength, bytes.size() - at)).toByteArray()
                           : QByteArray();
        return trimSpaces(fromAnsi(r));
    };
    QStringList list{record(0)};
    const QByteArray first = bytes.first(UserRecordLength).toByteArray();
    const std::optional<int16_t> n = leadingInt16(first);
    if (!n)
        return std::nullopt;
    // Names past the end of a short file read as blanks; the count cannot
    // exceed what 16-bit programs can hold. A count far past the end is made
    // of one shared blank, not thousands of conversions of nothing.
    const qsizetype present = (bytes.size() + UserRecordLength - 1) / UserRecordLength;
    const QString blank = record(present);
    if (*n > 0)
        list.reserve(*n + 1);
    for (int i = 1; i <= *n; ++i)
        list.append(i < present ? record(i) : blank);
    return list;
}

QByteArray encodeUserList(const QStringList &names)
{
    QByteArray out = fixedField(QString::number(names.size()), UserRecordLength);
    for (const QString &name : names)
        out += fixedField(name, UserRecordLength);
    return out;
}

std::optional<QByteArray> decodeLog(QByteArrayView fileBytes)
{
    if (fileBytes.size() < 2 || fileBytes.size() > MaxLogFileBytes)
        return std::nullopt;
    const uint16_t length = ByteReader(fileBytes).uint16At(0);
    if (length > fileBytes.size() - 2)
        return std::nullopt;
    return fileBytes.sliced(2, length).toByteArray();
}

QByteArray encodeLog(const QByteArray &text)
{
    QByteArray out(2, '\0');
    out[0] = char(text.size() & 0xFF);
    out[1] = char((text.size() >> 8) & 0xFF);
    return out + text;
}

namespace {

const QByteArray kCrLf("\r\n");

// Where the user's section lies: from its header line to the next "Log" or
// "===" (or the end of the text). The header is matched as a whole line, so
// that Ann's entries never land in Anna's section.
std::optional<std::pair<qsizetype, qsizetype>> sectionOf(const QByteArray &text, const QByteArray &name)
{
    const QByteArray header = "Log for " + name + kCrLf;
    for (qsizetype p = text.indexOf(header); p >= 0; p = text.indexOf(header, p + 1)) {
        if (p > 0 && text.at(p - 1) != '\n')
            continue;
        // From the line after the header: the name itself may hold a "Log"
        // (Logan), and an entry must never go into the header line.
        qsizetype i = p + header.size();
        for (; i < text.size() - 1; ++i) {
            const QByteArray three = text.mid(i, 3);
            if (three == "Log" || three == "===")
                break;
        }
        return std::pair(p, i);
    }
    return std::nullopt;
}

} // namespace

QByteArray insertLogEntry(const QByteArray &logText, const QByteArray &entry, const QByteArray &name)
{
    QByteArray text = logText;
    qsizetype insertAt; // 0-based: the entry goes before this byte
    if (const auto section = sectionOf(text, name)) {
        insertAt = section->second;
    } else {
        text += "=====" + kCrLf + "Log for " + name + kCrLf + kCrLf;
        insertAt = text.size();
    }
    if (insertAt < text.size() - 1)
        text.insert(insertAt, entry + kCrLf);
    else
        text += entry + kCrLf;
    return text;
}

bool logHasEntry(const QByteArray &logText, const QByteArray &entry, const QByteArray &name)
{
    const auto section = sectionOf(logText, name);
    if (!section)
        return false;
    // An entry goes in where the scan of its section stops, so it starts at
    // or before that point (its own text may hold a "Log").
    const qsizetype at = logText.indexOf(entry + kCrLf, section->first);
    return at >= 0 && (at <= section->second || section->second >= logText.size() - 1);
}

LogAppendOutcome appendToLogBytes(QByteArrayView oldFile, const QByteArray &entry, const QByteArray &name)
{
    const std::optional<QByteArray> text = decodeLog(oldFile);
    if (!text)
        return {};
    const bool nearlyFull = text->size() > NearlyFullLogText;
    const QByteArray newText = insertLogEntry(*text, entry, name);
    if (newText.size() + 2 > MaxLogFileBytes)
        return {LogAppend::TooLong, {}};
    return {nearlyFull ? LogAppend::NearlyFull : LogAppend::Written, encodeLog(newText)};
}

QString SessionTimeText(float start, float end, int16_t form)
{
    const float span = end - start + 50.0f;
    // Wider than 16 bits: a session of many hours must not overflow.
    const long s = long(roundHalfEven(double(span)));
    long minutes = s / 60; // truncates towards zero
    if (s < 0)
        minutes += 1440;
    QString text = QString::number(minutes) + QStringLiteral(" min");
    if (form == 1)
        text += QStringLiteral("ute");
    if (minutes != 1)
        text += u's';
    return text;
}

} // namespace vz
