#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace vz {

// CSV as RFC 4180 has it and spreadsheets open it: UTF-8, CRLF line ends,
// a field quoted when it holds a comma, a quote, a line end or an edge space.
// A field a spreadsheet would run as a formula (=, +, -, @, after any
// apostrophes) gets one more leading apostrophe, which csvText takes off
// again: every field comes back as it was.
QString csvField(QString text);
QByteArray csvRow(const QStringList &fields);
// A field's text without the formula guard.
QString csvText(const QString &field);

// One row's fields (the row without its line end), or nothing when a quote
// does not close or stray text follows a closing quote.
std::optional<QStringList> parseCsvRow(QStringView row);

// Where the row that starts at from ends: just past its line end (a line
// end inside quotes belongs to the row), or -1 when the text ends first.
qsizetype csvRowEnd(QByteArrayView text, qsizetype from);

} // namespace vz
