/*
 * Converts the global and user settings records between their fixed byte layouts and the structs,
 * and scrambles and unscrambles the teacher password. Each decoder refuses a short record and
 * reads fields at fixed offsets through ByteReader. Each encoder writes the same offsets through
 * ByteWriter and pads text with fixedField, so the reserved bytes that were decoded are written
 * back unchanged.
 */
#include "settings.h"

#include "ansi.h"
#include "bytes.h"

namespace vz {

std::optional<GlobalSettings> decodeGlobalSettings(QByteArrayView bytes)
{
    if (bytes.size() < GlobalSettings::RecordLength)
        return std::nullopt;
    ByteReader r(bytes);
    GlobalSettings s;
    s.ColourWarningOff = r.int16At(0);
    s.reserved2 = r.bytesAt(2, 2);
    s.FontWarningOff = r.int16At(4);
    s.TeacherPassword = fromAnsi(r.bytesAt(6, 8));
    s.reserved14 = r.bytesAt(14, 40);
    s.UserMode = r.int16At(54);
    s.TrackingOn = r.int16At(56);
    // The data folder takes the rest of the record: 58 + 255 = 313.
    s.DataDirSetting = fromAnsi(r.bytesAt(58, 255));
    return s;
}

QByteArray encodeGlobalSettings(const GlobalSettings &s)
{
    ByteWriter w(GlobalSettings::RecordLength);
    w.int16At(0, s.ColourWarningOff);
    w.bytesAt(2, s.reserved2, 2);
    w.int16At(4, s.FontWarningOff);
    w.bytesAt(6, fixedField(s.TeacherPassword, 8), 8);
    w.bytesAt(14, s.reserved14, 40);
    w.int16At(54, s.UserMode);
    w.int16At(56, s.TrackingOn);
    w.bytesAt(58, fixedField(s.DataDirSetting, 255), 255);
    return w.bytes();
}

std::optional<UserSettings> decodeUserSettings(QByteArrayView bytes)
{
    if (bytes.size() < UserSettings::RecordLength)
        return std::nullopt;
    ByteReader r(bytes);
    UserSettings s;
    s.reserved0 = r.bytesAt(0, 8);
    s.reserved8 = r.bytesAt(8, 50);
    // The 26 two-byte flags fill offsets 58 to 109, and reserved110 follows them.
    for (int j = 0; j < 26; ++j)
        s.SharedFlags[j] = r.int16At(58 + 2 * j);
    s.reserved110 = r.bytesAt(110, 8);
    // There are eight slots of 12 bytes each, a 4-byte Options followed by 8 story characters:
    // slot 7 starts at 202 and ends at 214, the record's length.
    for (int k = 0; k < 8; ++k) {
        s.ProgramSlot[k].Options = r.int32At(118 + 12 * k);
        s.ProgramSlot[k].Story = fromAnsi(r.bytesAt(122 + 12 * k, 8));
    }
    return s;
}

QByteArray encodeUserSettings(const UserSettings &s)
{
    ByteWriter w(UserSettings::RecordLength);
    w.bytesAt(0, s.reserved0, 8);
    w.bytesAt(8, s.reserved8, 50);
    for (int j = 0; j < 26; ++j)
        w.int16At(58 + 2 * j, s.SharedFlags[j]);
    w.bytesAt(110, s.reserved110, 8);
    for (int k = 0; k < 8; ++k) {
        w.int32At(118 + 12 * k, s.ProgramSlot[k].Options);
        w.bytesAt(122 + 12 * k, fixedField(s.ProgramSlot[k].Story, 8), 8);
    }
    return w.bytes();
}

QString UnscrambleText(const QString &scrambled, int16_t n)
{
    // The text is cut or padded with spaces to exactly n characters before it is decoded.
    QString t = (scrambled + QString(n, u' ')).left(n);
    int16_t key = PasswordKey;
    QString result;
    for (int i = 1; i <= n; ++i) {
        const int code = ansiCode(t[i - 1]);
        // A character with no ANSI code is decoded as if it were '?'.
        const int16_t d = int16_t(code < 0 ? '?' : code);
        const int16_t base = int16_t(key + 7 * i);
        // The key runs on from each stored code, so the decoding of every character depends on all
        // those before it.
        key = int16_t(base + d);
        // Stored codes below 32 pass through unchanged.
        if (d < 32) {
            result.append(ansiChar(d));
            continue;
        }
        // Other codes are shifted back by the running base and folded into the printable range in
        // steps of 96.
        int v = d - 32 - base;
        while (v <= 32)
            v += 96;
        while (v > 127)
            v -= 96;
        result.append(ansiChar(v));
    }
    return trimSpaces(result);
}

std::optional<QString> scrambleText(const QString &plain, int16_t n)
{
    // Text longer than n gives nothing, as does any padded character outside 32 to 127.
    if (plain.size() > n)
        return std::nullopt;
    const QString t = plain + QString(n - plain.size(), u' ');
    int16_t key = PasswordKey;
    QString stored;
    for (int i = 1; i <= n; ++i) {
        const int o = ansiCode(t[i - 1]);
        if (o < 32 || o > 127)
            return std::nullopt;
        const int16_t base = int16_t(key + 7 * i);
        // d in 32..127 with d - 32 - base congruent to o modulo 96
        int d = (o + 32 + base) % 96;
        if (d < 0)
            d += 96;
        // A code below 32 would pass through UnscrambleText unshifted, so d is lifted by 96 into
        // the shifted range.
        while (d < 32)
            d += 96;
        stored.append(ansiChar(d));
        // The key advances from the stored code exactly as UnscrambleText advances it, which keeps
        // the two functions in step.
        key = int16_t(base + d);
    }
    return stored;
}

} // namespace vz
