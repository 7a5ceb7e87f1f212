#pragma once

#include <QByteArray>
#include <QString>

namespace vz {

// Texts in the shared files are Windows-1252 bytes. The mapping is a
// bijection over all 256 codes (the five unassigned codes map to the C1
// controls), so bytes survive a trip through QString unchanged.
QString fromAnsi(QByteArrayView bytes);
QByteArray toAnsi(QStringView text, bool *lossless = nullptr);
int ansiCode(QChar c); // -1 when the character has no Windows-1252 code
QChar ansiChar(int code);

// Trims spaces only, as the shared files are padded with spaces.
QString trimSpaces(const QString &s);
QByteArray trimSpaces(const QByteArray &s);

// A fixed-length field: value padded with spaces or cut to n bytes.
QByteArray fixedField(const QString &value, int n);

} // namespace vz
