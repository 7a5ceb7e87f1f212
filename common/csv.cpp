/*
 * Writes and reads CSV rows. csvRow guards and quotes each field through csvField and ends the row
 * with CRLF in UTF-8; parseCsvRow splits one row back into fields, and csvText takes the guard
 * apostrophe off again. csvRowEnd lets a reader cut raw bytes into rows, keeping a quoted line end
 * inside its row, before each row goes to parseCsvRow without its line end.
 */
#include "csv.h"

namespace vz {
namespace {

// Apostrophes, then a sign a spreadsheet starts a formula with.
bool looksLikeFormula(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u'\'')
        ++i;
    return i < text.size() && (text[i] == u'=' || text[i] == u'+' || text[i] == u'-' || text[i] == u'@');
}

} // namespace

QString csvField(QString text)
{
    if (looksLikeFormula(text))
        text.prepend(u'\'');
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')
        || text.startsWith(u' ') || text.endsWith(u' ')) {
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        text = u'"' + text + u'"';
    }
    return text;
}

QByteArray csvRow(const QStringList &fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString &f : fields)
        out << csvField(f);
    return out.join(u',').toUtf8() + "\r\n";
}

QString csvText(const QString &field)
{
    // Only an apostrophe followed by a formula sign came from csvField: "'=1" gives "=1", while
    // "'abc" stays as it is.
    if (field.startsWith(u'\'') && looksLikeFormula(field))
        return field.mid(1);
    return field;
}

std::optional<QStringList> parseCsvRow(QStringView row)
{
    QStringList fields;
    QString field;
    qsizetype i = 0;
    const qsizetype n = row.size();
    for (;;) {
        field.clear();
        if (i < n && row[i] == u'"') {
            ++i;
            for (;;) {
                if (i >= n)
                    return std::nullopt;
                if (row[i] == u'"') {
                    if (i + 1 < n && row[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += row[i++];
            }
            // After a closing quote only a comma or the row's end may follow, so "\"a\"b" is
            // refused.
            if (i < n && row[i] != u',')
                return std::nullopt;
        } else {
            const qsizetype comma = row.indexOf(u',', i);
            const qsizetype end = comma < 0 ? n : comma;
            field = row.mid(i, end - i).toString();
            // An unquoted field may not hold a quote at all.
            if (field.contains(u'"'))
                return std::nullopt;
            i = end;
        }
        fields << field;
        if (i >= n)
            return fields;
        ++i; // the comma
    }
}

qsizetype csvRowEnd(QByteArrayView text, qsizetype from)
{
    bool quoted = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        // Each quote flips the state, so a doubled quote inside a quoted field flips it twice and
        // leaves it quoted.
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == '\n' && !quoted)
            return i + 1;
    }
    return -1;
}

} // namespace vz
