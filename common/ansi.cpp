/*
 * Converts between one-byte codes and QChar. Codes 0x80 to 0x9F go through a 32-entry table, and
 * all others map to the same code point. Text that has no byte becomes '?', with a flag reporting
 * the loss. Space trimming and fixed-width padding help build byte records.
 */
#include "ansi.h"

#include <array>

namespace vz {
namespace {

constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QChar ansiChar(int code)
{
    // Only the low byte counts; for example, -1 becomes 0xFF.
    code &= 0xFF;
    if (code >= 0x80 && code < 0xA0)
        return QChar(kHigh[code - 0x80]);
    return QChar(char16_t(code));
}

int ansiCode(QChar c)
{
    const char16_t u = c.unicode();
    // These ranges map to themselves. Characters from 0x80 to 0x9F, or above 0xFF, are looked up
    // in the table.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u)
            return 0x80 + i;
    // -1 marks a character that has no one-byte code.
    return -1;
}

QString fromAnsi(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out.append(ansiChar(static_cast<unsigned char>(b)));
    return out;
}

QByteArray toAnsi(QStringView text, bool *lossless)
{
    QByteArray out;
    out.reserve(text.size());
    bool ok = true;
    for (QChar c : text) {
        const int code = ansiCode(c);
        if (code < 0) {
            ok = false;
            // The substitute keeps the output the same length as the input.
            out.append('?');
        } else {
            out.append(char(code));
        }
    }
    if (lossless)
        *lossless = ok;
    return out;
}

QString trimSpaces(const QString &s)
{
    qsizetype b = 0, e = s.size();
    // Only spaces are trimmed, not tabs or other whitespace.
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.mid(b, e - b);
}

QByteArray trimSpaces(const QByteArray &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == ' ')
        ++b;
    while (e > b && s[e - 1] == ' ')
        --e;
    return s.mid(b, e - b);
}

QByteArray fixedField(const QString &value, int n)
{
    // The width counts bytes after conversion. For example, "Meg" with n 5 gives "Meg  ", and
    // longer text is cut to n bytes.
    QByteArray bytes = toAnsi(value);
    if (bytes.size() > n)
        bytes.truncate(n);
    else
        bytes.append(QByteArray(n - bytes.size(), ' '));
    return bytes;
}

} // namespace vz
