#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace vz {

// "GLOBSET.VZ": one 313-byte record shared by every program of the family.
// Text fields hold their characters as read (padded); readers trim.
struct GlobalSettings {
    static constexpr int RecordLength = 313;

    int16_t ColourWarningOff = 0;
    QByteArray reserved2 = QByteArray(2, '\0');
    int16_t FontWarningOff = 0;
    QString TeacherPassword; // char[8], scrambled
    QByteArray reserved14 = QByteArray(40, ' ');
    int16_t UserMode = 0;
    int16_t TrackingOn = 0;
    QString DataDirSetting; // char[255]
};

struct ProgramSlot {
    int32_t Options = 0;
    QString Story; // char[8]
};

// "TEACHER.VZ" and each user's own file: one 214-byte record.
struct UserSettings {
    static constexpr int RecordLength = 214;
    static constexpr int SayAasAYFlag = 24;
    static constexpr int TulaSlot = 4;
    static constexpr int BramSlot = 5;

    QByteArray reserved0 = QByteArray(8, ' ');
    QByteArray reserved8 = QByteArray(50, ' ');
    std::array<int16_t, 26> SharedFlags{};
    QByteArray reserved110 = QByteArray(8, ' ');
    std::array<vz::ProgramSlot, 8> ProgramSlot;

    int16_t SayAasAY() const { return SharedFlags[SayAasAYFlag]; }
};

// Nothing when the bytes are fewer than a record; bytes past it are ignored.
std::optional<GlobalSettings> decodeGlobalSettings(QByteArrayView bytes);
QByteArray encodeGlobalSettings(const GlobalSettings &s);
std::optional<UserSettings> decodeUserSettings(QByteArrayView bytes);
QByteArray encodeUserSettings(const UserSettings &s);

// The teacher password is kept lightly scrambled so that it cannot be read
// over a shoulder from a hex dump; every program of the family uses this key.
inline constexpr int16_t PasswordKey = 23;

QString UnscrambleText(const QString &scrambled, int16_t n);
// The inverse: a stored form of n characters whose UnscrambleText is plain
// (plain is padded with spaces to n; characters must be in 32..127).
std::optional<QString> scrambleText(const QString &plain, int16_t n);

} // namespace vz
